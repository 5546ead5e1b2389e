// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "core/sequence/line_check.h"
#include "core/sequence/sequence.h"

using namespace vantrel;

TEST(CheckLine, GivesTheFirstReasonThatApplies) {
  const struct {
    const char* line;
    LineProblem problem;
    std::uint64_t length;
    std::uint64_t position;
    char found;
    char expected;
  } cases[] = {
      {"00000012345683", LineProblem::kNone, 14, 0, 0, 0},
      {"00009999999991", LineProblem::kNone, 14, 0, 0, 0},
      // The complement rule's digit is wrong here.
      {"00000012345687", LineProblem::kCheckDigit, 14, 0, '7', '3'},
      {"90000012345683", LineProblem::kCheckDigit, 14, 0, '3', '0'},
      {"", LineProblem::kLength, 0, 0, 0, 0},
      {"0000001234568", LineProblem::kLength, 13, 0, 0, 0},
      {"000000123456830", LineProblem::kLength, 15, 0, 0, 0},
      {"0000001234568a", LineProblem::kNonDigit, 14, 14, 0, 0},
      {"00000012345 83", LineProblem::kNonDigit, 14, 12, 0, 0},
      {"/0000012345683", LineProblem::kNonDigit, 14, 1, 0, 0},
      {"0000001234568:", LineProblem::kNonDigit, 14, 14, 0, 0},
      {"x", LineProblem::kNonDigit, 1, 1, 0, 0},
      {"0000001234568\r3", LineProblem::kNonDigit, 15, 14, 0, 0},
      // Bytes, not characters: "é" is two of them.
      {"\xC3\xA9", LineProblem::kNonDigit, 2, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const LineCheck check = CheckLine(c.line);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.Valid(), c.problem == LineProblem::kNone);
    EXPECT_EQ(IsSequenceLine(c.line), c.problem == LineProblem::kNone);
    EXPECT_EQ(check.length, c.length);
    EXPECT_EQ(check.position, c.position);
    EXPECT_EQ(check.found, c.found);
    EXPECT_EQ(check.expected, c.expected);
  }
}

TEST(CheckLine, EveryGeneratedLineIsValidAndEveryOtherLastDigitIsNot) {
  // Across carries of the 13 digits, where a hand-made sum goes wrong.
  for (const std::int32_t value :
       {0, 9, 10, 99, 100, 1234567, 99999999, 100000000, 999999999}) {
    const std::string line = SequenceLine(value);
    SCOPED_TRACE(line);
    EXPECT_TRUE(CheckLine(line).Valid());
    EXPECT_TRUE(IsValidLine14(line.data()));
    for (char d = '0'; d <= '9'; ++d) {
      std::string other = line;
      other[13] = d;
      EXPECT_EQ(CheckLine(other).Valid(), d == line[13]);
      EXPECT_EQ(IsValidLine14(other.data()), d == line[13]);
    }
  }
}

// The word-at-a-time check against the plain one: every byte value at every
// position of valid lines, and random lines of digits.
TEST(IsValidLine14, AgreesWithCheckLine) {
  for (const std::int32_t value : {0, 1234568, 987654321}) {
    const std::string line = SequenceLine(value);
    for (std::size_t i = 0; i < 14; ++i) {
      for (int b = 0; b < 256; ++b) {
        std::string changed = line;
        changed[i] = static_cast<char>(b);
        ASSERT_EQ(IsValidLine14(changed.data()), CheckLine(changed).Valid())
            << "byte " << b << " at " << i << " of " << line;
        ASSERT_EQ(IsSequenceLine(changed), CheckLine(changed).Valid());
      }
    }
  }
  std::mt19937 random(20240610);
  std::uniform_int_distribution<int> digit(0, 9);
  int valid = 0;
  for (int n = 0; n < 100000; ++n) {
    std::string line(14, '0');
    for (char& c : line) {
      c = static_cast<char>('0' + digit(random));
    }
    const bool expected = CheckLine(line).Valid();
    valid += expected ? 1 : 0;
    ASSERT_EQ(IsValidLine14(line.data()), expected) << line;
  }
  EXPECT_NEAR(valid, 10000, 500);  // one last digit in ten is right
}

TEST(LineChecker, FedInPiecesGivesTheSameVerdictAndStartsAfresh) {
  LineChecker checker;
  for (const std::string line :
       {"00000012345683", "00000012345687", "0000001234568", "00 0", ""}) {
    for (const char c : line) {
      checker.Feed(c);
    }
    const LineCheck whole = CheckLine(line);
    const LineCheck pieces = checker.Finish();
    EXPECT_EQ(pieces.problem, whole.problem) << line;
    EXPECT_EQ(pieces.length, whole.length) << line;
    EXPECT_EQ(pieces.position, whole.position) << line;
    EXPECT_EQ(pieces.expected, whole.expected) << line;
  }
  // A line far longer than any buffer only counts.
  const std::string block(1 << 16, '7');
  for (int i = 0; i < 64; ++i) {
    checker.Feed(block);
  }
  checker.Feed('z');
  const LineCheck huge = checker.Finish();
  EXPECT_EQ(huge.problem, LineProblem::kNonDigit);
  EXPECT_EQ(huge.position, (std::uint64_t{1} << 22) + 1);
  EXPECT_EQ(huge.length, (std::uint64_t{1} << 22) + 1);
}

// Only a line of exactly 14 bytes may be one: the fast check reads 14 bytes
// and must never be asked about a shorter or longer line.
TEST(IsSequenceLine, TakesTheLengthIntoAccount) {
  const std::string line = SequenceLine(1234568);
  EXPECT_TRUE(IsSequenceLine(line));
  EXPECT_FALSE(IsSequenceLine(std::string_view(line).substr(0, 13)));
  EXPECT_FALSE(IsSequenceLine(line + "0"));
  EXPECT_FALSE(IsSequenceLine(line + "\r"));
  EXPECT_FALSE(IsSequenceLine(""));
}
