// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/check.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "cli/console_text.h"
#include "cli/exit_status.h"
#include "core/platform/text_blocks.h"
#include "core/platform/write_all.h"
#include "core/sequence/line_check.h"
#include "core/sequence/line_splitter.h"

namespace vantrel::cli {

namespace {

// Reports every line that is not a sequence line, the lines as
// LineSplitter finds them.
class FileChecker {
 public:
  FileChecker(const char* name, std::FILE* out) : name_(name), out_(out) {}

  // Returns 0 when done, or the errno of a failed open or read. A failed
  // write of the report ends the reading too: see WriteError.
  int Check(const std::string& path) {
    LineSplitter splitter;
    bool going = true;
    const int error = ReadTextBlocks(path, [&](std::string_view text) {
      going = splitter.Feed(text, *this);
      return going;
    });
    if (error == 0 && going) {
      splitter.Finish(*this);
    }
    return error;
  }

  bool AnyInvalid() const { return anyInvalid_; }
  // The errno of the report's first failed write, or 0.
  int WriteError() const { return writeError_; }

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
    return writeError_ == 0;
  }

 private:
  void Report(const LineCheck& check) {
    if (!check.Valid()) {
      anyInvalid_ = true;
      if (Printf(out_, "%s:%llu: %s\n", name_,
                 static_cast<unsigned long long>(line_),
                 LineProblemText(check).c_str()) < 0 &&
          writeError_ == 0) {
        writeError_ = vantrel::CStreamReaderGone(out_) ? EPIPE
                      : errno != 0                     ? errno
                                                       : EIO;
      }
    }
  }

  const char* name_;
  std::FILE* out_;
  std::uint64_t line_ = 0;
  LineChecker partial_;
  bool inLine_ = false;  // partial_ holds the start of the current line
  bool anyInvalid_ = false;
  int writeError_ = 0;
};

}  // namespace

std::string LineProblemText(const LineCheck& check) {
  switch (check.problem) {
    case LineProblem::kNone:
      break;
    case LineProblem::kNonDigit:
      return "não é dígito na posição " + std::to_string(check.position);
    case LineProblem::kLength:
      if (check.length == 0) {
        return "linha vazia";
      }
      return std::to_string(check.length) + " dígitos, não 14";
    case LineProblem::kCheckDigit:
      return std::string("dígito verificador ") + check.found + ", esperado " +
             check.expected;
  }
  return "válida";
}

int RunCheck(const std::vector<std::string>& names, std::FILE* out,
             std::FILE* err) {
  std::vector<std::string> files = names;
  if (files.empty()) {
    files.emplace_back("-");
  }

  int status = 0;
  int writeError = 0;
  for (const std::string& file : files) {
    if (writeError != 0) {
      break;  // no one to tell about the other files
    }
    FileChecker checker(file.c_str(), out);
    const int error = checker.Check(file);
    writeError = checker.WriteError();
    if (error != 0) {
      std::fflush(out);  // keep the two streams in order on a terminal
      Printf(err, "vantrel-seq: %s: %s\n", file.c_str(), std::strerror(error));
      status = kExitRefused;
    } else if (checker.AnyInvalid() && status == 0) {
      status = kExitNotClean;
    }
  }
  // A failed flush inside an earlier fprintf leaves only the stream's error
  // flag, with no failure returned to the caller.
  if (writeError == 0 && (std::fflush(out) != 0 || std::ferror(out))) {
    writeError = vantrel::CStreamReaderGone(out) ? EPIPE
                 : errno != 0                    ? errno
                                                 : EIO;
  }
  if (writeError == EPIPE) {
    // The reader had enough (`| head`): the quiet end of a filter.
    return 0;
  }
  if (writeError != 0 || std::ferror(out)) {
    Printf(err, "vantrel-seq: não foi possível escrever o relatório: %s\n",
           std::strerror(writeError != 0 ? writeError : EIO));
    return kExitRefused;
  }
  return status;
}

}  // namespace vantrel::cli
