// SPDX-License-Identifier: GPL-3.0-or-later
// A scanner's log as lines, as it streams in a block at a time: the core's
// line splitter finds them (line_splitter.h), and every line is judged
// whole, whatever its length and wherever the blocks end.
//
// A line is handed over as a view into the block where it can be (nearly
// every line). A line that spans blocks is kept as it comes: its blanks
// (spaces, tabs) in front dropped unless the fields of the line count,
// then at most kKeptBytes; past those only whether anything but blanks
// followed, and the verdict on the whole line, so that a log with no line
// end at all costs no more memory than a short one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/sequence/line_check.h"
#include "core/sequence/line_splitter.h"

namespace vantrel {

inline bool IsLogBlank(char c) { return c == ' ' || c == '\t'; }

struct LogLine {
  // The line: all of it, or what was kept of it.
  std::string_view text;
  // Something other than blanks followed `text`: the line is longer than
  // anything a log holds.
  bool cut = false;
  // Of a cut line: CheckLine's verdict on the whole line without the blanks
  // around it, and the line's length from its start to its last non-blank.
  LineCheck whole;
  std::uint64_t length = 0;
};

class LogLines {
 public:
  // Far more than a code, or a line of fields around one, can take.
  static constexpr std::size_t kKeptBytes = 1024;

  // keepLeadingBlanks: a line's blanks in front are part of what is kept,
  // as a tab there ends an empty first field.
  explicit LogLines(bool keepLeadingBlanks = false)
      : keepLeadingBlanks_(keepLeadingBlanks) {}

  // onLine(const LogLine&) for each line ended in this block.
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

    void Part(std::string_view bytes) {
      lines.Keep(bytes);
      lines.spanning_ = true;
    }
    bool Line(std::string_view rest) {
      if (!lines.spanning_) {
        onLine(LogLine{rest, false, {}, 0});
      } else {
        lines.Keep(rest);
        onLine(lines.Kept());
        lines.Reset();
      }
      return true;
    }
  };

  void Keep(std::string_view bytes) {
    for (const char c : bytes) {
      if (leading_ && IsLogBlank(c)) {
        ++lead_;
        if (keepLeadingBlanks_) {
          KeepByte(c);
        }
        continue;
      }
      leading_ = false;
      ++content_;
      if (!IsLogBlank(c)) {
        contentEnd_ = content_;
      }
      if ((c < '0' || c > '9') && firstNonDigit_ == 0) {
        firstNonDigit_ = content_;
      }
      KeepByte(c);
    }
  }
  void KeepByte(char c) {
    if (kept_.size() < kKeptBytes) {
      kept_.push_back(c);
    } else if (!IsLogBlank(c)) {
      cut_ = true;
    }
  }
  LogLine Kept() const {
    LogLine line{kept_, cut_, {}, lead_ + contentEnd_};
    if (cut_) {
      line.whole.length = contentEnd_;
      if (firstNonDigit_ != 0 && firstNonDigit_ <= contentEnd_) {
        line.whole.problem = LineProblem::kNonDigit;
        line.whole.position = firstNonDigit_;
      } else {
        // Past kKeptBytes, far from the 14 digits of a code.
        line.whole.problem = LineProblem::kLength;
      }
    }
    return line;
  }
  void Reset() {
    kept_.clear();
    spanning_ = false;
    leading_ = true;
    cut_ = false;
    lead_ = 0;
    content_ = 0;
    contentEnd_ = 0;
    firstNonDigit_ = 0;
  }

  bool keepLeadingBlanks_;
  LineSplitter splitter_;
  std::string kept_;
  bool spanning_ = false;  // the current line began in an earlier block
  bool leading_ = true;    // only blanks of the current line so far
  bool cut_ = false;
  // Blanks in front of the current line; its bytes from its first
  // non-blank; up to its last non-blank so far; the first that is not a
  // digit (from 1; 0: none).
  std::uint64_t lead_ = 0;
  std::uint64_t content_ = 0;
  std::uint64_t contentEnd_ = 0;
  std::uint64_t firstNonDigit_ = 0;
};

}  // namespace vantrel
