// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/run_text.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace vantrel {

namespace {

// A spreadsheet's field: quoted when it holds the separator, a quote or a
// line break, its quotes doubled.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    line.append(i == 0 ? "" : ";").append(CsvField(fields[i]));
  }
  return line + "\r\n";
}

}  // namespace

std::string RunKindText(RunKind kind) {
  switch (kind) {
    case RunKind::kList:
      return "lista";
    case RunKind::kLabels:
      return "etiquetas";
    case RunKind::kPrint:
      return "impressão";
    case RunKind::kReprint:
      return "reimpressão";
  }
  return {};
}

std::string RunOutcomeText(RunOutcome outcome, const std::string& reason) {
  switch (outcome) {
    case RunOutcome::kDone:
      return "concluído";
    case RunOutcome::kFailed:
      return reason.empty() ? "falhou" : "falhou: " + reason;
    case RunOutcome::kUnfinished:
      return "não concluído";
  }
  return {};
}

std::string RunTimeText(std::int64_t when) {
  const auto time = static_cast<std::time_t>(when);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &time);
#else
  localtime_r(&time, &local);
#endif
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string NumbersText(NumberRange numbers) {
  return numbers.first == numbers.last ? std::to_string(numbers.first)
                                       : std::to_string(numbers.first) + " a " +
                                             std::to_string(numbers.last);
}

std::vector<std::string> HistoryColumns() {
  return {"série",   "primeiro", "último",  "números", "tipo",
          "destino", "estação",  "usuário", "quando",  "situação"};
}

std::vector<std::string> HistoryFields(const RunRecord& run) {
  std::string first;
  std::string last;
  std::uint64_t count = 0;
  if (!run.numbers.empty()) {
    first = std::to_string(run.numbers.front().first);
    last = std::to_string(run.numbers.back().last);
    for (const NumberRange& range : run.numbers) {
      count += range.Count();
    }
  }
  return {run.series,
          first,
          last,
          std::to_string(count),
          RunKindText(run.info.kind),
          run.info.destination,
          run.info.workstation,
          run.info.user,
          RunTimeText(run.when),
          RunOutcomeText(run.outcome, run.reason)};
}

std::string HistoryCsvHeader() {
  // The byte order mark: how a spreadsheet knows the file is UTF-8.
  return "\xEF\xBB\xBF" + CsvLine(HistoryColumns());
}

std::string HistoryCsvLine(const RunRecord& run) {
  return CsvLine(HistoryFields(run));
}

std::string HistoryCsv(const std::vector<RunRecord>& runs) {
  std::string text = HistoryCsvHeader();
  for (const RunRecord& run : runs) {
    text += HistoryCsvLine(run);
  }
  return text;
}

std::string TakenBeforeText(const std::string& series,
                            const TakenBefore& before) {
  const bool one = before.numbers.first == before.numbers.last;
  return std::string(one ? "o número " : "os números ") +
         NumbersText(before.numbers) + " da série \"" + series +
         (one ? "\" já foi dado em " : "\" já foram dados em ") +
         RunTimeText(before.run.when) + " (" +
         RunKindText(before.run.info.kind) + ", " +
         before.run.info.destination + ")";
}

}  // namespace vantrel
