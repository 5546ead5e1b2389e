// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/open_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/file_fixture.h"

using namespace vantrel;

using OpenFileTest = vantrel::test::FileFixture;

namespace {

std::string ReadAll(std::FILE* file) {
  std::string bytes;
  char buffer[64];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.append(buffer, got);
  }
  return bytes;
}

}  // namespace

// A name outside every ANSI code page, and bytes that a text-mode read
// would change (CR LF, Ctrl+Z).
TEST_F(OpenFileTest, ReadsAnyUtf8NameAsBytes) {
  const std::string bytes =
      "00000012345683\r\n\x1A"
      "after\r\n";
  for (const char* name : {"plain.txt", "ação 名前 \xF0\x9F\x93\xA6.txt"}) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    Put(path, bytes);
    std::FILE* file = OpenForReading(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), bytes);
    std::fclose(file);
  }
}

TEST_F(OpenFileTest, AMissingFileIsNullWithTheSystemsReason) {
  errno = 0;
  EXPECT_EQ(OpenForReading(Path("missing.txt")), nullptr);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_EQ(OpenForReading(Path("no folder") + "/x.txt"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}
