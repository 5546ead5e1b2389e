// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/sequence/sequence_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "core/platform/safe_file_writer.h"
#include "core/sequence/sequence.h"

namespace vantrel {

namespace {

// Windows-1252 bytes 0x80..0x9F and the characters they stand for. The five
// bytes Windows leaves undefined map to the C1 control of the same number,
// as Windows itself converts them.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// ASCII and 0xA0..0xFF have the same number in both sets. The rest is searched in the table, whose
// index is the byte's offset from 0x80: U+20AC at index 0 becomes 0x80.
char ToWindows1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    return static_cast<char>(cp);
  }
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == cp) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

// Decodes the UTF-8 character at utf8[i] and returns its Windows-1252 byte
// ('?' when it has none or is malformed, then `lost` is set); i moves past
// it.
char NextWindows1252(std::string_view utf8, std::size_t& i, bool& lost) {
  // Needs i < utf8.size(); both callers check it in their loops.
  const auto lead = static_cast<unsigned char>(utf8[i]);
  lost = false;
  if (lead < 0x80) {
    ++i;
    return static_cast<char>(lead);
  }
  // A length left at 0 marks a byte that can't start a character: a stray continuation byte, 0xC0
  // or 0xC1 (always overlong), or anything above 0xF4.
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  }
  // Counts the lead and the continuation bytes accepted so far. A byte that breaks the sequence is
  // not counted, so it is decoded afresh on the next call: E2 41 gives '?' and then 'A'.
  std::size_t used = 1;
  bool valid = length != 0;
  while (valid && used < length) {
    if (i + used >= utf8.size()) {
      valid = false;
      break;
    }
    const auto next = static_cast<unsigned char>(utf8[i + used]);
    if ((next & 0xC0) != 0x80) {
      valid = false;
      break;
    }
    cp = (cp << 6) | (next & 0x3F);
    ++used;
  }
  // Refuses overlong forms, surrogates and values past Unicode's end: E0 80 80 decodes to 0, below
  // the three-byte minimum of 0x800.
  if (valid &&
      (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
    valid = false;
  }
  i += used;
  const char byte = valid ? ToWindows1252(cp) : '?';
  // A genuine '?' is ASCII and has returned above with lost false, so a '?' here is always a
  // replacement.
  lost = byte == '?';
  return byte;
}

}  // namespace

std::string Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  // Each character takes at least one byte and yields exactly one, so the output never outgrows
  // this.
  out.reserve(utf8.size());
  std::size_t i = 0;
  bool lost = false;
  while (i < utf8.size()) {
    out.push_back(NextWindows1252(utf8, i, lost));
  }
  return out;
}

std::uint64_t CountLostInWindows1252(std::string_view utf8) {
  std::uint64_t count = 0;
  std::size_t i = 0;
  bool lost = false;
  while (i < utf8.size()) {
    // A whole list of digits is ASCII: skip it a word at a time.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::uint64_t word = 0;
    // memcpy allows any alignment. The skip stops before a word with a high bit set or when fewer
    // than eight bytes remain; the decoder below then takes one character before the skip is tried
    // again.
    while (i + sizeof word <= utf8.size() &&
           (std::memcpy(&word, utf8.data() + i, sizeof word),
            (word & kHighBits) == 0)) {
      i += sizeof word;
    }
    // The skip may have used up the text, and NextWindows1252 must not be called at its end.
    if (i == utf8.size()) {
      break;
    }
    NextWindows1252(utf8, i, lost);
    count += lost ? 1 : 0;
  }
  return count;
}

void WriteSequenceFile(const std::string& path, std::string_view utf8Text) {
  const bool ascii = std::all_of(utf8Text.begin(), utf8Text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
  // Declared outside the if because bytes may view it until the write is done.
  std::string converted;
  std::string_view bytes = utf8Text;
  if (!ascii) {
    converted = Utf8ToWindows1252(utf8Text);
    bytes = converted;
  }
  SafeFileWriter writer(path);
  writer.Write(bytes);
  // Reached only when Write did not throw.
  writer.Commit();
}

bool WriteSequenceRange(SafeFileWriter& writer, std::int32_t first,
                        std::int32_t last, const WriteProgress& progress) {
  const std::uint64_t total = SequenceCount(first, last);
  std::uint64_t written = 0;
  // The first report comes before any line, so a stop here writes nothing. Without a progress
  // function the run always goes to its end.
  bool going = !progress || progress(0, total);
  if (going) {
    GenerateSequence(
        first, last,
        [&](std::string_view block) {
          writer.Write(block);
          // Blocks hold whole lines, so the division is exact.
          written += block.size() / kLineBytes;
          going = !progress || progress(written, total);
          return going;
        },
        kBlockLines);
  }
  // The last answer counts even after the final block: a false there returns false with all lines
  // written.
  return going;
}

}  // namespace vantrel
