// SPDX-License-Identifier: GPL-3.0-or-later
// Vantrel I2of5 - the sequence: check digit, sequence lines, the fast
// generator and the suggested file name. Deliberately free of any GUI
// toolkit so that every caller (the window, the command-line companion, the
// tests) shares one implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

// A sequence value runs from 0 to 999,999,999: at most 9 significant
// digits, so its 13-digit form always starts with zeros.
inline constexpr std::int32_t kMinValue = 0;
inline constexpr std::int32_t kMaxValue = 999'999'999;

inline constexpr std::size_t kLineChars = 14;  // 13 digits + check digit
inline constexpr std::size_t kLineBytes = 16;  // line + CR LF

// Lines per block wherever a sequence is streamed (1 MiB of text): large
// enough that the per-block work vanishes, small enough to stay in cache.
inline constexpr std::size_t kBlockLines = std::size_t{1} << 16;

// "0..999999999": the allowed values as messages name them.
std::string ValueRangeText();

// Appends the check digit: weights 3,1,3,1,... from the leftmost character,
// check digit = weighted sum mod 10 (the remainder itself, not its
// complement). Throws std::invalid_argument for a non-digit character.
std::string AppendCheckDigit(std::string_view digits);

// The 14-character sequence line of one value, made the plain way:
// AppendCheckDigit of "%.13d". Kept as the reference the fast generator is
// measured and tested against. Throws std::out_of_range for a value outside
// kMinValue..kMaxValue.
std::string SequenceLine(std::int32_t value);

// Number of lines of the range: 0 when last < first.
std::uint64_t SequenceCount(std::int32_t first, std::int32_t last);

// Produces the sequence list of a range as text, each line followed by
// CR LF, kLineBytes per line. It keeps the 13 digits and the running weighted
// sum and only touches what changes from one value to the next, so a line
// costs two stores rather than a formatting call.
class SequenceGenerator {
 public:
  // Where a range enters the library: a bound outside kMinValue..kMaxValue
  // throws std::out_of_range. last < first gives an empty sequence.
  SequenceGenerator(std::int32_t first, std::int32_t last);

  std::uint64_t Total() const { return total_; }
  std::uint64_t Remaining() const { return remaining_; }

  // Writes up to maxLines lines (maxLines * kLineBytes bytes) to out and
  // returns how many it wrote; 0 once the sequence is done.
  std::size_t Fill(char* out, std::size_t maxLines);

 private:
  void StepPrefix();
  std::size_t FillRuns(char* out, std::size_t runs);

  std::uint64_t total_ = 0;
  std::uint64_t remaining_ = 0;
  // The first 12 of the 13 digits, shared by a run of ten lines, then four
  // zero bytes where each line's own last digit, check digit and CR LF go.
  alignas(16) char prefix_[16] = {};
  unsigned prefixSum_ = 0;  // weighted sum of the 12 digits
  unsigned lastDigit_ = 0;  // the 13th digit of the next line
};

// Pulls a SequenceGenerator through a reused buffer and hands each filled
// block to the sink; the block is only valid during the call. The sink
// returns false to stop early. Returns the number of lines handed over.
template <typename Sink>
std::uint64_t GenerateSequence(std::int32_t first, std::int32_t last,
                               Sink&& sink, std::size_t bufferLines) {
  SequenceGenerator gen(first, last);
  std::string buffer(bufferLines * kLineBytes, '\0');
  std::uint64_t done = 0;
  while (std::size_t n = gen.Fill(buffer.data(), bufferLines)) {
    done += n;
    if (!sink(std::string_view(buffer.data(), n * kLineBytes))) {
      break;
    }
  }
  return done;
}

// The whole sequence list as one text. Throws std::length_error when the
// text could not be addressed and std::bad_alloc when memory runs out.
std::string SequenceText(std::int32_t first, std::int32_t last);

// What a list of a range holds: the run itself, or the numbers of the run
// a scanner never read (the reprint).
enum class ListKind { kRun, kMissing };

// "Dados-%.3d-a-%.3d", or "Faltantes-%.3d-a-%.3d" for the reprint of that
// run.
std::string SuggestedFileName(std::int32_t first, std::int32_t last,
                              ListKind kind = ListKind::kRun);

}  // namespace vantrel
