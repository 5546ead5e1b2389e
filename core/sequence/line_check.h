// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a line is a sequence line: 14 digits, the last one the check
// digit of the others. Free of any GUI toolkit, so that vantrel-seq, the
// window and the tests agree on every line.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/sequence/sequence.h"

namespace vantrel {

// Why a line is not a sequence line. Checks come in this order, so a line
// gets the first reason that applies.
enum class LineProblem {
  kNone,        // 14 digits, the last one the check digit of the others
  kNonDigit,    // a character that is not 0-9, at `position`
  kLength,      // all digits, but `length` of them rather than 14
  kCheckDigit,  // 14 digits whose last one is `found`, not `expected`
};

struct LineCheck {
  LineProblem problem = LineProblem::kNone;
  std::uint64_t length = 0;    // bytes of the line, its line end excluded
  std::uint64_t position = 0;  // kNonDigit: 1-based byte position
  char found = 0;              // kCheckDigit: the line's last digit
  char expected = 0;           // kCheckDigit: what it should be

  bool Valid() const { return problem == LineProblem::kNone; }
};

// Checks a line a few bytes at a time, so that a line of any length costs
// constant memory. Bytes are those of the line only: the caller strips the
// line end.
class LineChecker {
 public:
  void Feed(std::string_view bytes) {
    for (const char c : bytes) {
      Feed(c);
    }
  }
  void Feed(char c) {
    const auto digit =
        static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
    if (digit > 9) {
      if (firstNonDigit_ == 0) {
        firstNonDigit_ = length_ + 1;
      }
    } else if (length_ < 13) {
      sum_ += (length_ % 2 == 0 ? 3 : 1) * digit;
    } else if (length_ == 13) {
      last_ = c;
    }
    ++length_;
  }
  // The verdict on everything fed since the last Finish; starts afresh.
  LineCheck Finish();

 private:
  std::uint64_t length_ = 0;
  std::uint64_t firstNonDigit_ = 0;
  unsigned sum_ = 0;
  char last_ = 0;
};

LineCheck CheckLine(std::string_view line);

// The same verdict as CheckLine(...).Valid() for a line known to be 14 bytes
// long, without a loop: the hot path of checking a file. p must point at 14
// readable bytes.
inline bool IsValidLine14(const char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    // Digits 1-8 and digits 7-14 as two words, one byte per digit, the
    // leftmost digit in the lowest byte.
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    std::memcpy(&lo, p, 8);
    std::memcpy(&hi, p + 6, 8);
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    // A byte is a digit when its high nibble is 3 and adding 6 keeps it so.
    const std::uint64_t high = 0xF0 * kOnes;
    const auto digits = [&](std::uint64_t w) {
      return (w & high) == 0x30 * kOnes &&
             ((w + 6 * kOnes) & high) == 0x30 * kOnes;
    };
    if (!digits(lo) || !digits(hi)) {
      return false;
    }
    lo -= 0x30 * kOnes;
    hi -= 0x30 * kOnes;
    // Weights 3,1,3,1,...: every digit once plus the odd-numbered positions
    // twice more. Positions 1-8 are lo's bytes 0-7, positions 9-13 are hi's
    // bytes 2-6 and the check digit is hi's byte 7. A multiply by kOnes adds
    // all bytes into the top one; no sum here exceeds 255.
    constexpr std::uint64_t kEven = 0x00FF00FF00FF00FFu;  // bytes 0,2,4,6
    const std::uint64_t rest = hi & 0x00FFFFFFFFFF0000u;
    const auto all = static_cast<unsigned>(((lo + rest) * kOnes) >> 56);
    const auto odd =
        static_cast<unsigned>((((lo + rest) & kEven) * kOnes) >> 56);
    return (all + 2 * odd) % 10 == static_cast<unsigned>(hi >> 56);
  } else {
    return CheckLine(std::string_view(p, 14)).Valid();
  }
}

// The question every caller asks of a line without its end: would it make
// a label? The same as CheckLine(line).Valid(), at the speed of
// IsValidLine14.
inline bool IsSequenceLine(std::string_view line) {
  return line.size() == kLineChars && IsValidLine14(line.data());
}

}  // namespace vantrel
