// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/list_file.h"

#include <algorithm>
#include <cstring>

#include "core/platform/text_blocks.h"
#include "core/sequence/line_splitter.h"

namespace vantrel::cli {

namespace {

// The splitter's handler: checks each line, keeping the digits of one that
// may be valid until its end.
class Lines {
 public:
  explicit Lines(const ListLineHandler& handler) : handler_(handler) {}

  void Part(std::string_view bytes) {
    Keep(bytes);
    checker_.Feed(bytes);
  }
  bool Line(std::string_view rest) {
    Keep(rest);
    checker_.Feed(rest);
    const LineCheck check = checker_.Finish();
    const std::string_view digits =
        check.Valid() ? std::string_view(digits_, kept_) : std::string_view();
    kept_ = 0;
    return handler_(++line_, check, digits);
  }

 private:
  void Keep(std::string_view bytes) {
    const std::size_t n = std::min(bytes.size(), sizeof digits_ - kept_);
    if (n == 0) {
      return;  // an empty piece may have no data pointer at all
    }
    std::memcpy(digits_ + kept_, bytes.data(), n);
    kept_ += n;
  }

  const ListLineHandler& handler_;
  LineChecker checker_;
  char digits_[14] = {};
  std::size_t kept_ = 0;
  std::uint64_t line_ = 0;
};

}  // namespace

int ReadListLines(const std::string& path, const ListLineHandler& handler) {
  Lines lines(handler);
  LineSplitter splitter;
  bool going = true;
  const int error = ReadTextBlocks(path, [&](std::string_view text) {
    going = splitter.Feed(text, lines);
    return going;
  });
  if (error == 0 && going) {
    splitter.Finish(lines);
  }
  return error;
}

}  // namespace vantrel::cli
