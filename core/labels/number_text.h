// SPDX-License-Identifier: GPL-3.0-or-later
// Decimal numbers as text, the same on every system and locale: the label
// files want '.' and as few digits as exact, the messages a decimal comma.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// A decimal number as a person types it, on the command line or in the
// window alike: digits with at most one decimal mark, "," or "." whatever
// the system's language (a print shop types "0.25" as often as "0,25"),
// spaces or tabs around it and an optional "mm" after it ("0,5 mm").
// Nothing for anything else: an empty text, "1.000,5", "2e3", "-1", "inf".
std::optional<double> ParseDecimal(std::string_view text);

// Appends value rounded to `decimals` places (at most 9), without trailing
// zeros or a trailing mark: 12.5 -> "12.5", 3.0 -> "3", -0.0001 (0 places
// left) -> "0". mark is '.' in files and ',' in what the user reads.
void AppendDecimal(std::string& out, double value, int decimals,
                   char mark = '.');

// The same as a new string.
std::string DecimalText(double value, int decimals, char mark = '.');

// Millimetres as messages show them: "66,7", "70,25", "0,495".
std::string MmText(double mm);

// A value that a message refuses, as the user gave it: every digit it has,
// never rounded into the range it is refused from; 0.1699 -> "0,1699",
// 5080.000001 -> "5080,000001", 2 -> "2".
std::string GivenText(double value);

}  // namespace vantrel
