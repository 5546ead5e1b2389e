// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a scan log in the words the user reads, the same in
// vantrel-seq --verify and in the window.
#pragma once

#include <string>
#include <vector>

#include "core/verify/scan_verifier.h"

namespace vantrel {

// "faltando: 500 a 520 (21)", or "faltando: 499" for a single number.
std::string MissingRunText(const NumberRun& run);

// "LOG:LINE: " and what is wrong with the line: "00000000000109 repetido
// (lido antes na linha 10)", "00000000010008 fora da faixa (1000)",
// "\"12A\" inválido: não é dígito na posição 3", "\"10:00;5\" inválido:
// não tem a coluna 3". logNames names the logs
// in the order they were read.
std::string ScanNoteText(const ScanNote& note,
                         const std::vector<std::string>& logNames);

// "nenhuma linha é um código, mas 10 linhas têm um na coluna 2 (campos
// separados por ';', ',' ou tabulação)": the caller says how to choose it.
std::string ColumnHintText(const ColumnHint& hint);

// "lidos N, faltando N, repetidos N, fora da faixa N, inválidos N"
std::string ScanSummaryText(const ScanTotals& totals);

}  // namespace vantrel
