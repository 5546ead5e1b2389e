// SPDX-License-Identifier: GPL-3.0-or-later
// What the core's and the command-line tool's tests share: a scratch folder
// per test, whole-file reads and writes, the system's own error texts, and
// running a program without a shell in between, on POSIX and on Windows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantrel::test {

// A new empty folder under the system's temporary folder, removed with
// everything in it (read-only entries included) when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // A name inside the folder, as UTF-8 text with the system's separators.
  std::string File(const std::string& name) const;
  // The names in the folder: a failed or cancelled save must leave no
  // temporary file behind.
  std::set<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// The file's bytes, or "(missing)" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A path from UTF-8 text and back, the same on every system.
std::filesystem::path FromUtf8(const std::string& text);
std::string ToUtf8(const std::filesystem::path& path);

// The system's description of an error code (errno on POSIX, a Windows
// error code on Windows) as UTF-8, without trailing periods and spaces: the
// words a "Cannot create file" message must end with.
std::string SystemText(unsigned long code);

// True when text is well-formed UTF-8.
bool IsUtf8(const std::string& text);

// Text with every CR dropped: messages and help go through the C runtime's
// text streams, which end lines with CR LF on Windows; the sequence itself
// never does that.
std::string WithoutCarriageReturns(const std::string& text);

struct ProcessResult {
  int exitCode = -1;  // 128 + the signal when a signal ended it
  std::string out;    // standard output as far as it was read
  std::string err;
};

struct ProcessOptions {
  std::filesystem::path workingFolder;  // empty: the test's own
  // Standard output goes to this file instead of a pipe the test reads.
  std::filesystem::path outputFile;
  // Standard input comes from this file instead of the test's own.
  std::filesystem::path inputFile;
  // The test reads this many bytes of standard output and then closes its
  // end of the pipe, like `| head -c N`.
  std::optional<std::size_t> readOnly;
  // "NAME=VALUE" over the test's own environment (POSIX systems only).
  std::vector<std::string> environment;
};

// Runs program with args (UTF-8) and waits for it to end.
ProcessResult RunProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// Why a file cannot be created, whatever the system's code for it.
enum class CreateFailure { kNoSuchFolder, kIsAFolder };

// The error box's text for a file that cannot be created, as this system
// words it: its own path separators and its own description of the cause.
std::string CannotCreateText(const std::string& path, CreateFailure cause);

}  // namespace vantrel::test
