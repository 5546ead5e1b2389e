// SPDX-License-Identifier: GPL-3.0-or-later
// A scanner's log as lines, as it streams in a block at a time: the core's
// line splitter finds them (line_splitter.h).
//
// A line is handed over as a view into the block where it can be (nearly
// every line), and otherwise as the start of the line kept from earlier
// blocks: at most kKeptBytes of it, with its full length, so that a log
// with no line end at all costs no more memory than a short one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/sequence/line_splitter.h"

namespace vantrel {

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

  LineSplitter splitter_;
  std::string kept_;
  std::uint64_t keptLength_ = 0;
};

}  // namespace vantrel
