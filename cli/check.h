// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --check: which lines of a list are not sequence lines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/sequence/line_check.h"

namespace vantrel::cli {

// Why a line is not a sequence line, as the reports print it after
// "FILE:LINE: ": "linha vazia", "13 dígitos, não 14", "não é dígito na
// posição 3", "dígito verificador 7, esperado 3".
std::string LineProblemText(const LineCheck& check);

// Checks each file (no file, or "-": standard input, named "-" in the
// report), read as text (a byte order mark dropped, UTF-16 turned into
// UTF-8), and prints "FILE:LINE: reason" on out for every line that is not
// a sequence line. Lines end in CR LF, LF or a lone CR, as the window's
// list splits them; the last one may have no line end. An empty line is
// reported, as it would print an empty label; what follows the last line
// end is a line only when it is not empty, so a file that ends in its line
// end has no empty line after it (the window marks the same lines). Memory
// stays the same whatever the length of the files and of their lines.
//
// Returns 0 when every line is valid, 1 when some are not, 2 for a file
// that cannot be read (said on err; the other files are still checked) or
// when out cannot be written. A reader of out that went away (`| head`)
// ends the check at once and quietly, with 0, as for any other filter.
int RunCheck(const std::vector<std::string>& files, std::FILE* out,
             std::FILE* err);

}  // namespace vantrel::cli
