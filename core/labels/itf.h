// SPDX-License-Identifier: GPL-3.0-or-later
// Vantrel I2of5 - what gets printed: the Interleaved 2 of 5 symbol of a
// line's digits as bar and space widths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// Interleaved 2 of 5: each digit is five elements, two of them wide; digits
// go in pairs, the first of a pair in the bars and the second in the spaces
// between them. A start pattern (narrow bar, space, bar, space) comes before
// the pairs and a stop pattern (wide bar, narrow space, narrow bar) after.
//
// The elements of the symbol for an even number of digits, bars and spaces
// alternating and starting with a bar: 'n' narrow, 'w' wide. Throws
// std::invalid_argument for an odd count or a character that is not a digit
// (the symbol has no way to hold either; no digit is added).
std::string ItfPattern(std::string_view digits);

// Readers take wide:narrow ratios from 2 to 3; printers are told 2.25 to 3.
inline constexpr double kMinWideRatio = 2.0;
inline constexpr double kMinPrintWideRatio = 2.25;
inline constexpr double kMaxWideRatio = 3.0;

// ItfPattern as widths in narrow modules: 1 for narrow, wideRatio for wide.
// Throws std::invalid_argument as ItfPattern does, and for a ratio outside
// kMinWideRatio..kMaxWideRatio.
std::vector<double> ItfWidths(std::string_view digits, double wideRatio);

// Width of the symbol of digitCount digits in narrow modules, quiet zones
// excluded.
double ItfSymbolModules(std::size_t digitCount, double wideRatio);

}  // namespace vantrel
