// SPDX-License-Identifier: GPL-3.0-or-later
// Splits a scanner's log into lines as it streams in, a block at a time.
// Lines end in CR LF, LF or a lone CR, as the window's list splits them; a
// CR LF may be cut between two blocks. What follows the last line end is a
// line only when it is not empty.
//
// A line is handed over as a view into the block where it can be (nearly
// every line), and otherwise as the start of the line kept from earlier
// blocks: at most kKeptBytes of it, with its full length, so that a log
// with no line end at all costs no more memory than a short one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace vantrel {

class LogLines {
 public:
  // Far more than any code; enough of a longer line to tell why it is not
  // one.
  static constexpr std::size_t kKeptBytes = 256;

  // onLine(std::string_view line, std::uint64_t fullLength) for each line
  // ended in this block; fullLength exceeds line.size() only for a line cut
  // to kKeptBytes.
  template <typename OnLine>
  void Feed(std::string_view block, OnLine&& onLine) {
    const char* p = block.data();
    const char* const end = p + block.size();
    if (p == end) {
      return;
    }
    if (std::exchange(afterCr_, false) && *p == '\n') {
      ++p;  // the second half of a CR LF cut between two blocks
    }
    NextByte lf('\n');
    NextByte cr('\r');
    while (p != end) {
      // Nearly every line of a log is a code of 14 digits: its line end
      // needs no search.
      if (keptLength_ == 0 && end - p > 14 &&
          (p[14] == '\r' || p[14] == '\n') && FourteenDigits(p)) {
        onLine(std::string_view(p, 14), std::uint64_t{14});
        p = PastLineEnd(p + 14, end);
        continue;
      }
      const char* eol = std::min(lf.From(p, end), cr.From(p, end));
      if (eol == end) {
        Keep(p, end);
        return;
      }
      if (keptLength_ != 0) {
        Keep(p, eol);
        onLine(KeptLine(), std::exchange(keptLength_, 0));
        kept_.clear();
      } else {
        onLine(std::string_view(p, static_cast<std::size_t>(eol - p)),
               static_cast<std::uint64_t>(eol - p));
      }
      p = PastLineEnd(eol, end);
    }
  }

  // The end of the log: the last line, when it has no line end.
  template <typename OnLine>
  void Finish(OnLine&& onLine) {
    afterCr_ = false;
    if (keptLength_ != 0) {
      onLine(KeptLine(), std::exchange(keptLength_, 0));
      kept_.clear();
    }
  }

 private:
  // Whether the 14 bytes at p are all digits, so that none is a line end.
  static bool FourteenDigits(const char* p) {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    std::memcpy(&lo, p, 8);
    std::memcpy(&hi, p + 6, 8);
    // A byte is a digit when its high nibble is 3 and adding 6 keeps it so.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0xF0 * kOnes;
    const auto digits = [](std::uint64_t w) {
      return (w & kHigh) == 0x30 * kOnes &&
             ((w + 6 * kOnes) & kHigh) == 0x30 * kOnes;
    };
    return digits(lo) && digits(hi);
  }

  // Where the next byte of one kind lies, searched for again only once the
  // scan has passed it: one pass over the block per kind of line end.
  class NextByte {
   public:
    explicit NextByte(char byte) : byte_(byte) {}
    const char* From(const char* p, const char* end) {
      if (at_ == nullptr || at_ < p) {
        at_ = static_cast<const char*>(
            std::memchr(p, byte_, static_cast<std::size_t>(end - p)));
        if (at_ == nullptr) {
          at_ = end;
        }
      }
      return at_;
    }

   private:
    char byte_;
    const char* at_ = nullptr;
  };

  const char* PastLineEnd(const char* eol, const char* end) {
    if (*eol == '\r') {
      if (eol + 1 == end) {
        afterCr_ = true;
        return end;
      }
      if (eol[1] == '\n') {
        return eol + 2;
      }
    }
    return eol + 1;
  }

  void Keep(const char* p, const char* end) {
    const auto n = static_cast<std::size_t>(end - p);
    if (kept_.size() < kKeptBytes) {
      kept_.append(p, std::min(n, kKeptBytes - kept_.size()));
    }
    keptLength_ += n;
  }

  std::string_view KeptLine() const { return kept_; }

  std::string kept_;
  std::uint64_t keptLength_ = 0;
  bool afterCr_ = false;
};

}  // namespace vantrel
