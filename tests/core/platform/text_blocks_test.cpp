// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/text_blocks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/file_fixture.h"

using namespace vantrel;

using TextBlocks = vantrel::test::FileFixture;

namespace {

// Notepad's "Unicode": UTF-16LE with its mark.
const std::string kUnicodeLog(
    "\xFF\xFE"
    "0\0"
    "1\0"
    "\r\0"
    "\n\0"
    "\xE7\0",
    12);

}  // namespace

TEST_F(TextBlocks, ReadsAFileInBlocksOfAnySizeAsItsText) {
  const std::string path = Path("log.txt");
  Put(path, kUnicodeLog);
  for (const std::size_t block : {1u, 2u, 3u, 5u, 64u}) {
    SCOPED_TRACE(block);
    std::string text;
    std::size_t pieces = 0;
    EXPECT_EQ(ReadTextBlocks(
                  path,
                  [&](std::string_view piece) {
                    EXPECT_FALSE(piece.empty());
                    text += piece;
                    ++pieces;
                    return true;
                  },
                  block),
              0);
    EXPECT_EQ(text, "01\r\n\xC3\xA7");
  }
}

TEST_F(TextBlocks, StopsWhenAskedAndSaysWhyAFileCannotBeRead) {
  const std::string path = Path("list.txt");
  Put(path,
      "\xEF\xBB\xBF"
      "abcdef");
  std::string text;
  EXPECT_EQ(ReadTextBlocks(
                path,
                [&](std::string_view piece) {
                  text += piece;
                  return false;
                },
                4),
            0);
  EXPECT_EQ(text, "a");

  EXPECT_EQ(ReadTextBlocks(Path("missing.txt"),
                           [](std::string_view) { return true; }),
            ENOENT);
}
