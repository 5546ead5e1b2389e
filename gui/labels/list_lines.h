// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a list held as bytes, one at a time and in place: no copy,
// whatever the size of the list.
#pragma once

#include <cstdint>
#include <string_view>

// Lines end in CR LF, LF or a lone CR; the last one may have no end, and an
// empty text has no lines.
class ListLineReader {
 public:
  ListLineReader(std::string_view text, std::uint64_t firstLineNumber)
      : text_(text), next_(firstLineNumber) {}

  // The next line without its end; false after the last one.
  bool Next(std::string_view& line);
  // The number of the line Next gave last.
  std::uint64_t Number() const { return next_ - 1; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::uint64_t next_;
};
