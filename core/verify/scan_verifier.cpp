// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verify/scan_verifier.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <utility>

#include "core/sequence/sequence.h"
#include "core/verify/log_fields.h"

namespace vantrel {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// What a check takes besides its bitmap: the program, the read buffer, the
// report's notes and runs of first reads, rounded up.
constexpr std::uint64_t kBesidesBitmap = 64 * kMiB;

bool IsSpace(char c) { return IsLogBlank(c); }

// Only a view is narrowed, so the result lives no longer than the line's own bytes. A line of
// blanks gives an empty view.
std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsSpace(line.front())) {
    line.remove_prefix(1);
  }
  while (!line.empty() && IsSpace(line.back())) {
    line.remove_suffix(1);
  }
  return line;
}

// True for empty text as well; the caller tests the size first.
bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Checks nothing: p must point at 13 digits at least. Of a 14-digit code the last, the check
// digit, is left unread, so "00000000000109" gives 10.
std::int64_t ThirteenDigits(const char* p) {
  std::int64_t value = 0;
  for (int i = 0; i < 13; ++i) {
    value = value * 10 + (p[i] - '0');
  }
  return value;
}

void CheckBound(std::int32_t value) {
  if (value < kMinValue || value > kMaxValue) {
    throw std::out_of_range(std::to_string(value) + " is outside " +
                            ValueRangeText());
  }
}

}  // namespace

// A column of 0 means the whole line is the code; only with a column do the blanks in front have
// to be kept. The bounds are checked before the count is taken and the bitmap allocated.
ScanVerifier::ScanVerifier(std::int32_t first, std::int32_t last,
                           std::size_t noteLimit, int column,
                           std::size_t notesInMemory)
    : first_(first),
      last_(last),
      count_(0),
      noteLimit_(noteLimit),
      column_(column),
      lines_(column != 0),
      notes_(notesInMemory) {
  if (column < 0) {
    throw std::invalid_argument("a column counts from 1");
  }
  CheckBound(first);
  CheckBound(last);
  if (last < first) {
    throw std::invalid_argument("the last number is below the first");
  }
  count_ = NumberRun{first, last}.Count();
  // One bit per number, bit 0 being first_, rounded up to whole words. Bits past count_ in the
  // last word are never set.
  read_.assign(static_cast<std::size_t>((count_ + 63) / 64), 0);
}

std::uint64_t ScanVerifier::BitmapBytes(std::int32_t first, std::int32_t last) {
  if (last < first) {
    return 0;
  }
  // The same rounding as in the constructor: 1000 numbers take 16 words, 128 bytes.
  return (NumberRun{first, last}.Count() + 63) / 64 * 8;
}

std::string ScanVerifier::MemoryProblem(
    std::int32_t first, std::int32_t last,
    std::optional<std::uint64_t> available) {
  const std::uint64_t needed = BitmapBytes(first, last) + kBesidesBitmap;
  // When the free memory is not known, the check is let through.
  if (!available || needed <= *available) {
    return {};
  }
  return "Conferir de " + std::to_string(first) + " a " + std::to_string(last) +
         " precisa de " + std::to_string((needed + kMiB - 1) / kMiB) +
         " MB de memória (um bit por número), mas há só " +
         std::to_string(*available / kMiB) +
         " MB livres. Confira a tiragem em faixas menores ou feche outros "
         "programas.";
}

// Runs must be ascending, apart from each other and inside the range, across calls too, because
// IsLeftOut searches them by halves.
void ScanVerifier::LeaveOut(const std::vector<NumberRun>& runs) {
  for (const NumberRun& run : runs) {
    if (run.first < first_ || run.last > last_ || run.last < run.first ||
        (!leftOut_.empty() && run.first <= leftOut_.back().last)) {
      throw std::invalid_argument("the numbers left out are not in order");
    }
    leftOut_.push_back(run);
    // Marked as read, so that Finish and the missing runs pass them by.
    std::uint64_t at = static_cast<std::uint64_t>(run.first - first_);
    const std::uint64_t end = at + run.Count();
    // Single bits up to a word boundary, then whole words, then the remaining bits. A run at bits
    // 60 to 199 sets 60 to 63 one by one, two full words, then 192 to 199.
    for (; at < end && at % 64 != 0; ++at) {
      read_[static_cast<std::size_t>(at / 64)] |= std::uint64_t{1} << (at % 64);
    }
    for (; at + 64 <= end; at += 64) {
      read_[static_cast<std::size_t>(at / 64)] = ~std::uint64_t{0};
    }
    for (; at < end; ++at) {
      read_[static_cast<std::size_t>(at / 64)] |= std::uint64_t{1} << (at % 64);
    }
  }
}

// Only the last run starting at or before the value can hold it. With runs 10 to 20 and 30 to 40,
// 25 is compared with the end of the first, 20, and is not left out.
bool ScanVerifier::IsLeftOut(std::int64_t value) const {
  const auto after = std::upper_bound(
      leftOut_.begin(), leftOut_.end(), value,
      [](std::int64_t v, const NumberRun& run) { return v < run.first; });
  return after != leftOut_.begin() && value <= std::prev(after)->last;
}

// The last line must be flushed before log_ moves on, or its notes would name the next log.
void ScanVerifier::EndLog() {
  lines_.Finish([this](const LogLine& line) { Line(line); });
  ++log_;
  line_ = 0;
}

void ScanVerifier::Line(const LogLine& line) {
  // Blank lines count here though not in totals_.read, so that places match the line numbers of
  // the log.
  ++line_;
  const std::string_view content = Trimmed(line.text);
  // A cut line can be blank in all that was kept and still hold something after it.
  if (content.empty() && !line.cut) {
    return;  // a blank between scans, or the end of the log
  }
  ++totals_.read;
  if (column_ == 0 && content.size() == 14 && IsValidLine14(content.data())) {
    // Nearly every line of a log.
    Number(ThirteenDigits(content.data()), content);
    return;
  }
  Judge(line, content);
}

void ScanVerifier::Judge(const LogLine& line, std::string_view content) {
  // What the line holds as LogLines keeps it: with its blanks in front only
  // where they may end an empty first field.
  std::string_view text = content;
  if (column_ != 0) {
    text = line.text;
    while (!text.empty() && IsSpace(text.back())) {
      text.remove_suffix(1);
    }
  }
  // No code, and no line of fields around one, is this long: the whole line
  // is judged, the same wherever the blocks of the log ended.
  if (line.cut || text.size() > LogLines::kKeptBytes) {
    // Of a cut line only the start is at hand, so the verdict LogLines made as the bytes went by
    // is used.
    if (column_ == 0) {
      Invalid(content, line.cut ? line.whole : CheckLine(content));
      return;
    }
    // The total counts every such line; noteLimit_ bounds only the notes. keptInvalid_ is shared
    // by the too long, no column and invalid kinds.
    ++totals_.invalid;
    if (keptInvalid_ < noteLimit_) {
      ++keptInvalid_;
      ScanNote note;
      note.problem = ScanProblem::kTooLong;
      note.length = line.cut ? line.length : text.size();
      note.code = std::string(content.substr(0, kNoteCodeBytes));
      Note(note);
    }
    return;
  }
  // Looked up whatever column was chosen, to notice when the codes sit in another one.
  const int codeColumn = CodeColumn(text);
  if (column_ == 0) {
    Code(content);
  } else if (const auto field = LogField(text, column_)) {
    Code(*field);
  } else {
    ++totals_.invalid;
    if (keptInvalid_ < noteLimit_) {
      ++keptInvalid_;
      ScanNote note;
      note.problem = ScanProblem::kNoColumn;
      note.value = column_;
      note.length = content.size();
      note.code = std::string(content.substr(0, kNoteCodeBytes));
      Note(note);
    }
  }
  if (codeColumn != 0 && codeColumn != column_) {
    // The first such line settles the column and only lines agreeing with it are counted: ten
    // lines with a code in column 2 after the first, and one in column 3, leave the hint at column
    // 2.
    if (hintLines_ == 0) {
      hintColumn_ = codeColumn;
    }
    if (codeColumn == hintColumn_) {
      ++hintLines_;
    }
  }
}

// The prefix is skipped for judging, but the note shows the code with it.
void ScanVerifier::Code(std::string_view code) {
  const std::size_t aim = AimPrefixBytes(code);
  const std::string_view digits = code.substr(aim);
  if (digits.size() == 14 && IsValidLine14(digits.data())) {
    Number(ThirteenDigits(digits.data()), code);
  } else if (digits.size() == 13 && AllDigits(digits)) {
    // Scanners are often set to leave the check digit out.
    Number(ThirteenDigits(digits.data()), code);
  } else {
    LineCheck check = CheckLine(digits);
    if (check.problem == LineProblem::kNonDigit) {
      // The position was counted without the prefix: with 3 prefix bytes, a bad second character
      // is the fifth of what the note shows.
      check.position += aim;
    }
    Invalid(code, check);
  }
}

void ScanVerifier::Invalid(std::string_view shown, const LineCheck& check) {
  ++totals_.invalid;
  if (keptInvalid_ >= noteLimit_) {
    return;
  }
  ++keptInvalid_;
  ScanNote note;
  note.problem = ScanProblem::kInvalid;
  note.check = check;
  // A cut line: its real length, which check tells.
  note.length = std::max<std::uint64_t>(shown.size(), check.length);
  note.code = std::string(shown.substr(0, kNoteCodeBytes));
  Note(note);
}

void ScanVerifier::Number(std::int64_t value, std::string_view code) {
  // Left-out numbers have their bits set already, so they must be caught before the bitmap is
  // asked, or they would count as repeated.
  if (value < first_ || value > last_ ||
      (!leftOut_.empty() && IsLeftOut(value))) {
    ++totals_.outside;
    NoteNumber(keptOutside_, ScanProblem::kOutside, value, code);
    return;
  }
  const auto index = static_cast<std::uint64_t>(value - first_);
  std::uint64_t& word = read_[static_cast<std::size_t>(index / 64)];
  const std::uint64_t bit = std::uint64_t{1} << (index % 64);
  if ((word & bit) == 0) {
    word |= bit;
    RecordFirstRead(static_cast<std::int32_t>(value));
    return;
  }
  ++totals_.repeated;
  NoteNumber(keptRepeated_, ScanProblem::kRepeated, value, code);
}

// The caller passes the counter of its own kind, so a flood of repeats does not use up the notes
// for numbers outside. Totals are counted by the caller, limit or not.
void ScanVerifier::NoteNumber(std::uint64_t& kept, ScanProblem problem,
                              std::int64_t value, std::string_view code) {
  if (kept >= noteLimit_) {
    return;
  }
  ++kept;
  ScanNote note;
  note.problem = problem;
  note.value = value;
  note.code = std::string(code.substr(0, kNoteCodeBytes));
  note.length = code.size();
  Note(note);
}

void ScanVerifier::Note(ScanNote& note) {
  // Stamps the current place, so a note has to be made while its line is being judged.
  note.place = LogPlace{log_, line_};
  notes_.Add(note);
}

void ScanVerifier::RecordFirstRead(std::int32_t value) {
  if (!firstReads_.empty()) {
    FirstReads& run = firstReads_.back();
    if (run.log == log_ && run.line + run.count == line_ &&
        std::int64_t{run.value} + run.count == value &&
        run.count < std::numeric_limits<std::uint32_t>::max()) {
      ++run.count;
      return;
    }
  }
  // Once the table is full, new runs are dropped; a repeat of such a number is still found by the
  // bitmap, only without the place of its first read.
  if (firstReads_.size() < kMaxFirstReads) {
    firstReads_.push_back(FirstReads{value, 1, log_, line_});
  }
}

void ScanVerifier::Finish() {
  // A second call changes nothing.
  if (std::exchange(finished_, true)) {
    return;
  }
  std::uint64_t read = 0;
  for (const std::uint64_t word : read_) {
    read += static_cast<std::uint64_t>(std::popcount(word));
  }
  // Left-out numbers have their bits set, so they are not counted as missing.
  totals_.missing = count_ - read;
  // Each number is first read once, so the runs do not overlap.
  std::sort(firstReads_.begin(), firstReads_.end(),
            [](const FirstReads& a, const FirstReads& b) {
              return a.value < b.value;
            });
}

void ScanVerifier::ForEachNote(const std::function<bool(const ScanNote&)>& fn) {
  notes_.ForEach([&](const ScanNote& note) {
    if (note.problem != ScanProblem::kRepeated) {
      return fn(note);
    }
    // A number's first read comes before any repeat of it, so the runs
    // know it once the logs are read.
    ScanNote repeat = note;
    // Works on the order Finish sorts the runs into, so notes are to be walked after it.
    repeat.firstRead = FirstReadOf(note.value);
    return fn(repeat);
  });
}

std::optional<ColumnHint> ScanVerifier::Hint() const {
  // Offered only when every line read was invalid; a single valid code, even one outside the
  // range, means the chosen column does hold codes.
  if (hintLines_ == 0 || totals_.read != totals_.invalid) {
    return std::nullopt;
  }
  return ColumnHint{hintColumn_, hintLines_};
}

std::optional<LogPlace> ScanVerifier::FirstReadOf(std::int64_t value) const {
  auto after = std::upper_bound(
      firstReads_.begin(), firstReads_.end(), value,
      [](std::int64_t v, const FirstReads& run) { return v < run.value; });
  if (after == firstReads_.begin()) {
    return std::nullopt;
  }
  const FirstReads& run = *std::prev(after);
  const std::int64_t offset = value - run.value;
  if (offset >= run.count) {
    return std::nullopt;
  }
  return LogPlace{run.log, run.line + static_cast<std::uint64_t>(offset)};
}

// Returns an index from first_, not a number, and count_ when none is left.
std::uint64_t ScanVerifier::NextUnread(std::uint64_t from) const {
  for (std::uint64_t at = from; at < count_;) {
    // Inverted, so that unread numbers are the set bits, and shifted so that `from` is the lowest.
    // The zeros shifted in at the top stand for no number.
    const std::uint64_t word =
        ~read_[static_cast<std::size_t>(at / 64)] >> (at % 64);
    if (word != 0) {
      // The unused bits of the last word look unread once inverted; the limit keeps them from
      // being taken for numbers.
      return std::min(at + static_cast<std::uint64_t>(std::countr_zero(word)),
                      count_);
    }
    at = (at / 64 + 1) * 64;
  }
  return count_;
}

// The same walk as NextUnread without the inversion. From an unread index it gives the end of that
// missing run, exclusive.
std::uint64_t ScanVerifier::NextRead(std::uint64_t from) const {
  for (std::uint64_t at = from; at < count_;) {
    const std::uint64_t word =
        read_[static_cast<std::size_t>(at / 64)] >> (at % 64);
    if (word != 0) {
      return std::min(at + static_cast<std::uint64_t>(std::countr_zero(word)),
                      count_);
    }
    at = (at / 64 + 1) * 64;
  }
  return count_;
}

}  // namespace vantrel
