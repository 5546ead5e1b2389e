// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers a list holds, as a run of a series records them.
#include "core/register/list_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/register/register_error.h"
#include "core/sequence/sequence.h"

namespace vantrel {
namespace {

std::string Lines(const std::vector<std::int32_t>& values,
                  const std::string& end = "\r\n") {
  std::string text;
  for (const std::int32_t value : values) {
    text += SequenceLine(value) + end;
  }
  return text;
}

TEST(ListNumbers, TheRangesTheLinesHold) {
  const struct {
    const char* what;
    std::string text;
    std::vector<NumberRange> ranges;
  } cases[] = {
      {"a generated list", Lines({5, 6, 7, 8, 9, 10, 11, 12}), {{5, 12}}},
      {"no line end at the end", Lines({5, 6}) + SequenceLine(7), {{5, 7}}},
      {"lone LF and CR",
       Lines({5, 6}, "\n") + Lines({7, 9}, "\r"),
       {{5, 7}, {9, 9}}},
      {"edited: out of order, repeated, a gap",
       Lines({20, 21, 5, 6, 21, 7, 30}),
       {{5, 7}, {20, 21}, {30, 30}}},
      {"lines that are not sequence lines hold no number",
       Lines({5}) + "Memo1\r\n\r\n00000000000056\r\n" +
           SequenceLine(6).substr(0, 13) + "\r\n" + Lines({6}),
       {{5, 6}}},
      {"touching pieces join", Lines({3, 4}) + Lines({1, 2}), {{1, 4}}},
      {"the largest number",
       Lines({kMaxValue - 1, kMaxValue}),
       {{kMaxValue - 1, kMaxValue}}},
      {"nothing", "Memo1\r\n", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListNumbers(c.text), c.ranges) << c.what;
  }
}

// A print of some pages keeps the lines asked for by their place among the
// sequence lines, the others not counted.
TEST(ListNumbers, KeepsTheLinesAskedFor) {
  const std::string text =
      Lines({10, 11}) + "nada\r\n" + Lines({12, 13, 14, 15});
  std::vector<std::uint64_t> asked;
  EXPECT_EQ(ListNumbers(text,
                        [&](std::uint64_t line) {
                          asked.push_back(line);
                          return line == 0 || line >= 3;
                        }),
            (std::vector<NumberRange>{{10, 10}, {13, 15}}));
  EXPECT_EQ(asked, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5}));
}

TEST(ListNumbers, RefusesANumberNoSeriesHolds) {
  // 13 digits with their check digit: a label, but beyond any series.
  const std::string line = AppendCheckDigit("0001000000000");
  try {
    ListNumbers(Lines({1}) + line + "\r\n");
    FAIL() << "no refusal";
  } catch (const RegisterError& e) {
    EXPECT_STREQ(e.what(), ("a linha " + line +
                            " tem o número 1000000000, que nenhuma série "
                            "registra (0..999999999)")
                               .c_str());
  }
}

}  // namespace
}  // namespace vantrel
