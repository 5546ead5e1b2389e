// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/file_blocks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/file_fixture.h"

using namespace vantrel;

using FileBlocks = vantrel::test::FileFixture;

TEST_F(FileBlocks, HandsEveryByteInBlocksOfTheSizeAsked) {
  // Bytes a text-mode read would change (CR LF, Ctrl+Z), and a NUL.
  const std::string bytes("00000012345683\r\n\x1A\0after\r\n", 24);
  const std::string path = Path("ação.txt");
  Put(path, bytes);
  for (const std::size_t block : {1u, 7u, 24u, 1000u}) {
    SCOPED_TRACE(block);
    std::string read;
    std::size_t calls = 0;
    EXPECT_EQ(ReadFileBlocks(
                  path,
                  [&](std::string_view piece) {
                    EXPECT_FALSE(piece.empty());
                    EXPECT_LE(piece.size(), block);
                    read += piece;
                    ++calls;
                    return true;
                  },
                  block),
              0);
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(calls, (bytes.size() + block - 1) / block);
  }
}

TEST_F(FileBlocks, StopsWhenAskedAndSaysWhyAFileCannotBeRead) {
  const std::string path = Path("list.txt");
  Put(path, "abcdefgh");
  std::string read;
  EXPECT_EQ(ReadFileBlocks(
                path,
                [&](std::string_view piece) {
                  read += piece;
                  return false;
                },
                3),
            0);
  EXPECT_EQ(read, "abc");
  EXPECT_EQ(ReadFileBlocks(Path("missing.txt"),
                           [](std::string_view) { return true; }),
            ENOENT);
  // A folder: opened on some systems, read on none.
  EXPECT_NE(ReadFileBlocks(vantrel::test::ToUtf8(dir_.Path()),
                           [](std::string_view) { return true; }),
            0);
}
