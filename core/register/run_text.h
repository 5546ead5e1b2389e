// SPDX-License-Identifier: GPL-3.0-or-later
// A run in the words the user reads: its kind and outcome, when it was
// made, the history as CSV for a spreadsheet, and the numbers an earlier
// run holds. The command line and the window show the same words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/register/register.h"
#include "core/register/run.h"

namespace vantrel {

// "lista", "etiquetas", "impressão", "reimpressão".
std::string RunKindText(RunKind kind);
// "concluído", "falhou: reason", "não concluído".
std::string RunOutcomeText(RunOutcome outcome, const std::string& reason);
// "2027-03-01 14:05:09", in local time.
std::string RunTimeText(std::int64_t when);
// "150 a 199", or "150" alone.
std::string NumbersText(NumberRange numbers);

// The history's columns (série, primeiro, último, números, tipo, destino,
// estação, usuário, quando, situação) and one run's values under them: a
// run of several ranges shows its lowest and highest number and how many it
// wrote. The CSV and the window's table both show these.
std::vector<std::string> HistoryColumns();
std::vector<std::string> HistoryFields(const RunRecord& run);

// The history's header (after UTF-8's byte order mark) and one run a line,
// fields separated by ';' and quoted where they hold one, lines ending in CR
// LF.
std::string HistoryCsvHeader();
std::string HistoryCsvLine(const RunRecord& run);
// The header and every run: what `vantrel-seq --history` prints and the
// window's history exports.
std::string HistoryCsv(const std::vector<RunRecord>& runs);

// "os números 150 a 199 da série "Cliente A" já foram dados em 2027-03-01
// 14:05:09 (lista, /tmp/a.txt)".
std::string TakenBeforeText(const std::string& series,
                            const TakenBefore& before);

}  // namespace vantrel
