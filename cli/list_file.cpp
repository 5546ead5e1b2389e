// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/list_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "core/platform/windows_api.h"
#endif

namespace vantrel::cli {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

std::FILE* OpenForReading(const std::string& path) {
#ifdef _WIN32
  // Names arrive as UTF-8; the narrow fopen would read them in the ANSI
  // code page.
  return _wfopen(WideFromUtf8(path).c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

class Lines {
 public:
  explicit Lines(const ListLineHandler& handler) : handler_(handler) {}

  // False once the handler asked to stop.
  bool Scan(const char* p, const char* end) {
    for (; p != end; ++p) {
      const char c = *p;
      if (c == '\n' && afterCr_) {
        afterCr_ = false;  // the second half of CR LF
        continue;
      }
      afterCr_ = c == '\r';
      if (c == '\n' || c == '\r') {
        if (!EndLine()) {
          return false;
        }
        continue;
      }
      if (kept_ < sizeof digits_) {
        digits_[kept_++] = c;
      }
      checker_.Feed(c);
      inLine_ = true;
    }
    return true;
  }

  bool Finish() { return !inLine_ || EndLine(); }

 private:
  bool EndLine() {
    const LineCheck check = checker_.Finish();
    const std::string_view digits =
        check.Valid() ? std::string_view(digits_, kept_) : std::string_view();
    kept_ = 0;
    inLine_ = false;
    return handler_(++line_, check, digits);
  }

  const ListLineHandler& handler_;
  LineChecker checker_;
  char digits_[14] = {};
  std::size_t kept_ = 0;
  std::uint64_t line_ = 0;
  bool inLine_ = false;
  bool afterCr_ = false;
};

}  // namespace

int ReadListLines(const std::string& path, const ListLineHandler& handler) {
  const bool standardInput = path == "-";
  std::FILE* file = standardInput ? stdin : OpenForReading(path);
  if (file == nullptr) {
    return errno != 0 ? errno : EIO;
  }
#ifdef _WIN32
  if (standardInput) {
    _setmode(_fileno(stdin), _O_BINARY);
  }
#endif
  const auto buffer = std::make_unique<char[]>(kBlockBytes);
  Lines lines(handler);
  int error = 0;
  bool going = true;
  while (going) {
    const std::size_t got = std::fread(buffer.get(), 1, kBlockBytes, file);
    if (got > 0) {
      going = lines.Scan(buffer.get(), buffer.get() + got);
    }
    if (got < kBlockBytes) {
      if (std::ferror(file)) {
        error = errno != 0 ? errno : EIO;
      } else if (going) {
        lines.Finish();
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
