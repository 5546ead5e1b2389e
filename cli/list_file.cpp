// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/list_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/platform/open_file.h"
#include "core/sequence/line_splitter.h"

namespace vantrel::cli {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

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
  const bool standardInput = path == "-";
  errno = 0;
  std::FILE* file =
      standardInput ? BinaryStandardInput() : OpenForReading(path);
  if (file == nullptr) {
    return errno != 0 ? errno : EIO;
  }
  const auto buffer = std::make_unique<char[]>(kBlockBytes);
  Lines lines(handler);
  LineSplitter splitter;
  int error = 0;
  bool going = true;
  while (going) {
    const std::size_t got = std::fread(buffer.get(), 1, kBlockBytes, file);
    going = splitter.Feed(std::string_view(buffer.get(), got), lines);
    if (got < kBlockBytes) {
      if (std::ferror(file)) {
        error = errno != 0 ? errno : EIO;
      } else if (going) {
        splitter.Finish(lines);
      }
      break;
    }
  }
  if (!standardInput) {
    std::fclose(file);
  }
  return error;
}

}  // namespace vantrel::cli
