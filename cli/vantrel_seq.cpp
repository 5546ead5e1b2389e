// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq: the sequence of a range on the command line, byte for byte
// what a save from the window writes for the same range.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check.h"
#include "cli/console_text.h"
#include "cli/create_register.h"
#include "cli/exit_status.h"
#include "cli/history.h"
#include "cli/labels.h"
#include "cli/options.h"
#include "cli/print.h"
#include "cli/series_run.h"
#include "cli/sheet_list.h"
#include "cli/verify.h"
#include "core/platform/errors.h"
#include "core/platform/process_setup.h"
#include "core/platform/safe_file_writer.h"
#include "core/platform/write_all.h"
#include "core/register/register_error.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequence_file.h"

#ifdef _WIN32
#include "core/platform/windows_api.h"
#endif

namespace {

using vantrel::cli::Mode;
using vantrel::cli::Options;

// Standard output takes the bytes as they are; a reader that went away
// (`| head`) ends the run quietly, like any other filter.
void WriteSequenceToStandardOutput(std::int32_t first, std::int32_t last) {
  const vantrel::NativeFile out = vantrel::StandardOutput();
  vantrel::WriteOutcome outcome = vantrel::WriteOutcome::kDone;
  vantrel::GenerateSequence(
      first, last,
      [&](std::string_view block) {
        outcome = vantrel::WriteAll(out, block);
        return outcome == vantrel::WriteOutcome::kDone;
      },
      vantrel::kBlockLines);
  if (outcome == vantrel::WriteOutcome::kFailed) {
    throw vantrel::StreamWriteError(vantrel::LastWriteFailureReason());
  }
}

int WriteSequence(const std::string& output, std::int32_t first,
                  std::int32_t last) {
  if (output.empty() || output == "-") {
    WriteSequenceToStandardOutput(first, last);
  } else {
    vantrel::SafeFileWriter writer(output);
    vantrel::WriteSequenceRange(writer, first, last);
    writer.Commit();
  }
  return 0;
}

int Execute(const Options& options) {
  switch (options.mode) {
    case Mode::kHelp:
      vantrel::cli::Printf(stdout, "%s", vantrel::cli::HelpText().c_str());
      break;
    case Mode::kVersion:
      vantrel::cli::Printf(stdout, "vantrel-seq %s\n", VANTREL_VERSION);
      break;
    case Mode::kName:
      vantrel::cli::Printf(
          stdout, "%s\n",
          vantrel::SuggestedFileName(options.first, options.last).c_str());
      break;
    case Mode::kCheck:
      return vantrel::cli::RunCheck(options.checkFiles, stdout, stderr);
    case Mode::kVerify:
      if (!options.series.empty()) {
        return vantrel::cli::RunSeriesVerify(options.registerPath,
                                             options.series, options.verify,
                                             stdout, stderr);
      }
      return vantrel::cli::RunVerify(options.first, options.last,
                                     options.verify, stdout, stderr);
    case Mode::kHistory:
      return vantrel::cli::RunHistory(options.registerPath, options.series);
    case Mode::kCreateRegister:
      return vantrel::cli::RunCreateRegister(options.registerPath, stdout);
    case Mode::kLabels: {
      const bool print = !options.labels.printer.empty();
      const auto write = [&](std::int32_t first, std::int32_t last) {
        return print ? vantrel::cli::RunPrint(options.labels, first, last,
                                              stdout, stderr)
                     : vantrel::cli::RunLabels(options.labels, first, last,
                                               stderr);
      };
      if (!options.series.empty()) {
        return vantrel::cli::RunInSeries(
            options,
            print ? vantrel::RunKind::kPrint : vantrel::RunKind::kLabels,
            print ? "impressora " + options.labels.printer
                  : vantrel::cli::RunDestination(options.labels.output),
            stderr, write);
      }
      return write(options.first, options.last);
    }
    case Mode::kSheets:
      return vantrel::cli::RunSheetList(options.sheetQuery, stdout, stderr);
    case Mode::kSequence:
      if (!options.series.empty()) {
        return vantrel::cli::RunInSeries(
            options, vantrel::RunKind::kList,
            vantrel::cli::RunDestination(options.output), stderr,
            [&](std::int32_t first, std::int32_t last) {
              return WriteSequence(options.output, first, last);
            });
      }
      return WriteSequence(options.output, options.first, options.last);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Arguments arrive as UTF-8, whatever the system.
int Run(const std::vector<std::string>& args) {
  vantrel::SetUpProcess();
  try {
    std::string problem;
    const std::optional<Options> options =
        vantrel::cli::ParseArguments(args, problem);
    if (!options) {
      vantrel::cli::Printf(stderr,
                           "vantrel-seq: %s\nVeja 'vantrel-seq --help'.\n",
                           problem.c_str());
      return vantrel::cli::kExitRefused;
    }
    return Execute(*options);
  } catch (const vantrel::RegisterError& e) {
    vantrel::cli::Printf(stderr, "vantrel-seq: %s\n",
                         vantrel::ErrorBoxText(e.what()).c_str());
    return vantrel::cli::kExitRefused;
  } catch (const std::exception& e) {
    vantrel::cli::Printf(
        stderr, "vantrel-seq: %s\n",
        vantrel::ErrorBoxText(vantrel::FailureMessage(e)).c_str());
    const auto* write = dynamic_cast<const vantrel::StreamWriteError*>(&e);
    if (write != nullptr && !write->Reason().empty()) {
      vantrel::cli::Printf(stderr, "vantrel-seq: motivo: %s\n",
                           write->Reason().c_str());
    }
    return vantrel::cli::kExitNotClean;
  }
}

}  // namespace

#ifdef _WIN32

// cmd hands "*.txt" over as typed: the C runtime expands an unquoted
// wildcard into the names it matches (a quoted one stays as it is), as
// Windows' own tools do.
extern "C" {
int _dowildcard = -1;
}

// The narrow argv of main() comes in the ANSI code page, which cannot hold
// most names; the wide one holds them all.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    args.push_back(vantrel::Utf8FromWide(argv[i]));
  }
  return Run(args);
}

#else

int main(int argc, char** argv) {
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}

#endif
