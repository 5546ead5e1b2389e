// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/verify.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "cli/console_text.h"
#include "cli/exit_status.h"
#include "core/platform/system_memory.h"
#include "core/platform/text_blocks.h"
#include "core/register/register.h"
#include "core/register/register_choice.h"
#include "core/register/register_path.h"
#include "core/register/register_uri.h"
#include "core/register/series_span.h"
#include "core/sequence/sequence.h"
#include "core/verify/missing_lines.h"
#include "core/verify/scan_report.h"
#include "core/verify/scan_verifier.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vantrel::cli {

namespace {

bool WriteMissingLines(const ScanVerifier& verifier, std::FILE* out) {
#ifdef _WIN32
  // CR LF as it is, not CR CR LF.
  _setmode(_fileno(out), _O_BINARY);
#endif
  MissingLines lines(verifier);
  std::string block(kBlockLines * kLineBytes, '\0');
  while (const std::size_t n = lines.Fill(block.data(), kBlockLines)) {
    if (std::fwrite(block.data(), kLineBytes, n, out) != n) {
      return false;
    }
  }
  return true;
}

}  // namespace

int RunVerify(std::int32_t first, std::int32_t last,
              const VerifyOptions& options, std::FILE* out, std::FILE* err) {
  std::vector<std::string> logs = options.logs;
  if (logs.empty()) {
    logs.emplace_back("-");
  }

  const std::string tooBig =
      ScanVerifier::MemoryProblem(first, last, AvailableMemoryBytes());
  if (!tooBig.empty()) {
    Printf(err, "vantrel-seq: %s\n", tooBig.c_str());
    return kExitRefused;
  }
  std::optional<ScanVerifier> verifier;
  try {
    // The reprint lists no lines: none is kept.
    verifier.emplace(
        first, last,
        options.missingOnly ? 0 : std::numeric_limits<std::size_t>::max(),
        options.column);
  } catch (const std::bad_alloc&) {
    Printf(err, "vantrel-seq: %s\n",
           ScanVerifier::MemoryProblem(first, last, 0).c_str());
    return kExitRefused;
  }

  verifier->LeaveOut(options.leftOut);
  bool unreadable = false;
  for (const std::string& log : logs) {
    const int error = ReadTextBlocks(log, [&](std::string_view text) {
      verifier->Feed(text);
      return true;
    });
    verifier->EndLog();
    if (error != 0) {
      Printf(err, "vantrel-seq: %s: %s\n", log.c_str(), std::strerror(error));
      unreadable = true;
    }
  }
  verifier->Finish();

  bool written = true;
  if (options.missingOnly) {
    written = WriteMissingLines(*verifier, out);
    Printf(err, "%s\n", ScanSummaryText(verifier->Totals()).c_str());
  } else {
    verifier->ForEachMissingRun([&](const NumberRun& run) {
      written = Printf(out, "%s\n", MissingRunText(run).c_str()) >= 0;
      return written;
    });
    if (written) {
      verifier->ForEachNote([&](const ScanNote& note) {
        written = Printf(out, "%s\n", ScanNoteText(note, logs).c_str()) >= 0;
        return written;
      });
    }
    Printf(out, "%s\n", ScanSummaryText(verifier->Totals()).c_str());
  }
  std::fflush(out);  // the two streams in order on a terminal
  if (const auto hint = verifier->Hint()) {
    Printf(err, "vantrel-seq: %s: use --column %d\n",
           ColumnHintText(*hint).c_str(), hint->column);
  }
  const bool incomplete = !verifier->NotesProblem().empty();
  if (incomplete) {
    Printf(err, "vantrel-seq: o relatório não lista todas as linhas: %s\n",
           verifier->NotesProblem().c_str());
  }
  if (!written || std::fflush(out) != 0 || std::ferror(out)) {
    Printf(err, "vantrel-seq: não foi possível gravar o relatório: %s\n",
           std::strerror(errno));
    return kExitRefused;
  }
  if (unreadable || incomplete) {
    return kExitRefused;
  }
  return verifier->Totals().Clean() ? 0 : kExitNotClean;
}

int RunSeriesVerify(const std::string& registerPath, const std::string& series,
                    const VerifyOptions& options, std::FILE* out,
                    std::FILE* err) {
  const std::string path = RegisterPath(registerPath);
  std::optional<SeriesSpan> span;
  if (auto store = OpenRegisterStore(path, RegisterOpen::kRead)) {
    span = SpanOf(Register(std::move(store)).GivenOut(series));
  }
  if (!span) {
    Printf(err,
           "vantrel-seq: a série \"%s\" não deu números no registro "
           "\"%s\"\n",
           series.c_str(), ShownRegisterName(path).c_str());
    return kExitRefused;
  }
  VerifyOptions between = options;
  between.leftOut.insert(between.leftOut.end(), span->between.begin(),
                         span->between.end());
  return RunVerify(span->first, span->last, between, out, err);
}

}  // namespace vantrel::cli
