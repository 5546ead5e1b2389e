// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/text_decoder.h"

#include <algorithm>

namespace vantrel {

namespace {

// Picks a text's encoding from its first bytes, then turns what follows into UTF-8. Decode settles
// the form once; from then on UTF-8 passes straight through, while UTF-16 goes pair by pair
// through Unit, which joins surrogates, and Append, which encodes into out_. Bytes and surrogate
// halves cut off by a block's end wait in the members, so blocks must come in file order, with
// Finish last to settle them and reset the state.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr std::uint32_t kReplacement = 0xFFFD;

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// Whether text may still grow into a mark.
bool MarkStart(std::string_view text) {
  for (const std::string_view mark : {kUtf8Mark, kUtf16LeMark, kUtf16BeMark}) {
    if (text.size() < mark.size() && StartsWith(mark, text)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string_view TextDecoder::Decode(std::string_view bytes) {
  if (form_ == Form::kUndecided) {
    // Three bytes are enough for the longest mark. With EF BB held and BF 61 62 63 arriving, head_
    // becomes EF BB BF 61 62; the mark is cut off and 61 62 stay ahead of 63.
    const std::size_t taken = std::min(bytes.size(), std::size_t{3});
    head_.append(bytes.substr(0, taken));
    if (MarkStart(head_) && taken == bytes.size()) {
      return {};  // too few bytes yet to tell
    }
    std::size_t mark = 0;
    if (StartsWith(head_, kUtf8Mark)) {
      form_ = Form::kUtf8;
      mark = kUtf8Mark.size();
    } else if (StartsWith(head_, kUtf16LeMark)) {
      form_ = Form::kUtf16Le;
      mark = kUtf16LeMark.size();
    } else if (StartsWith(head_, kUtf16BeMark)) {
      form_ = Form::kUtf16Be;
      mark = kUtf16BeMark.size();
    } else {
      form_ = Form::kUtf8;
    }
    // The bytes of head_ past the mark come first, then the rest of bytes.
    std::string first = head_.substr(std::min(mark, head_.size()));
    head_.clear();
    first.append(bytes.substr(taken));
    if (form_ == Form::kUtf8) {
      out_ = std::move(first);
      return out_;
    }
    return DecodeUtf16(first);
  }
  if (form_ == Form::kUtf8) {
    // This is the caller's own memory, not out_, so the view lasts no longer than the block.
    return bytes;
  }
  return DecodeUtf16(bytes);
}

std::string_view TextDecoder::Finish() {
  out_.clear();
  if (form_ == Form::kUndecided) {
    out_ = head_;  // a file too short for a mark: its bytes as they are
  } else if (form_ != Form::kUtf8) {
    // A waiting high surrogate and an odd byte together give one U+FFFD, not two.
    if (high_ != 0 || haveOdd_) {
      Append(kReplacement);
    }
  }
  form_ = Form::kUndecided;
  head_.clear();
  haveOdd_ = false;
  high_ = 0;
  return out_;
}

std::string_view TextDecoder::DecodeUtf16(std::string_view bytes) {
  out_.clear();
  const bool little = form_ == Form::kUtf16Le;
  const auto unit = [little](unsigned char a, unsigned char b) {
    return static_cast<std::uint16_t>(little ? a | b << 8 : a << 8 | b);
  };
  std::size_t at = 0;
  // An empty block must leave the odd byte waiting.
  if (haveOdd_ && !bytes.empty()) {
    haveOdd_ = false;
    Unit(unit(odd_, static_cast<unsigned char>(bytes[0])));
    at = 1;
  }
  for (; at + 1 < bytes.size(); at += 2) {
    Unit(unit(static_cast<unsigned char>(bytes[at]),
              static_cast<unsigned char>(bytes[at + 1])));
  }
  if (at < bytes.size()) {
    haveOdd_ = true;
    odd_ = static_cast<unsigned char>(bytes[at]);
  }
  return out_;
}

void TextDecoder::Unit(std::uint16_t unit) {
  const bool high = unit >= 0xD800 && unit <= 0xDBFF;
  const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  if (high_ != 0) {
    const std::uint16_t pending = high_;
    high_ = 0;
    if (low) {
      // In hex, D83D then DE00 gives 10000 + F400 + 200 = 1F600.
      Append(0x10000 + ((std::uint32_t{pending} - 0xD800) << 10) +
             (std::uint32_t{unit} - 0xDC00));
      return;
    }
    // The waiting half found no partner; the current unit is still judged below and may itself
    // start a pair.
    Append(kReplacement);
  }
  if (high) {
    high_ = unit;
  } else if (low) {
    Append(kReplacement);
  } else {
    Append(unit);
  }
}

void TextDecoder::Append(std::uint32_t c) {
  const auto byte = [this](std::uint32_t b) {
    out_.push_back(static_cast<char>(static_cast<unsigned char>(b)));
  };
  // U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | c >> 6);
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | c >> 18);
    byte(0x80 | (c >> 12 & 0x3F));
    byte(0x80 | (c >> 6 & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

}  // namespace vantrel
