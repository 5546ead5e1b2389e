// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/sequence/sequence.h"

using namespace vantrel;

namespace {

// The reference list: every value formatted on its own, the slow way.
std::string PlainText(std::int32_t first, std::int32_t last) {
  std::string text;
  // The counter is 64-bit so that ++v past the final value cannot overflow, whatever last is; the
  // cast back loses nothing, as v never exceeds last inside the loop. A first above last gives an
  // empty text.
  for (std::int64_t v = first; v <= last; ++v) {
    text += SequenceLine(static_cast<std::int32_t>(v)) + "\r\n";
  }
  return text;
}

// Pulls the generator with a given block size, to cross block edges at
// every possible offset within a run of ten.
std::string Generated(std::int32_t first, std::int32_t last,
                      std::size_t blockLines) {
  SequenceGenerator gen(first, last);
  std::string text;
  // The '#' filler occurs in no sequence line, so a byte that Fill counts but leaves unwritten
  // shows up when the texts are compared.
  std::string block(blockLines * kLineBytes, '#');
  // Fill returns the number of lines written, and 0 ends the loop. The last block may be short, so
  // only n lines are taken: the bytes behind them still hold the block before.
  while (std::size_t n = gen.Fill(block.data(), blockLines)) {
    text.append(block, 0, n * kLineBytes);
  }
  EXPECT_EQ(gen.Remaining(), 0u);
  return text;
}

}  // namespace

// The value is padded to 13 digits before the check digit, which fixes the weights. For 99 the two
// nines stand at places 12 and 13, with weights 1 and 3: 9 + 27 = 36, check digit 6.
TEST(AppendCheckDigit, WorkedLines) {
  const struct {
    std::int32_t value;
    const char* line;
  } cases[] = {
      {0, "00000000000000"},         {1, "00000000000013"},
      {5, "00000000000055"},         {10, "00000000000101"},
      {99, "00000000000996"},        {1234567, "00000012345670"},
      {1234568, "00000012345683"},   {1234599, "00000012345999"},
      {999999999, "00009999999991"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(SequenceLine(c.value), c.line);
    EXPECT_EQ(SequenceText(c.value, c.value), std::string(c.line) + "\r\n");
  }
}

TEST(AppendCheckDigit, WeightsStartAtTheLeftWhateverTheLength) {
  // 1234568: 3*1+2+3*3+4+3*5+6+3*8 = 63, check digit 3 (not the complement 7)
  EXPECT_EQ(AppendCheckDigit("1234568"), "12345683");
  // One digit takes weight 3: 27 gives 7. In "19" the 1 takes the 3 and the 9 counts once: 3 + 9 =
  // 12 gives 2. No digits sum to 0.
  EXPECT_EQ(AppendCheckDigit("9"), "97");
  EXPECT_EQ(AppendCheckDigit("19"), "192");
  EXPECT_EQ(AppendCheckDigit(""), "0");
}

TEST(AppendCheckDigit, RejectsNonDigits) {
  // The input is a row of digits, not a number to parse: a sign, a blank or a decimal point is
  // refused like a letter.
  for (const char* bad : {"12a4", " 1", "-1", "1.0"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(AppendCheckDigit(bad), std::invalid_argument);
  }
}

TEST(SequenceList, RangeEdges) {
  EXPECT_EQ(SequenceText(7, 7), "00000000000071\r\n");
  // A first above last is an empty list, not an error, as long as both values lie within 0 to
  // 999999999.
  EXPECT_EQ(SequenceText(8, 7), "");
  EXPECT_EQ(SequenceText(999999999, 0), "");
  EXPECT_EQ(SequenceCount(8, 7), 0u);
  EXPECT_EQ(SequenceCount(0, 999999999), 1000000000u);

  const std::string start = SequenceText(1234567, 1234599);
  ASSERT_EQ(start.size(), 33 * kLineBytes);
  EXPECT_EQ(start.substr(0, 16), "00000012345670\r\n");
  EXPECT_EQ(start.substr(start.size() - 16), "00000012345999\r\n");

  // Three times the last digit, mod 10.
  const std::string ten = SequenceText(0, 9);
  std::string checks;
  // In a 16-byte line the value's last digit is at index 12, the check digit at 13 and CR LF at 14
  // and 15.
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(ten[i * kLineBytes + 12], static_cast<char>('0' + i));
    checks += ten[i * kLineBytes + 13];
  }
  EXPECT_EQ(checks, "0369258147");
}

TEST(SequenceList, RejectsValuesOutsideTheFields) {
  EXPECT_THROW(SequenceGenerator(-1, 5), std::out_of_range);
  EXPECT_THROW(SequenceGenerator(0, 1000000000), std::out_of_range);
  // The range is also empty, yet it throws: a value outside the fields is an error even where no
  // line would be written.
  EXPECT_THROW(SequenceText(5, -1), std::out_of_range);
  EXPECT_THROW(SequenceLine(1000000000), std::out_of_range);
}

// Ranges chosen to cross every kind of carry, including the top of the
// range, and block sizes that split runs of ten at every offset.
TEST(SequenceGenerator, AgreesWithThePlainDefinitionAcrossCarries) {
  std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {
      {0, 0},
      {0, 9},
      {0, 10},
      {3, 27},
      {9, 11},
      {95, 1105},
      {1234567, 1234599},
      {999999999, 999999999},
      {999999950, 999999999},
      {999999990, 999999999},
  };
  // The last step makes power 1000000000, which still fits 32 bits, and ends the loop. For 100 the
  // ranges are 77 to 117 and 189 to 200.
  for (std::int32_t power = 100; power <= 100000000; power *= 10) {
    ranges.emplace_back(power - 23, power + 17);     // 9 -> 0 carries
    ranges.emplace_back(2 * power - 11, 2 * power);  // ends on a carry
  }
  std::mt19937 rng(20261215);
  // Starting at least 300 below kMaxValue keeps first + length within the range. The fixed seed
  // lets a failure be repeated.
  std::uniform_int_distribution<std::int32_t> start(0, kMaxValue - 300);
  std::uniform_int_distribution<std::int32_t> length(0, 300);
  for (int i = 0; i < 200; ++i) {
    const std::int32_t first = start(rng);
    ranges.emplace_back(first, first + length(rng));
  }

  for (const auto& [first, last] : ranges) {
    SCOPED_TRACE(std::to_string(first) + ".." + std::to_string(last));
    const std::string expected = PlainText(first, last);
    EXPECT_EQ(SequenceText(first, last), expected);
    // 3, 7 and 13 share no factor with 10, so over a long range their block edges reach every
    // offset in a run of ten; 10 keeps one offset throughout, and 1 ends a block after each line.
    for (const std::size_t block : {1u, 3u, 7u, 10u, 13u}) {
      ASSERT_EQ(Generated(first, last, block), expected) << "block " << block;
    }
  }
}

TEST(SequenceGenerator, StreamsThroughASinkAndStopsWhenAsked) {
  std::string text;
  // Eight lines in blocks of three reach the sink as 3, 3 and 2.
  const auto lines = GenerateSequence(
      5, 12,
      [&](std::string_view block) {
        text.append(block);
        return true;
      },
      3);
  EXPECT_EQ(lines, 8u);
  EXPECT_EQ(text, PlainText(5, 12));
  EXPECT_EQ(text.size(), 128u);

  int calls = 0;
  // The sink refuses its second block, and that block still counts: two blocks of 4 lines make 8.
  EXPECT_EQ(GenerateSequence(
                0, 999999999, [&](std::string_view) { return ++calls < 2; }, 4),
            8u);
}

TEST(SuggestedFileName, PadsToThreeDigitsAndKeepsLongerOnes) {
  EXPECT_EQ(SuggestedFileName(5, 12), "Dados-005-a-012");
  EXPECT_EQ(SuggestedFileName(0, 0), "Dados-000-a-000");
  EXPECT_EQ(SuggestedFileName(1234567, 1234599), "Dados-1234567-a-1234599");
  // Three digits are a minimum width, and the order of the two numbers is not checked here.
  EXPECT_EQ(SuggestedFileName(999999999, 7), "Dados-999999999-a-007");
}

// The reprint of a run is named after that run, by the same rule.
TEST(SuggestedFileName, NamesAReprintAfterItsRun) {
  EXPECT_EQ(SuggestedFileName(0, 999, ListKind::kMissing),
            "Faltantes-000-a-999");
  EXPECT_EQ(SuggestedFileName(1234567, 1234599, ListKind::kMissing),
            "Faltantes-1234567-a-1234599");
  EXPECT_EQ(SuggestedFileName(5, 12, ListKind::kRun), "Dados-005-a-012");
}
