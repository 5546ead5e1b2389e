// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq: the sequence of a range on the command line, byte for byte
// what a save from the window writes for the same range.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check.h"
#include "cli/labels.h"
#include "core/platform/errors.h"
#include "core/platform/safe_file_writer.h"
#include "core/platform/write_all.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequence_file.h"

#ifdef _WIN32
#include "core/platform/windows_api.h"
#endif

namespace {

constexpr int kUsageError = 2;

void PrintUsage() {
  std::printf(
      "Usage: vantrel-seq [-o FILE] FIRST LAST\n"
      "  or:  vantrel-seq --name FIRST LAST\n"
      "  or:  vantrel-seq --check [FILE...]\n"
      "  or:  vantrel-seq --labels OUT.pdf [LABEL OPTIONS] FIRST LAST\n"
      "  or:  vantrel-seq --labels OUT.pdf [LABEL OPTIONS] --from LIST\n"
      "\n"
      "Writes every number from FIRST to LAST (%d to %d) as a sequence\n"
      "line: 13 digits with zeros in front, then the check digit, each line\n"
      "ending in CR LF. LAST below FIRST writes nothing.\n"
      "\n"
      "  -o FILE     write to FILE instead of standard output; an earlier "
      "FILE\n"
      "              is only replaced once the whole sequence is written\n"
      "  --name      print the suggested file name (Dados-FIRST-a-LAST)\n"
      "  --check     print FILE:LINE: reason for every line of the files (or\n"
      "              of standard input, named '-') that is not 14 digits "
      "ending\n"
      "              in their check digit; exit 1 if there is one, 2 if a "
      "file\n"
      "              cannot be read. Lines end in CR LF, LF or a lone CR, as\n"
      "              in the window's list; an empty line is reported (it\n"
      "              would print an empty label), but the end of the file\n"
      "              after its last line end is no line\n"
      "  --labels OUT.pdf\n"
      "              write the labels of FIRST to LAST, or of every line of\n"
      "              LIST (CR LF, LF or CR lines; '-': standard input), to a\n"
      "              PDF: bars and digits in black only (gray 0), sizes exact\n"
      "              to 0.01 mm, no fonts; OUT.svg for a single label. An\n"
      "              invalid line in LIST is reported as FILE:LINE: reason,\n"
      "              exit 1, and nothing is written\n"
      "\n"
      "Label options (sizes in mm, '.' or ',' as the decimal mark):\n"
      "  --sheet a4:COLSxROWS  labels on A4 sheets, e.g. a4:3x10 (66,7 x 25,4 "
      "mm);\n"
      "              known sheets: a4:3x10, a4:3x7, a4:3x8, a4:2x7, a4:2x8,\n"
      "              a4:2x5; others are A4 split with no margins or gaps\n"
      "  --page WxH  one label per page of W x H mm (a roll, a label "
      "printer)\n"
      "              neither: one label per page of the symbol's own size\n"
      "  --module MM narrow bar and space (0.5; 0.17 to 2)\n"
      "  --ratio R   wide:narrow (2.5; 2.25 to 3)\n"
      "  --height MM bar height (15; 3 to 300)\n"
      "  --quiet-zone N\n"
      "              quiet zone in narrow modules (12; 10 to 50)\n"
      "  --bearer none|bars|box\n"
      "              bearer bars (bars: top and bottom, the default)\n"
      "  --bearer-width MM\n"
      "              their thickness (1.5; 0.2 to 10)\n"
      "  --reduction MM\n"
      "              taken from every bar for ink gain (0; up to half the\n"
      "              module)\n"
      "  --no-digits leave out the digits under the bars\n"
      "  --itf14     the ITF-14 logistics preset (0.5 mm, 31.75 mm, 4.8 mm\n"
      "              box); options after it change it\n"
      "\n"
      "  --help      show this help\n"
      "  --version   show the version\n",
      vantrel::kMinValue, vantrel::kMaxValue);
}

enum class Mode { kSequence, kName, kCheck, kLabels, kHelp, kVersion };

// What the command line asks for, read completely before anything is done.
struct Options {
  Mode mode = Mode::kSequence;
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::string output;  // empty: standard output
  // kCheck: what follows --check, read by the check itself.
  std::vector<std::string_view> checkArgs;
  // kLabels: where, how and, with --from, of which lines.
  vantrel::cli::LabelOptions labels;
};

// A command line that cannot be carried out, in the words the user reads.
struct UsageProblem {
  std::string message;
};

// Whole numbers in decimal digits only: no sign, no spaces, no separators.
std::optional<std::int32_t> ParseValue(std::string_view text,
                                       std::string& error) {
  const auto allDigits = [](std::string_view digits) {
    return !digits.empty() &&
           digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Appended rather than added up: GCC 12 sees a false overlap in
  // `"'" + std::string(...)` at -O3 and warns.
  std::string quoted(1, '\'');
  quoted.append(text).append(1, '\'');
  const std::string outside =
      quoted + " is outside " + vantrel::ValueRangeText();
  if (!allDigits(text)) {
    const bool negative =
        text.size() > 1 && text[0] == '-' && allDigits(text.substr(1));
    error = negative ? outside : quoted + " is not a whole number";
    return std::nullopt;
  }
  std::uint64_t parsed = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size() ||
      parsed > static_cast<std::uint64_t>(vantrel::kMaxValue)) {
    error = outside;
    return std::nullopt;
  }
  return static_cast<std::int32_t>(parsed);
}

// Reads a labels option at args[i]: true when it was one, with
// problem.message set when its value was bad.
bool ReadOption(const std::vector<std::string>& args, std::size_t& i,
                vantrel::cli::LabelOptions& labels, std::string& name,
                UsageProblem& problem) {
  std::string message;
  std::string option;
  switch (vantrel::cli::ReadLabelOption(args, i, labels, option, message)) {
    case vantrel::cli::OptionRead::kNotMine:
      return false;
    case vantrel::cli::OptionRead::kBad:
      problem.message = message;
      return true;
    case vantrel::cli::OptionRead::kTaken:
      break;
  }
  name = std::move(option);
  return true;
}

// The labels' settings, layout and fit, checked before any file is touched.
std::optional<Options> CheckLabels(Options& options, UsageProblem& problem) {
  std::string message = vantrel::cli::CheckLabelOptions(options.labels);
  if (message.empty() && options.labels.svg && options.labels.from.empty() &&
      options.first != options.last) {
    message =
        "an SVG file holds one label: FIRST and LAST must be the same, or "
        "write a PDF";
  }
  if (!message.empty()) {
    problem.message = std::move(message);
    return std::nullopt;
  }
  return std::move(options);
}

// Either the options or the problem with the command line.
std::optional<Options> ParseArguments(const std::vector<std::string>& args,
                                      UsageProblem& problem) {
  Options options;
  std::vector<std::string_view> values;
  bool name = false;
  bool labels = false;
  std::string labelOption;  // the last labels option seen
  bool optionsEnd = false;
  const auto fail = [&](std::string message) {
    problem.message = std::move(message);
    return std::nullopt;
  };
  if (!args.empty() && args[0] == "--check") {
    options.mode = Mode::kCheck;
    options.checkArgs.assign(args.begin() + 1, args.end());
    return options;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && (arg == "--help" || arg == "-h")) {
      options.mode = Mode::kHelp;
      return options;
    } else if (!optionsEnd && arg == "--version") {
      options.mode = Mode::kVersion;
      return options;
    } else if (!optionsEnd && arg == "--name") {
      name = true;
    } else if (!optionsEnd && (arg == "-o" || arg == "--output")) {
      if (++i == args.size()) {
        return fail("option '" + std::string(arg) + "' needs a file name");
      }
      options.output = args[i];
      if (options.output.empty()) {
        return fail("the file name after '-o' is empty");
      }
    } else if (!optionsEnd && arg == "--labels") {
      if (++i == args.size()) {
        return fail("option '--labels' needs a file name");
      }
      options.labels.output = args[i];
      if (options.labels.output.empty()) {
        return fail("the file name after '--labels' is empty");
      }
      labels = true;
    } else if (!optionsEnd &&
               ReadOption(args, i, options.labels, labelOption, problem)) {
      if (!problem.message.empty()) {
        return std::nullopt;
      }
    } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-' &&
               !(arg[1] >= '0' && arg[1] <= '9')) {
      return fail("unknown option '" + std::string(arg) + "'");
    } else {
      values.push_back(arg);
    }
  }
  if (!labels && !labelOption.empty()) {
    return fail("'" + labelOption + "' needs '--labels'");
  }
  if (labels && (name || !options.output.empty())) {
    return fail(name ? "'--name' and '--labels' do not go together"
                     : "'-o' and '--labels' do not go together");
  }
  if (labels && !options.labels.from.empty()) {
    if (!values.empty()) {
      return fail("'--from' and FIRST LAST do not go together");
    }
    options.mode = Mode::kLabels;
    return CheckLabels(options, problem);
  }
  if (values.size() < 2) {
    return fail(values.empty() ? "FIRST and LAST are missing"
                               : "LAST is missing");
  }
  if (values.size() > 2) {
    return fail("unexpected argument '" + std::string(values[2]) + "'");
  }
  if (name && !options.output.empty()) {
    return fail("'--name' and '-o' do not go together");
  }
  std::string error;
  const auto first = ParseValue(values[0], error);
  const auto last = first ? ParseValue(values[1], error) : std::nullopt;
  if (!last) {
    return fail(error);
  }
  options.mode = name ? Mode::kName : Mode::kSequence;
  options.first = *first;
  options.last = *last;
  if (labels) {
    options.mode = Mode::kLabels;
    if (options.last < options.first) {
      return fail("LAST is below FIRST: no labels to write");
    }
    return CheckLabels(options, problem);
  }
  return options;
}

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

int Execute(const Options& options) {
  switch (options.mode) {
    case Mode::kHelp:
      PrintUsage();
      break;
    case Mode::kVersion:
      std::printf("vantrel-seq %s\n", VANTREL_VERSION);
      break;
    case Mode::kName:
      std::printf(
          "%s\n",
          vantrel::SuggestedFileName(options.first, options.last).c_str());
      break;
    case Mode::kCheck:
      return vantrel::cli::RunCheck(options.checkArgs, stdout, stderr);
    case Mode::kLabels:
      return vantrel::cli::RunLabels(options.labels, options.first,
                                     options.last, stderr);
    case Mode::kSequence:
      if (options.output.empty()) {
        WriteSequenceToStandardOutput(options.first, options.last);
      } else {
        vantrel::SafeFileWriter writer(options.output);
        vantrel::WriteSequenceRange(writer, options.first, options.last);
        writer.Commit();
      }
      return 0;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// Arguments arrive as UTF-8, whatever the system.
int Run(const std::vector<std::string>& args) {
#ifdef SIGPIPE
  // A pipe or FIFO whose reader went away is a write failure to report (or,
  // on standard output, the quiet end of the run), not a reason to die.
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  // Past a file-size limit (ulimit -f) a write comes up short and is
  // reported like a full disk, instead of ending the process unannounced.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  try {
    UsageProblem problem;
    const std::optional<Options> options = ParseArguments(args, problem);
    if (!options) {
      std::fprintf(stderr, "vantrel-seq: %s\nTry 'vantrel-seq --help'.\n",
                   problem.message.c_str());
      return kUsageError;
    }
    return Execute(*options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantrel-seq: %s\n",
                 vantrel::ErrorBoxText(vantrel::FailureMessage(e)).c_str());
    const auto* write = dynamic_cast<const vantrel::StreamWriteError*>(&e);
    if (write != nullptr && !write->Reason().empty()) {
      std::fprintf(stderr, "vantrel-seq: motivo: %s\n",
                   write->Reason().c_str());
    }
    return 1;
  }
}

}  // namespace

#ifdef _WIN32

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
