// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sequence/sequence.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#if (defined(__SSE2__) || defined(_M_X64)) && !defined(VANTREL_NO_SIMD)
#include <emmintrin.h>
#define VANTREL_SSE2 1
#else
#define VANTREL_SSE2 0
#endif

namespace vantrel {

namespace {

// Weight of a 0-based index: positions are numbered from 1 at the left and
// odd positions weigh 3.
constexpr unsigned WeightAt(std::size_t index) {
  return index % 2 == 0 ? 3 : 1;
}

// Bytes 12..15 of a line hold the 13th digit, the check digit and CR LF.
// Within a run of ten values only these change, and they depend on nothing
// but the weighted sum of the first twelve digits (mod 10) and the 13th
// digit, so all of them fit in one table. OR-ed with the run's prefix they
// make a whole line.
struct alignas(16) Tail {
  char bytes[16];
};
using TailTable = std::array<std::array<Tail, 10>, 10>;

constexpr TailTable MakeTails() {
  TailTable table{};
  for (unsigned sum = 0; sum < 10; ++sum) {
    for (unsigned digit = 0; digit < 10; ++digit) {
      char* b = table[sum][digit].bytes;
      b[12] = static_cast<char>('0' + digit);
      // The 13th digit sits at an odd position: weight 3.
      b[13] = static_cast<char>('0' + (sum + 3 * digit) % 10);
      b[14] = '\r';
      b[15] = '\n';
    }
  }
  return table;
}

constexpr TailTable kTails = MakeTails();

#if VANTREL_SSE2
inline void StoreLine(char* out, __m128i prefix, const Tail& tail) {
  const __m128i t =
      _mm_load_si128(reinterpret_cast<const __m128i*>(tail.bytes));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(prefix, t));
}
#endif

inline void StoreLine(char* out, const char* prefix, const Tail& tail) {
  std::uint64_t lo = 0;
  std::uint64_t hi = 0;
  std::uint64_t end = 0;
  std::memcpy(&lo, prefix, 8);
  std::memcpy(&hi, prefix + 8, 8);
  std::memcpy(&end, tail.bytes + 8, 8);
  hi |= end;
  std::memcpy(out, &lo, 8);
  std::memcpy(out + 8, &hi, 8);
}

}  // namespace

std::string AppendCheckDigit(std::string_view digits) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const char c = digits[i];
    if (c < '0' || c > '9') {
      throw std::invalid_argument(
          "AppendCheckDigit: not a decimal digit in \"" + std::string(digits) +
          "\"");
    }
    sum += WeightAt(i) * static_cast<unsigned>(c - '0');
  }
  std::string line(digits);
  line.push_back(static_cast<char>('0' + sum % 10));
  return line;
}

std::string ValueRangeText() {
  return std::to_string(kMinValue) + ".." + std::to_string(kMaxValue);
}

namespace {

void CheckValue(std::int32_t value) {
  if (value < kMinValue || value > kMaxValue) {
    throw std::out_of_range("value " + std::to_string(value) + " is outside " +
                            ValueRangeText());
  }
}

}  // namespace

std::string SequenceLine(std::int32_t value) {
  CheckValue(value);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.13d", value);
  return AppendCheckDigit(digits);
}

std::uint64_t SequenceCount(std::int32_t first, std::int32_t last) {
  if (last < first) {
    return 0;
  }
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(last) - first) +
         1;
}

SequenceGenerator::SequenceGenerator(std::int32_t first, std::int32_t last) {
  CheckValue(first);
  CheckValue(last);
  total_ = remaining_ = SequenceCount(first, last);

  auto prefixValue = static_cast<std::uint32_t>(first) / 10;
  lastDigit_ = static_cast<std::uint32_t>(first) % 10;
  for (std::size_t i = 12; i-- > 0;) {
    prefix_[i] = static_cast<char>('0' + prefixValue % 10);
    prefixValue /= 10;
    prefixSum_ += WeightAt(i) * static_cast<unsigned>(prefix_[i] - '0');
  }
}

void SequenceGenerator::StepPrefix() {
  // Counting on from 999999999 would need 10 significant digits; the
  // twelve-digit prefix has room for that, so no bound check is needed.
  std::size_t i = 11;
  while (prefix_[i] == '9') {
    prefix_[i] = '0';
    prefixSum_ -= 9 * WeightAt(i);
    --i;
  }
  ++prefix_[i];
  prefixSum_ += WeightAt(i);
}

// Whole runs of ten, starting at a 13th digit of 0: the hot loop. The 12th
// digit weighs 1, so nine runs in ten only add one to it and to the sum.
std::size_t SequenceGenerator::FillRuns(char* out, std::size_t runs) {
#if VANTREL_SSE2
  __m128i prefix = _mm_load_si128(reinterpret_cast<const __m128i*>(prefix_));
  const __m128i one =
      _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0);
#endif
  for (std::size_t r = 0; r < runs; ++r) {
    const auto& tails = kTails[prefixSum_ % 10];
    for (unsigned d = 0; d < 10; ++d) {
#if VANTREL_SSE2
      StoreLine(out + d * kLineBytes, prefix, tails[d]);
#else
      StoreLine(out + d * kLineBytes, prefix_, tails[d]);
#endif
    }
    out += 10 * kLineBytes;
    if (prefix_[11] != '9') {
      ++prefix_[11];
      ++prefixSum_;
#if VANTREL_SSE2
      prefix = _mm_add_epi8(prefix, one);
#endif
    } else {
      StepPrefix();
#if VANTREL_SSE2
      prefix = _mm_load_si128(reinterpret_cast<const __m128i*>(prefix_));
#endif
    }
  }
  return runs * 10;
}

std::size_t SequenceGenerator::Fill(char* out, std::size_t maxLines) {
  const auto count =
      static_cast<std::size_t>(std::min<std::uint64_t>(maxLines, remaining_));
  std::size_t left = count;
  while (left > 0) {
    if (lastDigit_ == 0 && left >= 10) {
      const std::size_t lines = FillRuns(out, left / 10);
      out += lines * kLineBytes;
      left -= lines;
      continue;
    }
    const auto& tails = kTails[prefixSum_ % 10];
    const auto end =
        static_cast<unsigned>(std::min<std::size_t>(10, lastDigit_ + left));
    for (unsigned d = lastDigit_; d < end; ++d) {
      StoreLine(out, prefix_, tails[d]);
      out += kLineBytes;
    }
    left -= end - lastDigit_;
    if (end == 10) {
      lastDigit_ = 0;
      StepPrefix();
    } else {
      lastDigit_ = end;
    }
  }
  remaining_ -= count;
  return count;
}

std::string SequenceText(std::int32_t first, std::int32_t last) {
  SequenceGenerator gen(first, last);
  const std::uint64_t lines = gen.Total();
  std::string text;
  if (lines > text.max_size() / kLineBytes) {
    throw std::length_error("sequence of " + std::to_string(lines) +
                            " lines does not fit in memory");
  }
  text.resize(static_cast<std::size_t>(lines) * kLineBytes);
  gen.Fill(text.data(), static_cast<std::size_t>(lines));
  return text;
}

std::string SuggestedFileName(std::int32_t first, std::int32_t last,
                              ListKind kind) {
  const char* const what = kind == ListKind::kMissing ? "Faltantes" : "Dados";
  char name[64];
  std::snprintf(name, sizeof name, "%s-%.3d-a-%.3d", what, first, last);
  return name;
}

}  // namespace vantrel
