// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sequence/line_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace vantrel;

namespace {

// Joins the parts of each line, as a streaming reader does.
struct Collect {
  std::vector<std::string> lines;
  std::string partial;
  std::size_t stopAfter = 0;  // 0: never stop

  void Part(std::string_view bytes) {
    EXPECT_FALSE(bytes.empty());
    partial.append(bytes);
  }
  bool Line(std::string_view rest) {
    lines.push_back(partial + std::string(rest));
    partial.clear();
    return stopAfter == 0 || lines.size() < stopAfter;
  }
};

std::vector<std::string> InBlocks(std::string_view text,
                                  const std::vector<std::size_t>& cuts) {
  LineSplitter splitter;
  Collect collect;
  std::size_t at = 0;
  for (const std::size_t cut : cuts) {
    EXPECT_TRUE(splitter.Feed(text.substr(at, cut - at), collect));
    at = cut;
  }
  EXPECT_TRUE(splitter.Feed(text.substr(at), collect));
  EXPECT_TRUE(splitter.Finish(collect));
  return collect.lines;
}

std::vector<std::string> Whole(std::string_view text) {
  std::vector<std::string> lines;
  EXPECT_TRUE(SplitLines(text, [&](std::string_view line) {
    // In place: every line is a view into the text.
    EXPECT_TRUE(line.empty() ||
                (line.data() >= text.data() &&
                 line.data() + line.size() <= text.data() + text.size()));
    lines.emplace_back(line);
    return true;
  }));
  return lines;
}

using Lines = std::vector<std::string>;

const struct {
  std::string_view text;
  Lines lines;
} kCases[] = {
    {"", {}},
    {"a", {"a"}},
    {"a\r\nb\r\n", {"a", "b"}},
    {"a\nb\n", {"a", "b"}},
    {"a\rb\r", {"a", "b"}},
    {"a\r\nb", {"a", "b"}},  // the last line without its end
    {"\n", {""}},
    {"\r\n", {""}},
    {"\r", {""}},
    {"\n\n", {"", ""}},
    {"\r\r\n", {"", ""}},  // a lone CR, then CR LF
    {"\n\r", {"", ""}},    // LF CR is two line ends
    {"a\r\n\r\nb", {"a", "", "b"}},
    {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
    {"00000012345683\r\n00000012345690\r\n",
     {"00000012345683", "00000012345690"}},
    {"a long line of more than sixteen bytes, to pass the first look\nx",
     {"a long line of more than sixteen bytes, to pass the first look", "x"}},
    {std::string_view("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
};

}  // namespace

TEST(SplitLines, WholeText) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(Whole(c.text), c.lines);
  }
}

// Every way of cutting each text in two and in three blocks, and one byte
// at a time: the lines never depend on where a block ends, a CR LF cut
// between two blocks included.
TEST(LineSplitter, TheSameLinesWhereverTheBlocksEnd) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const std::size_t n = c.text.size();
    for (std::size_t i = 0; i <= n; ++i) {
      ASSERT_EQ(InBlocks(c.text, {i}), c.lines) << "cut at " << i;
      for (std::size_t j = i; j <= n; ++j) {
        ASSERT_EQ(InBlocks(c.text, {i, j}), c.lines)
            << "cuts at " << i << ", " << j;
      }
    }
    std::vector<std::size_t> bytes;
    for (std::size_t i = 1; i < n; ++i) {
      bytes.push_back(i);
    }
    EXPECT_EQ(InBlocks(c.text, bytes), c.lines);
  }
}

TEST(LineSplitter, ALineLongerThanEveryBlockComesInParts) {
  LineSplitter splitter;
  std::size_t parts = 0;
  struct Counting : Collect {
    std::size_t* parts;
    void Part(std::string_view bytes) {
      ++*parts;
      Collect::Part(bytes);
    }
  } counting;
  counting.parts = &parts;
  const std::string block(1 << 16, '7');
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(splitter.Feed(block, counting));
  }
  ASSERT_TRUE(splitter.Feed("7\r", counting));
  ASSERT_TRUE(splitter.Feed("\nnext", counting));
  ASSERT_TRUE(splitter.Finish(counting));
  ASSERT_EQ(counting.lines.size(), 2u);
  EXPECT_EQ(counting.lines[0].size(), (std::size_t{1} << 22) + 1);
  EXPECT_EQ(counting.lines[1], "next");
  // One per block; "7" came with its end, "next" waited for the text's end.
  EXPECT_EQ(parts, 65u);
}

TEST(LineSplitter, StopsWhenTheHandlerSaysSoAndStartsAfreshAfterFinish) {
  LineSplitter splitter;
  Collect collect;
  collect.stopAfter = 2;
  EXPECT_FALSE(splitter.Feed("a\nb\nc\n", collect));
  EXPECT_EQ(collect.lines, (Lines{"a", "b"}));

  // A CR at the end of one text does not swallow the LF starting the next.
  LineSplitter again;
  Collect first;
  EXPECT_TRUE(again.Feed("a\r", first));
  EXPECT_TRUE(again.Finish(first));
  Collect second;
  EXPECT_TRUE(again.Feed("\nb", second));
  EXPECT_TRUE(again.Finish(second));
  EXPECT_EQ(first.lines, (Lines{"a"}));
  EXPECT_EQ(second.lines, (Lines{"", "b"}));

  std::size_t seen = 0;
  EXPECT_FALSE(
      SplitLines("x\ny\nz", [&](std::string_view) { return ++seen < 2; }));
  EXPECT_EQ(seen, 2u);
}
