// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/check.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/platform/open_file.h"
#include "core/sequence/line_check.h"
#include "core/sequence/line_splitter.h"

namespace vantrel::cli {

namespace {

constexpr int kInvalidLines = 1;
constexpr int kTrouble = 2;

// Large enough that the system calls vanish next to the checking.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Reports every line that is not a sequence line, the lines as
// LineSplitter finds them.
class FileChecker {
 public:
  FileChecker(const char* name, std::FILE* out, char* buffer)
      : name_(name), out_(out), buffer_(buffer) {}

  // Returns 0 when done, or the errno of a failed read.
  int Check(std::FILE* file) {
    LineSplitter splitter;
    for (;;) {
      const std::size_t got = std::fread(buffer_, 1, kBlockBytes, file);
      splitter.Feed(std::string_view(buffer_, got), *this);
      if (got < kBlockBytes) {
        if (std::ferror(file)) {
          if (errno == EINTR) {
            std::clearerr(file);
            continue;
          }
          return errno != 0 ? errno : EIO;
        }
        break;
      }
    }
    splitter.Finish(*this);
    return 0;
  }

  bool AnyInvalid() const { return anyInvalid_; }

  // The splitter's handler: a line is checked whole when it lies in one
  // block, piece by piece when it does not.
  void Part(std::string_view bytes) {
    partial_.Feed(bytes);
    inLine_ = true;
  }
  bool Line(std::string_view rest) {
    ++line_;
    if (inLine_) {
      inLine_ = false;
      partial_.Feed(rest);
      Report(partial_.Finish());
    } else if (!IsSequenceLine(rest)) {
      // Almost every line of a list is valid: only the others take the
      // slower check that says why.
      Report(CheckLine(rest));
    }
    return true;
  }

 private:
  void Report(const LineCheck& check) {
    if (!check.Valid()) {
      anyInvalid_ = true;
      std::fprintf(out_, "%s:%llu: %s\n", name_,
                   static_cast<unsigned long long>(line_),
                   LineProblemText(check).c_str());
    }
  }

  const char* name_;
  std::FILE* out_;
  char* buffer_;
  std::uint64_t line_ = 0;
  LineChecker partial_;
  bool inLine_ = false;  // partial_ holds the start of the current line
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
    errno = 0;
    std::FILE* in =
        standardInput ? BinaryStandardInput() : OpenForReading(file);
    int error = in == nullptr ? (errno != 0 ? errno : EIO) : 0;
    FileChecker checker(file.c_str(), out, buffer.get());
    if (error == 0) {
      error = checker.Check(in);
      if (!standardInput) {
        std::fclose(in);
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
