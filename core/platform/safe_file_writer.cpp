// SPDX-License-Identifier: GPL-3.0-or-later
// The part of SafeFileWriter that is the same on every system: names,
// messages and the end of a writer's life. The system's own file calls are
// in safe_file_writer_posix.cpp and safe_file_writer_windows.cpp.
#include "core/platform/safe_file_writer.h"

#include <random>
#include <string_view>
#include <system_error>

#include "core/platform/safe_file_writer_shared.h"

namespace vantrel {

namespace safe_writer {

namespace fs = std::filesystem;

namespace {

// The system's description loses trailing spaces, control characters and
// periods: the message adds its own punctuation.
std::string TrimDescription(std::string text) {
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.back());
    if (c > ' ' && c != '.' && c != 0x7F) {
      break;
    }
    text.pop_back();
  }
  return text;
}

// Windows names devices and raw volumes as \\.\NUL or \\?\C:\...; taking
// such a name apart like a folder path turns it into another name.
bool IsDeviceNamespace(const std::string& path) {
  return path.size() >= 4 && (path[0] == '\\' || path[0] == '/') &&
         (path[1] == '\\' || path[1] == '/') &&
         (path[2] == '.' || path[2] == '?') &&
         (path[3] == '\\' || path[3] == '/');
}

std::string RandomSuffix() {
  static constexpr std::string_view kChars =
      "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kChars.size() - 1);
  std::string suffix(6, ' ');
  for (char& c : suffix) {
    c = kChars[pick(random)];
  }
  return suffix;
}

}  // namespace

void FailCreate(const std::string& fullPath, SystemError error) {
  throw FileCreateError(fullPath, TrimDescription(SystemText(error)));
}

fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string FullPathOf(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(FromUtf8(path), ec);
  if (ec) {
    return path;
  }
  const std::string text = ToUtf8(full);
  return IsDeviceNamespace(text) ? text : ToUtf8(full.lexically_normal());
}

fs::path ResolveLinks(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) {
      return path;
    }
    const fs::path link = fs::read_symlink(path, ec);
    if (ec) {
      return path;
    }
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;  // a loop of links: opening it reports the system's error
}

fs::path TempNameBeside(const fs::path& target) {
  return target.parent_path() / FromUtf8(".vantrel-save-" + RandomSuffix());
}

}  // namespace safe_writer

using namespace safe_writer;

SafeFileWriter::SafeFileWriter(const std::string& path)
    : fullPath_(FullPathOf(path)) {
  if (path.empty()) {
    FailCreate(fullPath_, kNoSuchPath);
  }
  target_ = ToUtf8(ResolveLinks(FromUtf8(fullPath_)));
  Open();
}

SafeFileWriter::~SafeFileWriter() {
  if (!committed_) {
    Abort();
  }
}

void SafeFileWriter::FailWrite() {
  Abort();
  throw StreamWriteError();
}

}  // namespace vantrel
