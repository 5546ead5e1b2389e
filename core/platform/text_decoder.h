// SPDX-License-Identifier: GPL-3.0-or-later
// A text file's bytes as UTF-8, as they stream in: a UTF-8 byte order mark
// is dropped, and text in UTF-16 (little or big endian) with its mark, as
// Windows' Notepad saves "Unicode", is turned into UTF-8. Anything else
// passes as it is. A block may end anywhere, also inside the mark, inside a
// UTF-16 unit or between the two halves of a surrogate pair.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

class TextDecoder {
 public:
  // The UTF-8 text of the next bytes of the file; valid until the next
  // call. May be empty (bytes held back until the next block says what
  // they are).
  std::string_view Decode(std::string_view bytes);
  // The end of the file: what was held back. Leaves the decoder ready for
  // another file.
  std::string_view Finish();

 private:
  enum class Form { kUndecided, kUtf8, kUtf16Le, kUtf16Be };

  std::string_view DecodeUtf16(std::string_view bytes);
  void Unit(std::uint16_t unit);
  void Append(std::uint32_t codePoint);

  Form form_ = Form::kUndecided;
  std::string head_;  // the first bytes while they may still be a mark
  std::string out_;
  bool haveOdd_ = false;  // one byte of a UTF-16 unit, the other to come
  unsigned char odd_ = 0;
  std::uint16_t high_ = 0;  // a high surrogate waiting for its low half
};

}  // namespace vantrel
