// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence text file on disk: the exact bytes, whatever the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "core/platform/safe_file_writer.h"
#include "core/sequence/sequence.h"
#include "core/sequence/sequence_file.h"
#include "tests/support/file_fixture.h"

using namespace vantrel;
namespace fs = std::filesystem;

TEST_F(SequenceFile, WritesTheExactBytesOfTheText) {
  const std::string path = Path("Dados-1234567-a-1234599.txt");
  WriteSequenceFile(path, SequenceText(1234567, 1234599));
  const std::string bytes = Read(path);
  ASSERT_EQ(bytes.size(), 528u);
  EXPECT_EQ(bytes.substr(0, 14), "00000012345670");
  EXPECT_EQ(bytes.substr(512), "00000012345999\r\n");

  // User edits go out unchanged: no line end added, none translated.
  WriteSequenceFile(path, "Memo1\r\nabc\n123");
  EXPECT_EQ(Read(path), "Memo1\r\nabc\n123");

  // Non-ASCII characters become single Windows-1252 bytes, no BOM.
  WriteSequenceFile(path,
                    "Gr\xC3\xA1"
                    "fica \xE2\x82\xAC\r\n");
  EXPECT_EQ(Read(path),
            "Gr\xE1"
            "fica \x80\r\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"Dados-1234567-a-1234599.txt"});
}

TEST_F(SequenceFile, EmptyTextCreatesOrEmptiesTheFile) {
  const std::string path = Path("empty.txt");
  WriteSequenceFile(path, "");
  EXPECT_TRUE(fs::exists(test::FromUtf8(path)));
  EXPECT_EQ(fs::file_size(test::FromUtf8(path)), 0u);

  Put(path, std::string(5000, 'x'));
  WriteSequenceFile(path, SequenceText(5, 6));
  EXPECT_EQ(Read(path), "00000000000055\r\n00000000000068\r\n");
  WriteSequenceFile(path, "");
  EXPECT_EQ(fs::file_size(test::FromUtf8(path)), 0u);
}

TEST_F(SequenceFile, StreamedRangeMatchesTheGeneratedTextAndStopsCleanly) {
  const std::string path = Path("Dados-999000-a-1200000.txt");
  {
    SafeFileWriter writer(path);
    std::uint64_t lastSeen = 0;
    EXPECT_TRUE(WriteSequenceRange(
        writer, 999000, 1200000, [&](std::uint64_t done, std::uint64_t total) {
          EXPECT_EQ(total, 201001u);
          EXPECT_GE(done, lastSeen);
          lastSeen = done;
          return true;
        }));
    EXPECT_EQ(lastSeen, 201001u);
    writer.Commit();
  }
  EXPECT_EQ(Read(path), SequenceText(999000, 1200000));

  // Stopped after the first block: nothing replaces the earlier file.
  {
    SafeFileWriter writer(path);
    EXPECT_FALSE(WriteSequenceRange(
        writer, 0, 999999999,
        [](std::uint64_t done, std::uint64_t) { return done == 0; }));
  }
  EXPECT_EQ(Read(path), SequenceText(999000, 1200000));
  EXPECT_EQ(Entries(), std::set<std::string>{"Dados-999000-a-1200000.txt"});

  {
    SafeFileWriter writer(path);
    EXPECT_TRUE(WriteSequenceRange(writer, 5, 4));
    writer.Commit();
  }
  EXPECT_EQ(fs::file_size(test::FromUtf8(path)), 0u);
}

TEST(Utf8ToWindows1252, MapsToSingleBytes) {
  const struct {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"0123\r\n", "0123\r\n"},
      {"Gr\xC3\xA1"
       "fica",
       "Gr\xE1"
       "fica"},                                  // á
      {"\xE2\x82\xAC 5", "\x80 5"},              // €
      {"\xE2\x80\x94", "\x97"},                  // em dash
      {"\xC5\xB8", "\x9F"},                      // Ÿ
      {"\xE4\xB8\xAD|\xF0\x9F\x98\x80", "?|?"},  // no byte in 1252
      {"\xFF\xC3(\xE2\x82",
       "?"
       "?(?"},                          // malformed
      {"\xC0\xAF\xED\xA0\x80", "???"},  // overlong, surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.cp1252) << c.utf8;
  }
}

// The count the window warns with before a save is what the save loses:
// every '?' the conversion makes out of something that was not one.
TEST(CountLostInWindows1252, CountsWhatTheConversionReplaces) {
  const struct {
    std::string utf8;
    std::uint64_t lost;
  } cases[] = {
      {"", 0},
      {"00000000000055\r\n? literal", 0},
      {"Gr\xC3\xA1"
       "fica \xE2\x82\xAC \xC5\xB8",
       0},  // all in Windows-1252
      {"\xE4\xB8\xAD|\xF0\x9F\x98\x80", 2},
      {"\xFF\xC3(\xE2\x82", 3},
      {"\xC0\xAF\xED\xA0\x80", 3},
      {"\xC2\x81", 0},  // an undefined byte: Windows keeps it as C1
      {"\xC2\x80", 1},  // U+0080 has no byte (0x80 is the euro sign)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountLostInWindows1252(c.utf8), c.lost) << c.utf8;
  }
  // An emoji at every place against the eight-byte steps over ASCII.
  const std::string list = SequenceText(0, 3);
  for (std::size_t at = 0; at <= list.size(); ++at) {
    std::string text = list;
    text.insert(at, "\xF0\x9F\x98\x80");
    text += "\xE2\x9C\x93";  // and a check mark at the very end
    EXPECT_EQ(CountLostInWindows1252(text), 2u) << at;
    const std::string saved = Utf8ToWindows1252(text);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '?'), 2) << at;
  }
}
