// What the core's and the command-line tool's tests share: a scratch folder
// per test and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <set>
#include <string>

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
  // A name inside the folder, as UTF-8 text.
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

}  // namespace vantrel::test
