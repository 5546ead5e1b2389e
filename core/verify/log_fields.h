// SPDX-License-Identifier: GPL-3.0-or-later
// Where a code sits in a line of a scan log: alone on the line, behind a
// scanner's AIM symbology identifier ("]I0"), or in one field of a line of
// fields, as camera verifiers log "2026-12-15 10:00:01;00000000000050;A".
#pragma once

#include <optional>
#include <string_view>

namespace vantrel {

// Fields are separated by ';', else by a tab, else by ','; the line's own
// separator is the first of those it holds, so that "1,5" stays one field
// of a line that has ';'. A field is taken without the blanks around it and
// without a pair of double quotes around it.
//
// Field `column` (from 1) of line, or nothing when the line has fewer.
std::optional<std::string_view> LogField(std::string_view line, int column);

// How many bytes an AIM symbology identifier (']', a letter, a digit) takes
// at the start of code: 3 or 0.
std::size_t AimPrefixBytes(std::string_view code);

// Whether code, its AIM identifier dropped, is 13 or 14 digits.
bool LooksLikeCode(std::string_view code);

// The column (from 1) of the one field of line that looks like a code,
// when line has several fields and exactly one of them does; else 0.
int CodeColumn(std::string_view line);

}  // namespace vantrel
