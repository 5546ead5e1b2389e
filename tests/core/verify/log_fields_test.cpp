// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verify/log_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace vantrel;

TEST(LogFields, TheFieldOfAColumn) {
  // Columns count from 1. A column past the last field gives nullopt, while a field that is there
  // but empty gives "", and callers can tell the two apart. Blanks and double quotes around a
  // field are not part of it, and a line without a separator is all column 1.
  const struct {
    const char* line;
    int column;
    std::optional<std::string> field;
  } cases[] = {
      {"2026-12-15 10:00:01;00000000000050;A", 2, "00000000000050"},
      {"2026-12-15 10:00:01;00000000000050;A", 3, "A"},
      {"2026-12-15 10:00:01;00000000000050;A", 4, std::nullopt},
      {"a,00000000000050,b", 2, "00000000000050"},
      {"\t00000000000050\tA", 2, "00000000000050"},  // an empty first field
      {"\t00000000000050\tA", 1, ""},
      {"a; 00000000000050 ;b", 2, "00000000000050"},
      {"\"a\",\"00000000000050\"", 2, "00000000000050"},
      // ';' before tab before ',': a decimal comma stays in its field.
      {"1,5;00000000000050", 2, "00000000000050"},
      {"1,5\t00000000000050", 2, "00000000000050"},
      {"00000000000050", 1, "00000000000050"},
      {"00000000000050", 2, std::nullopt},
      {"a;;b", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.column));
    const auto field = LogField(c.line, c.column);
    // Asserted, so that below a field found means an expected one to dereference.
    ASSERT_EQ(field.has_value(), c.field.has_value());
    if (field) {
      EXPECT_EQ(*field, *c.field);
    }
  }
}

TEST(LogFields, AimIdentifiersAndFieldsThatLookLikeCodes) {
  // An identifier is ']', a letter and a digit, three bytes in all; anything else in front counts
  // as 0 bytes.
  EXPECT_EQ(AimPrefixBytes("]I000000000000050"), 3u);
  EXPECT_EQ(AimPrefixBytes("]e0123"), 3u);
  EXPECT_EQ(AimPrefixBytes("]I"), 0u);
  EXPECT_EQ(AimPrefixBytes("]1I0"), 0u);
  EXPECT_EQ(AimPrefixBytes("]IX0"), 0u);
  EXPECT_EQ(AimPrefixBytes("I00000000000050"), 0u);

  // Only the form matters, 13 or 14 digits after any identifier: this code passes although the
  // check digit for 5 is 5, not 0.
  EXPECT_TRUE(LooksLikeCode("00000000000050"));
  EXPECT_TRUE(LooksLikeCode("0000000000005"));
  EXPECT_TRUE(LooksLikeCode("]I000000000000050"));
  EXPECT_FALSE(LooksLikeCode("000000000000"));
  EXPECT_FALSE(LooksLikeCode("000000000000500"));
  EXPECT_FALSE(LooksLikeCode("0000000000005X"));

  // A column is named only when exactly one field looks like a code. In the third line the
  // identifier takes the first 0, which leaves 13 digits, still a code.
  const struct {
    const char* line;
    int column;
  } lines[] = {
      {"2026-12-15 10:00:01;00000000000050;A", 2},
      {"00000000000050,A", 1},
      {"x\t]I00000000000050", 2},
      {"00000000000050", 0},                      // no fields
      {"00000000000050;00000000000063", 0},       // which one?
      {"2026-12-15 10:00:01;000000000000;A", 0},  // no code
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(l.line);
    EXPECT_EQ(CodeColumn(l.line), l.column);
  }
}
