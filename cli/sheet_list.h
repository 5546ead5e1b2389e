// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --sheets: the sheets of real products that --sheet takes, as a
// table a person reads, found by words.
#pragma once

#include <cstdio>
#include <string>

namespace vantrel::cli {

// Prints the sheets whose brand, code, paper, counts or label size hold
// every word of query (any case; every sheet for an empty query) to out, one
// a line under a header. None found: says so on err and returns 1.
int RunSheetList(const std::string& query, std::FILE* out, std::FILE* err);

}  // namespace vantrel::cli
