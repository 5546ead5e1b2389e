// SPDX-License-Identifier: GPL-3.0-or-later
// The digits printed under a symbol, as outlines rather than text: a label
// file then needs no font on the machine that prints it, and every output
// draws exactly the same shapes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace vantrel {

// A point in font units, y upwards from the baseline.
struct OutlinePoint {
  std::int16_t x;
  std::int16_t y;
};

// One digit: verbs 'M' (move, one point), 'L' (line, one point), 'C' (cubic
// curve, three points) and 'Z' (close, none), filled with the non-zero
// winding rule.
struct DigitOutline {
  std::string_view verbs;
  std::span<const OutlinePoint> points;
};

// Every digit is this wide (a monospaced face), in units of this em, and
// all of them lie between these heights.
inline constexpr int kDigitUnitsPerEm = 1000;
inline constexpr int kDigitAdvance = 723;
inline constexpr int kDigitTop = 773;
inline constexpr int kDigitBottom = -14;

// OCR-B, the face usually printed under barcodes; index 0 is '0'.
extern const std::array<DigitOutline, 10> kDigitOutlines;

}  // namespace vantrel
