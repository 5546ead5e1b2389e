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

// Where the lines of a log end. Its handler has two members:
//   void Part(std::string_view bytes)  bytes of a line whose end is not in
//                                      this block (never empty);
//   bool Line(std::string_view rest)   a line ended: rest is what Part did
//                                      not give. False stops.
class LogSplitter {
 public:
  template <class Handler>
  bool Feed(std::string_view block, Handler& handler) {
    const char* p = block.data();
    const char* const end = p + block.size();
    if (p == end) {
      return true;
    }
    if (std::exchange(afterCr_, false) && *p == '\n') {
      ++p;  // the second half of a CR LF cut between two blocks
    }
    NextByte lf('\n');
    NextByte cr('\r');
    while (p != end) {
      // Nearly every line of a log is a code of 14 digits: its line end
      // needs no search.
      const char* eol = !inLine_ && end - p > 14 &&
                                (p[14] == '\r' || p[14] == '\n') &&
                                FourteenDigits(p)
                            ? p + 14
                            : std::min(lf.From(p, end), cr.From(p, end));
      if (eol == end) {
        handler.Part(std::string_view(p, static_cast<std::size_t>(end - p)));
        inLine_ = true;
        return true;
      }
      inLine_ = false;
      if (!handler.Line(
              std::string_view(p, static_cast<std::size_t>(eol - p)))) {
        return false;
      }
      p = eol + 1;
      if (*eol == '\r') {
        if (p == end) {
          afterCr_ = true;
        } else if (*p == '\n') {
          ++p;
        }
      }
    }
    return true;
  }

  // The end of the log: a last line without its end is a line. Leaves the
  // splitter ready for another log.
  template <class Handler>
  bool Finish(Handler& handler) {
    const bool last = inLine_;
    *this = LogSplitter();
    return !last || handler.Line(std::string_view());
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

  bool inLine_ = false;   // Part has bytes of a line not yet ended
  bool afterCr_ = false;  // the last block ended in a CR
};

// The lines of a log, each as a view: the line itself where it lies in one
// block, or its start kept from several.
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
    Keeper<OnLine> keeper{*this, onLine};
    splitter_.Feed(block, keeper);
  }

  // The end of the log: the last line, when it has no line end.
  template <typename OnLine>
  void Finish(OnLine&& onLine) {
    Keeper<OnLine> keeper{*this, onLine};
    splitter_.Finish(keeper);
  }

 private:
  template <typename OnLine>
  struct Keeper {
    LogLines& lines;
    OnLine& onLine;

    void Part(std::string_view bytes) { lines.Keep(bytes); }
    bool Line(std::string_view rest) {
      if (lines.keptLength_ == 0) {
        onLine(rest, std::uint64_t{rest.size()});
      } else {
        lines.Keep(rest);
        onLine(std::string_view(lines.kept_),
               std::exchange(lines.keptLength_, 0));
        lines.kept_.clear();
      }
      return true;
    }
  };

  void Keep(std::string_view bytes) {
    if (kept_.size() < kKeptBytes) {
      kept_.append(bytes.substr(0, kKeptBytes - kept_.size()));
    }
    keptLength_ += bytes.size();
  }

  LogSplitter splitter_;
  std::string kept_;
  std::uint64_t keptLength_ = 0;
};

}  // namespace vantrel
