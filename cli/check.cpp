// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/check.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/labels/itf.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "core/platform/windows_api.h"
#define VANTREL_OPEN(path) OpenUtf8(path)
#define VANTREL_READ _read
#define VANTREL_CLOSE _close
#else
#include <fcntl.h>
#include <unistd.h>
#define VANTREL_OPEN(path) open(path, O_RDONLY | O_CLOEXEC)
#define VANTREL_READ read
#define VANTREL_CLOSE close
#endif

namespace vantrel::cli {

namespace {

#ifdef _WIN32
// Names arrive as UTF-8; the narrow _open would read them in the ANSI code
// page.
int OpenUtf8(const char* path) {
  return _wopen(WideFromUtf8(path).c_str(), _O_RDONLY | _O_BINARY);
}
#endif

constexpr int kInvalidLines = 1;
constexpr int kTrouble = 2;

// Large enough that the system calls vanish next to the checking.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Where the next byte of one kind lies in a block, searched for again only
// once the scan has passed it: finding the end of each line costs one pass
// over the block per kind of line end, however the lines are ended.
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

// Lines end as in the window's list: CR LF, LF or a lone CR. Whatever
// follows the last line end is a line only when it is not empty.
class FileChecker {
 public:
  FileChecker(const char* name, std::FILE* out, char* buffer)
      : name_(name), out_(out), buffer_(buffer) {}

  // Returns 0 when done, or the errno of a failed read.
  int Check(int fd) {
    for (;;) {
      const auto got =
          VANTREL_READ(fd, buffer_, static_cast<unsigned>(kBlockBytes));
      if (got < 0) {
        if (errno == EINTR) {
          continue;
        }
        return errno;
      }
      if (got == 0) {
        break;
      }
      Scan(buffer_, buffer_ + got);
    }
    if (inLine_) {
      // The last line, without its line end.
      ++line_;
      Report(partial_.Finish());
    }
    return 0;
  }

  bool AnyInvalid() const { return anyInvalid_; }

 private:
  void Report(const LineCheck& check) {
    if (!check.Valid()) {
      anyInvalid_ = true;
      std::fprintf(out_, "%s:%llu: %s\n", name_,
                   static_cast<unsigned long long>(line_),
                   LineProblemText(check).c_str());
    }
  }

  // Past the line end that starts at eol (a CR, or an LF); at the block's
  // end a CR may still find its LF at the start of the next block.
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

  void Scan(const char* p, const char* end) {
    if (std::exchange(afterCr_, false) && *p == '\n') {
      ++p;  // the second half of a CR LF split between two reads
    }
    NextByte lf('\n');
    NextByte cr('\r');
    if (inLine_) {
      p = FinishPartial(p, end, lf, cr);
    }
    while (p != end) {
      // Almost every line of a list is 14 digits and its line end, and
      // valid: those take no search and no loop. Anything else, a 13-digit
      // line with CR LF included, is left to the plain way below.
      if (end - p >= 15 && (p[14] == '\r' || p[14] == '\n') &&
          IsValidLine14(p)) {
        ++line_;
        p = PastLineEnd(p + 14, end);
        continue;
      }
      const char* eol = std::min(lf.From(p, end), cr.From(p, end));
      if (eol == end) {
        Feed(p, end);
        return;
      }
      ++line_;
      Report(CheckLine(std::string_view(p, static_cast<std::size_t>(eol - p))));
      p = PastLineEnd(eol, end);
    }
  }

  // The rest of a line begun in an earlier block.
  const char* FinishPartial(const char* p, const char* end, NextByte& lf,
                            NextByte& cr) {
    const char* eol = std::min(lf.From(p, end), cr.From(p, end));
    Feed(p, eol);
    if (eol == end) {
      return end;
    }
    ++line_;
    Report(partial_.Finish());
    inLine_ = false;
    return PastLineEnd(eol, end);
  }

  // Bytes with no line end after them yet.
  void Feed(const char* p, const char* end) {
    if (p == end) {
      return;
    }
    partial_.Feed(std::string_view(p, static_cast<std::size_t>(end - p)));
    inLine_ = true;
  }

  const char* name_;
  std::FILE* out_;
  char* buffer_;
  std::uint64_t line_ = 0;
  LineChecker partial_;
  bool inLine_ = false;
  // The last block ended in a CR, which ended its line.
  bool afterCr_ = false;
  bool anyInvalid_ = false;
};

}  // namespace

std::string LineProblemText(const LineCheck& check) {
  switch (check.problem) {
    case LineProblem::kNone:
      break;
    case LineProblem::kNonDigit:
      return "not a digit at position " + std::to_string(check.position);
    case LineProblem::kLength:
      if (check.length == 0) {
        return "empty line";
      }
      return std::to_string(check.length) + " digits, not 14";
    case LineProblem::kCheckDigit:
      return std::string("check digit ") + check.found + ", expected " +
             check.expected;
  }
  return "valid";
}

int RunCheck(const std::vector<std::string_view>& args, std::FILE* out,
             std::FILE* err) {
  std::vector<std::string> files;
  bool options = true;
  for (const std::string_view arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(err,
                   "vantrel-seq: unknown option '%s' after '--check'\n"
                   "Try 'vantrel-seq --help'.\n",
                   std::string(arg).c_str());
      return kTrouble;
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) {
    files.emplace_back("-");
  }

  const auto buffer = std::make_unique<char[]>(kBlockBytes);
  int status = 0;
  for (const std::string& file : files) {
    const bool standardInput = file == "-";
    int fd = 0;
    if (standardInput) {
#ifdef _WIN32
      _setmode(0, _O_BINARY);
#endif
    } else {
      fd = VANTREL_OPEN(file.c_str());
    }
    int error = fd < 0 ? errno : 0;
    FileChecker checker(file.c_str(), out, buffer.get());
    if (error == 0) {
      error = checker.Check(fd);
      if (!standardInput) {
        VANTREL_CLOSE(fd);
      }
    }
    if (error != 0) {
      std::fflush(out);  // keep the two streams in order on a terminal
      std::fprintf(err, "vantrel-seq: %s: %s\n", file.c_str(),
                   std::strerror(error));
      status = kTrouble;
    } else if (checker.AnyInvalid() && status == 0) {
      status = kInvalidLines;
    }
  }
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "vantrel-seq: cannot write the report: %s\n",
                 std::strerror(errno));
    return kTrouble;
  }
  return status;
}

}  // namespace vantrel::cli
