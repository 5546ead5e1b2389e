// SafeFileWriter on POSIX and on Windows. Only the operating system's own
// file calls are used, so the library stays free of any toolkit.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "sequence.h"

#ifdef _WIN32
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace vantrel {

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
  return ec ? path : ToUtf8(full.lexically_normal());
}

// Follows a chain of symbolic links on the last component, so that saving
// through a link rewrites the file it points to and keeps the link itself.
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

constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

}  // namespace

#ifndef _WIN32

namespace {

std::string SystemText(int error) {
  return TrimDescription(std::system_category().message(error));
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

SafeFileWriter::SafeFileWriter(const std::string& path)
    : fullPath_(FullPathOf(path)) {
  if (path.empty()) {
    throw FileCreateError(fullPath_, SystemText(ENOENT));
  }
  const fs::path target = ResolveLinks(FromUtf8(fullPath_));
  target_ = target.string();

  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a FIFO cannot be replaced, only written to; a folder
    // fails here with the system's own words.
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) {
      throw FileCreateError(fullPath_, SystemText(errno));
    }
    return;
  }
  if (exists) {
    // Whatever would stop us from overwriting the file in place must stop
    // the save too, even though the bytes go elsewhere first. A file with
    // no write bit is read-only for everyone, root included, as it is on the
    // desktop this tool comes from.
    const int probe = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) {
      throw FileCreateError(fullPath_, SystemText(errno));
    }
    ::close(probe);
    if ((st.st_mode & 0222) == 0) {
      throw FileCreateError(fullPath_, SystemText(EACCES));
    }
  }

  std::string pattern = target.parent_path().string() + "/.vantrel-save-XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ >= 0) {
    temp_ = pattern;
    if (exists) {
      ::fchmod(fd_, st.st_mode & 07777);
      // Only root may give the file away; for anyone else it is already
      // theirs, so a failure here changes nothing.
      [[maybe_unused]] const int owned = ::fchown(fd_, st.st_uid, st.st_gid);
    } else {
      ::fchmod(fd_, 0666 & ~CurrentUmask());
    }
    return;
  }
  // No new file can be made beside the target (a folder we may not write
  // to, a full directory table): fall back to writing the target in place,
  // and let its creation tell the user what is wrong.
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    throw FileCreateError(fullPath_, SystemText(errno));
  }
}

SafeFileWriter::~SafeFileWriter() {
  if (!committed_) {
    Abort();
  }
}

void SafeFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0) {
    throw StreamWriteError();
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, std::min(left, kMaxChunk));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      FailWrite();
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void SafeFileWriter::Commit() {
  if (fd_ < 0) {
    throw StreamWriteError();
  }
  if (!temp_.empty() && ::fsync(fd_) != 0) {
    FailWrite();
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    FailWrite();
  }
  if (!temp_.empty()) {
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      Abort();
      throw FileCreateError(fullPath_, SystemText(error));
    }
    temp_.clear();
    // Make the rename itself durable; a folder that cannot be synced
    // still holds the new file.
    const std::string folder = fs::path(target_).parent_path().string();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  committed_ = true;
}

void SafeFileWriter::Abort() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

#else  // _WIN32

namespace {

std::string SystemText(DWORD error) {
  char* buffer = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length ? std::string(buffer, length) : std::string();
  ::LocalFree(buffer);
  return TrimDescription(text);
}

HANDLE Create(const fs::path& path, DWORD disposition) {
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

SafeFileWriter::SafeFileWriter(const std::string& path)
    : fullPath_(FullPathOf(path)) {
  if (path.empty()) {
    throw FileCreateError(fullPath_, SystemText(ERROR_PATH_NOT_FOUND));
  }
  const fs::path target = ResolveLinks(FromUtf8(fullPath_));
  target_ = ToUtf8(target);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists) {
    // Read-only, held by another program, a folder: the same error as
    // overwriting it in place would give.
    HANDLE probe = Create(target, OPEN_EXISTING);
    if (probe == INVALID_HANDLE_VALUE) {
      throw FileCreateError(fullPath_, SystemText(::GetLastError()));
    }
    ::CloseHandle(probe);
  }
  for (unsigned attempt = 0; attempt < 100 && !handle_; ++attempt) {
    const fs::path temp =
        target.parent_path() /
        (L".vantrel-save-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
         std::to_wstring(::GetTickCount64() + attempt) + L".tmp");
    HANDLE h = Create(temp, CREATE_NEW);
    if (h != INVALID_HANDLE_VALUE) {
      handle_ = h;
      temp_ = ToUtf8(temp);
    } else if (::GetLastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  if (!handle_) {
    HANDLE h = Create(target, CREATE_ALWAYS);
    if (h == INVALID_HANDLE_VALUE) {
      throw FileCreateError(fullPath_, SystemText(::GetLastError()));
    }
    handle_ = h;
  }
}

SafeFileWriter::~SafeFileWriter() {
  if (!committed_) {
    Abort();
  }
}

void SafeFileWriter::Write(std::string_view bytes) {
  if (!handle_) {
    throw StreamWriteError();
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min(left, kMaxChunk));
    if (!::WriteFile(handle_, p, chunk, &written, nullptr) || written == 0) {
      FailWrite();
    }
    p += written;
    left -= written;
  }
}

void SafeFileWriter::Commit() {
  if (!handle_) {
    throw StreamWriteError();
  }
  if (!temp_.empty() && !::FlushFileBuffers(handle_)) {
    FailWrite();
  }
  HANDLE h = handle_;
  handle_ = nullptr;
  if (!::CloseHandle(h)) {
    FailWrite();
  }
  if (!temp_.empty()) {
    const fs::path temp = FromUtf8(temp_);
    const fs::path target = FromUtf8(target_);
    BOOL moved =
        ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    if (!moved && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
      moved = ::MoveFileExW(temp.c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    if (!moved) {
      const DWORD error = ::GetLastError();
      Abort();
      throw FileCreateError(fullPath_, SystemText(error));
    }
    temp_.clear();
  }
  committed_ = true;
}

void SafeFileWriter::Abort() noexcept {
  if (handle_) {
    ::CloseHandle(handle_);
    handle_ = nullptr;
  }
  if (!temp_.empty()) {
    ::DeleteFileW(FromUtf8(temp_).c_str());
    temp_.clear();
  }
}

#endif  // _WIN32

void SafeFileWriter::FailWrite() {
  Abort();
  throw StreamWriteError();
}

}  // namespace vantrel
