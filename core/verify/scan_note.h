// SPDX-License-Identifier: GPL-3.0-or-later
// One line of a scan log that the report names: a number read again, a
// code of a number outside the range, or a line that holds no code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/sequence/line_check.h"

namespace vantrel {

// A line of the logs: which log (in the order they were read, from 0) and
// its line number there, from 1.
struct LogPlace {
  std::uint32_t log = 0;
  std::uint64_t line = 0;
};

enum class ScanProblem : std::uint8_t {
  kRepeated,  // a number of the range read before
  kOutside,   // a code of a number outside the range
  kInvalid,   // not a code: wrong check digit, length or characters
  kNoColumn,  // a line of fields without the column asked for
  kTooLong,   // a line of fields longer than any is
};

inline constexpr std::size_t kNoteCodeBytes = 40;

struct ScanNote {
  ScanProblem problem = ScanProblem::kInvalid;
  LogPlace place;
  // The code as read (kInvalid: the line, or its field; kNoColumn,
  // kTooLong: the line), blanks around it dropped, cut to kNoteCodeBytes.
  std::string code;
  // kInvalid, kNoColumn: the length of what `code` shows, before the cut;
  // kTooLong: the line's.
  std::uint64_t length = 0;
  // kRepeated, kOutside: the number read; kNoColumn: the column asked for.
  std::int64_t value = 0;
  // kRepeated: where the number was first read, when that is known.
  std::optional<LogPlace> firstRead;
  // kInvalid: why, its position counted in what `code` shows.
  LineCheck check;
};

}  // namespace vantrel
