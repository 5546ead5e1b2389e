// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/text_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vantrel::TextDecoder;

namespace {

// bytes fed in the pieces that `ends` cut them into, as UTF-8.
std::string Decoded(const std::string& bytes,
                    const std::vector<std::size_t>& ends) {
  TextDecoder decoder;
  std::string text;
  std::size_t at = 0;
  for (const std::size_t end : ends) {
    text += decoder.Decode(std::string_view(bytes).substr(at, end - at));
    at = end;
  }
  text += decoder.Decode(std::string_view(bytes).substr(at));
  text += decoder.Finish();
  return text;
}

std::string Utf16Le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

std::string Utf16Be(const std::u16string& text) {
  std::string bytes = "\xFE\xFF";
  for (const char16_t c : text) {
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c & 0xFF);
  }
  return bytes;
}

}  // namespace

// Every case whole, cut in two at every offset, in three at every pair of
// offsets, and a byte at a time: the mark, a UTF-16 unit and a surrogate
// pair all fall across the cuts somewhere.
TEST(TextDecoder, TheSameTextWhereverTheBlocksEnd) {
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain bytes pass as they are", "12\r\n\xE7\xFF", "12\r\n\xE7\xFF"},
      {"empty", "", ""},
      {"a UTF-8 mark is dropped",
       "\xEF\xBB\xBF"
       "12\n",
       "12\n"},
      {"only a UTF-8 mark", "\xEF\xBB\xBF", ""},
      {"the start of a mark, and no more, is text", "\xEF\xBB", "\xEF\xBB"},
      {"a mark further on is text", "1\xEF\xBB\xBF", "1\xEF\xBB\xBF"},
      {"not quite a mark",
       "\xEF\xBB"
       "A",
       "\xEF\xBB"
       "A"},
      {"UTF-16LE, as Notepad's Unicode", Utf16Le(u"00000000000013\r\nç"),
       "00000000000013\r\n\xC3\xA7"},
      {"UTF-16BE", Utf16Be(u"12\r\n€"), "12\r\n\xE2\x82\xAC"},
      {"a surrogate pair", Utf16Le(u"a\U0001F4E6b"),
       "a\xF0\x9F\x93\xA6"
       "b"},
      {"a lone high surrogate",
       Utf16Le(u"a\xD83D"
               "b"),
       "a\xEF\xBF\xBD"
       "b"},
      {"a lone low surrogate", Utf16Le(u"a\xDCA6"), "a\xEF\xBF\xBD"},
      {"a high surrogate at the end", Utf16Le(u"a\xD83D"), "a\xEF\xBF\xBD"},
      {"an odd byte at the end", Utf16Le(u"ab") + "c", "ab\xEF\xBF\xBD"},
      {"only a UTF-16 mark", "\xFF\xFE", ""},
      {"a NUL in UTF-16",
       Utf16Le(std::u16string(u"1\0"
                              "2",
                              3)),
       std::string("1\0"
                   "2",
                   3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t n = c.bytes.size();
    EXPECT_EQ(Decoded(c.bytes, {}), c.text);
    for (std::size_t i = 0; i <= n; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Decoded(c.bytes, {i}), c.text);
      for (std::size_t j = i; j <= n; ++j) {
        EXPECT_EQ(Decoded(c.bytes, {i, j}), c.text);
      }
    }
    std::vector<std::size_t> bytewise;
    for (std::size_t i = 1; i < n; ++i) {
      bytewise.push_back(i);
    }
    EXPECT_EQ(Decoded(c.bytes, bytewise), c.text);
  }
}

TEST(TextDecoder, FinishMakesItReadyForTheNextFile) {
  TextDecoder decoder;
  EXPECT_EQ(decoder.Decode(Utf16Le(u"a")), "a");
  EXPECT_EQ(decoder.Finish(), "");
  // The next file has no mark, and is bytes again.
  EXPECT_EQ(decoder.Decode("b\xFF\xFE"), "b\xFF\xFE");
  EXPECT_EQ(decoder.Finish(), "");
}
