// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verify/scan_verifier.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <utility>

#include "core/sequence/sequence.h"

namespace vantrel {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// What a check takes besides its bitmap: the program, the read buffer, the
// report's notes and runs of first reads, rounded up.
constexpr std::uint64_t kBesidesBitmap = 64 * kMiB;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsSpace(line.front())) {
    line.remove_prefix(1);
  }
  while (!line.empty() && IsSpace(line.back())) {
    line.remove_suffix(1);
  }
  return line;
}

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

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

ScanVerifier::ScanVerifier(std::int32_t first, std::int32_t last,
                           std::size_t noteLimit)
    : first_(first), last_(last), count_(0), noteLimit_(noteLimit) {
  CheckBound(first);
  CheckBound(last);
  if (last < first) {
    throw std::invalid_argument("the last number is below the first");
  }
  count_ = NumberRun{first, last}.Count();
  read_.assign(static_cast<std::size_t>((count_ + 63) / 64), 0);
}

std::uint64_t ScanVerifier::BitmapBytes(std::int32_t first, std::int32_t last) {
  if (last < first) {
    return 0;
  }
  return (NumberRun{first, last}.Count() + 63) / 64 * 8;
}

std::string ScanVerifier::MemoryProblem(
    std::int32_t first, std::int32_t last,
    std::optional<std::uint64_t> available) {
  const std::uint64_t needed = BitmapBytes(first, last) + kBesidesBitmap;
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

bool ScanVerifier::IsLeftOut(std::int64_t value) const {
  const auto after = std::upper_bound(
      leftOut_.begin(), leftOut_.end(), value,
      [](std::int64_t v, const NumberRun& run) { return v < run.first; });
  return after != leftOut_.begin() && value <= std::prev(after)->last;
}

void ScanVerifier::EndLog() {
  lines_.Finish([this](std::string_view line, std::uint64_t length) {
    Line(line, length);
  });
  ++log_;
  line_ = 0;
}

void ScanVerifier::Line(std::string_view line, std::uint64_t length) {
  ++line_;
  const std::string_view code = Trimmed(line);
  if (code.empty()) {
    return;  // a blank between scans, or the end of the log
  }
  ++totals_.read;
  if (code.size() == 14 && IsValidLine14(code.data())) {
    Number(ThirteenDigits(code.data()), code);
  } else if (code.size() == 13 && AllDigits(code)) {
    // Scanners are often set to leave the check digit out.
    Number(ThirteenDigits(code.data()), code);
  } else {
    ++totals_.invalid;
    if (keptInvalid_ < noteLimit_) {
      ++keptInvalid_;
      ScanNote note;
      note.problem = ScanProblem::kInvalid;
      note.check = CheckLine(code);
      // A line cut short by the splitter: its real length, less the spaces
      // it began with.
      if (length > line.size()) {
        note.check.length =
            length - static_cast<std::uint64_t>(code.data() - line.data());
      }
      note.code = std::string(code.substr(0, kNoteCodeBytes));
      Note(std::move(note));
    }
  }
}

void ScanVerifier::Number(std::int64_t value, std::string_view code) {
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

void ScanVerifier::NoteNumber(std::uint64_t& kept, ScanProblem problem,
                              std::int64_t value, std::string_view code) {
  if (kept >= noteLimit_) {
    return;
  }
  ++kept;
  ScanNote note;
  note.problem = problem;
  note.value = value;
  note.code = std::string(code);
  Note(std::move(note));
}

void ScanVerifier::Note(ScanNote note) {
  note.place = LogPlace{log_, line_};
  notes_.push_back(std::move(note));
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
  if (firstReads_.size() < kMaxFirstReads) {
    firstReads_.push_back(FirstReads{value, 1, log_, line_});
  }
}

void ScanVerifier::Finish() {
  if (std::exchange(finished_, true)) {
    return;
  }
  std::uint64_t read = 0;
  for (const std::uint64_t word : read_) {
    read += static_cast<std::uint64_t>(std::popcount(word));
  }
  totals_.missing = count_ - read;
  // Each number is first read once, so the runs do not overlap.
  std::sort(firstReads_.begin(), firstReads_.end(),
            [](const FirstReads& a, const FirstReads& b) {
              return a.value < b.value;
            });
  for (ScanNote& note : notes_) {
    if (note.problem == ScanProblem::kRepeated) {
      note.firstRead = FirstReadOf(note.value);
    }
  }
  firstReads_ = {};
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

std::uint64_t ScanVerifier::NextUnread(std::uint64_t from) const {
  for (std::uint64_t at = from; at < count_;) {
    const std::uint64_t word =
        ~read_[static_cast<std::size_t>(at / 64)] >> (at % 64);
    if (word != 0) {
      return std::min(at + static_cast<std::uint64_t>(std::countr_zero(word)),
                      count_);
    }
    at = (at / 64 + 1) * 64;
  }
  return count_;
}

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
