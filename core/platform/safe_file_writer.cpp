// SPDX-License-Identifier: GPL-3.0-or-later
// The part of SafeFileWriter that is the same on every system: names,
// messages and the end of a writer's life. The system's own file calls are
// in safe_file_writer_posix.cpp and safe_file_writer_windows.cpp.
#include "core/platform/safe_file_writer.h"

#include <atomic>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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

constexpr std::string_view kTempPrefix = ".vantrel-save-";
constexpr std::string_view kSuffixChars =
    "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;

std::string RandomSuffix() {
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kSuffixChars.size() - 1);
  std::string suffix(kSuffixLength, ' ');
  for (char& c : suffix) {
    c = kSuffixChars[pick(random)];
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

namespace {
std::atomic<bool> unnamedFilesRefused{false};
}  // namespace

void SetUnnamedFilesRefused(bool refused) { unnamedFilesRefused = refused; }
bool UnnamedFilesRefused() { return unnamedFilesRefused; }

std::string WriteFailureReason(SystemError error) {
  return error == 0 ? std::string() : TrimDescription(SystemText(error));
}

std::string TempName(unsigned long processId) {
  return std::string(kTempPrefix) + std::to_string(processId) + '-' +
         RandomSuffix();
}

std::string OldContentName(unsigned long processId) {
  return ".vantrel-anterior-" + std::to_string(processId) + '-' +
         RandomSuffix();
}

unsigned long TempNameOwner(std::string_view name) {
  if (!name.starts_with(kTempPrefix)) {
    return 0;
  }
  name.remove_prefix(kTempPrefix.size());
  unsigned long id = 0;
  std::size_t digits = 0;
  while (digits < name.size() && digits < 10 && name[digits] >= '0' &&
         name[digits] <= '9') {
    id = id * 10 + static_cast<unsigned long>(name[digits] - '0');
    ++digits;
  }
  if (digits == 0 || name[0] == '0' ||
      name.size() != digits + 1 + kSuffixLength || name[digits] != '-') {
    return 0;
  }
  for (const char c : name.substr(digits + 1)) {
    if (kSuffixChars.find(c) == std::string_view::npos) {
      return 0;
    }
  }
  return id;
}

}  // namespace safe_writer

using namespace safe_writer;

SafeFileWriter::SafeFileWriter(const std::string& path)
    : fullPath_(FullPathOf(path)) {
  if (path.empty()) {
    FailCreate(fullPath_, kNoSuchPath);
  }
  Open(path);
}

SafeFileWriter::~SafeFileWriter() {
  if (!committed_) {
    Abort();
  }
}

void SafeFileWriter::FailWrite() {
  // Before Abort(), whose own calls would overwrite it.
  const SystemError error = LastError();
  Abort();
  std::string reason = WriteFailureReason(error);
  if (!keptCopy_.empty()) {
    // The old content could not be written back: the user must learn where
    // it is.
    reason += (reason.empty() ? "" : "; ") +
              std::string(
                  "o conteúdo anterior não pôde ser reposto e está "
                  "guardado em \"") +
              keptCopy_ + "\"";
  }
  throw StreamWriteError(std::move(reason));
}

}  // namespace vantrel
