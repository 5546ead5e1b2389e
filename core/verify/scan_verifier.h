// SPDX-License-Identifier: GPL-3.0-or-later
// Checks what a scanner read from a print run against the run's range, in
// one pass over its logs: which numbers were never read, which were read
// more than once and where, and which lines hold no number of the range.
//
// Memory: one bit a number of the range, plus a bound whatever the length
// of the logs: the first notes of the report (the rest wait in a scratch
// file, note_store.h), and where the numbers were first read, kept as runs
// of lines that read consecutive numbers, which is how a press prints them.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/sequence/line_check.h"
#include "core/verify/log_lines.h"
#include "core/verify/note_store.h"
#include "core/verify/scan_note.h"

namespace vantrel {

// first..last, both included.
struct NumberRun {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::uint64_t Count() const {
    return static_cast<std::uint64_t>(std::int64_t{last} - first + 1);
  }
};

// A log that held no code, but lines of fields with one field that looks
// like one: the column to read.
struct ColumnHint {
  int column = 0;
  std::uint64_t lines = 0;  // the lines with that field in that column
};

struct ScanTotals {
  std::uint64_t read = 0;  // codes read: every line that is not blank
  std::uint64_t missing = 0;
  std::uint64_t repeated = 0;  // reads of a number after its first
  std::uint64_t outside = 0;
  std::uint64_t invalid = 0;

  // Every number read exactly once and nothing else read.
  bool Clean() const {
    return missing == 0 && repeated == 0 && outside == 0 && invalid == 0;
  }
};

class ScanVerifier {
 public:
  // Where a range enters: a bound outside kMinValue..kMaxValue throws
  // std::out_of_range, last below first std::invalid_argument, and a bitmap
  // memory cannot hold std::bad_alloc. Notes beyond noteLimit of a kind are
  // counted but not kept; of those kept, memory holds notesInMemory.
  //
  // column 0: a line is a code, blanks around it; column N: the code is
  // field N (from 1) of each line (log_fields.h). Either way an AIM
  // identifier in front of the code is dropped.
  ScanVerifier(std::int32_t first, std::int32_t last,
               std::size_t noteLimit = std::numeric_limits<std::size_t>::max(),
               int column = 0,
               std::size_t notesInMemory = NoteStore::kInMemory);

  // The memory a check of first..last takes beyond a constant: its bitmap.
  static std::uint64_t BitmapBytes(std::int32_t first, std::int32_t last);
  // Why a check of first..last does not fit in `available` bytes of free
  // memory, in the words the user reads; empty when it fits or when the
  // free memory is not known.
  static std::string MemoryProblem(std::int32_t first, std::int32_t last,
                                   std::optional<std::uint64_t> available);

  // Numbers of the range that were never given out (a series' range has
  // gaps between its runs): read, they are outside the range; never read,
  // they are not missing. Ascending, disjoint and inside the range; before
  // the first Feed.
  void LeaveOut(const std::vector<NumberRun>& runs);

  // The logs one after another: Feed a log's bytes in blocks of any size,
  // then EndLog; the next log's lines count from 1 again.
  void Feed(std::string_view block) {
    lines_.Feed(block, [this](const LogLine& line) { Line(line); });
  }
  void EndLog();

  // After the last log: counts what was never read and finds where each
  // repeated number was first read. Nothing may be fed after it.
  void Finish();

  const ScanTotals& Totals() const { return totals_; }
  // The notes in the order of the logs, at most noteLimit of each kind, a
  // repeat's first read found; fn(const ScanNote&) returns false to stop.
  // After Finish.
  void ForEachNote(const std::function<bool(const ScanNote&)>& fn);
  // Why the notes are not all there, in the user's words; empty when they
  // are.
  const std::string& NotesProblem() const { return notes_.Problem(); }
  std::size_t NotesInMemory() const { return notes_.InMemory(); }
  // After Finish: when no line was a code but lines held one in a column
  // other than the one read.
  std::optional<ColumnHint> Hint() const;
  std::int32_t First() const { return first_; }
  std::int32_t Last() const { return last_; }

  // The numbers never read, as runs in ascending order; fn(const
  // NumberRun&) returns false to stop. After Finish.
  template <typename Fn>
  void ForEachMissingRun(Fn&& fn) const {
    std::uint64_t at = 0;
    while ((at = NextUnread(at)) < count_) {
      const std::uint64_t end = NextRead(at);
      if (!fn(NumberRun{ValueAt(at), ValueAt(end - 1)})) {
        return;
      }
      at = end;
    }
  }

  // Index (value - first) of the first number at or after `from` that was
  // not read / was read; the range's size when there is none.
  std::uint64_t NextUnread(std::uint64_t from) const;
  std::uint64_t NextRead(std::uint64_t from) const;
  std::int32_t ValueAt(std::uint64_t index) const {
    return static_cast<std::int32_t>(first_ + static_cast<std::int64_t>(index));
  }

 private:
  // A run of lines of one log that first read consecutive numbers.
  struct FirstReads {
    std::int32_t value = 0;
    std::uint32_t count = 0;
    std::uint32_t log = 0;
    std::uint64_t line = 0;
  };
  // Beyond this many runs (24 MiB) a very shuffled log's repeats are told
  // without the line of their first read.
  static constexpr std::size_t kMaxFirstReads = std::size_t{1} << 20;

  void Line(const LogLine& line);
  // A line that holds something, judged; the column hint looked for.
  void Judge(const LogLine& line, std::string_view content);
  // code: what the line holds in the column read, without blanks around.
  void Code(std::string_view code);
  void Invalid(std::string_view shown, const LineCheck& check);
  bool IsLeftOut(std::int64_t value) const;
  void Number(std::int64_t value, std::string_view code);
  // A number out of the range or read again, kept while its kind has room.
  void NoteNumber(std::uint64_t& kept, ScanProblem problem, std::int64_t value,
                  std::string_view code);
  void Note(ScanNote& note);
  void RecordFirstRead(std::int32_t value);
  std::optional<LogPlace> FirstReadOf(std::int64_t value) const;

  std::int32_t first_;
  std::int32_t last_;
  std::uint64_t count_;
  std::size_t noteLimit_;
  int column_;
  std::vector<std::uint64_t> read_;  // bit (value - first) set once read
  LogLines lines_;
  std::uint32_t log_ = 0;
  std::uint64_t line_ = 0;
  ScanTotals totals_;
  NoteStore notes_;
  int hintColumn_ = 0;
  std::uint64_t hintLines_ = 0;
  std::uint64_t keptRepeated_ = 0;
  std::uint64_t keptOutside_ = 0;
  std::uint64_t keptInvalid_ = 0;
  std::vector<FirstReads> firstReads_;
  std::vector<NumberRun> leftOut_;
  bool finished_ = false;
};

}  // namespace vantrel
