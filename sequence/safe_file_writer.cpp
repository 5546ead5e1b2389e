// SafeFileWriter on POSIX and on Windows. Only the operating system's own
// file calls are used, so the library stays free of any toolkit.
#include "safe_file_writer.h"

#include <filesystem>
#include <random>
#include <string_view>
#include <system_error>

#include "write_all.h"

#ifdef _WIN32
#include "windows_api.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Windows names devices and raw volumes as \\.\NUL or \\?\C:\...; taking
// such a name apart like a folder path turns it into another name.
bool IsDeviceNamespace(const std::string& path) {
  return path.size() >= 4 && (path[0] == '\\' || path[0] == '/') &&
         (path[1] == '\\' || path[1] == '/') &&
         (path[2] == '.' || path[2] == '?') &&
         (path[3] == '\\' || path[3] == '/');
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

// Six characters for the new file's name that no other save is likely to
// pick at the same moment.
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

#ifndef _WIN32

namespace {

std::string SystemText(int error) {
  return TrimDescription(std::system_category().message(error));
}

[[noreturn]] void FailCreate(const std::string& fullPath, int error) {
  throw FileCreateError(fullPath, SystemText(error));
}

// A device or a FIFO cannot be replaced, only written to; a folder fails
// here with the system's own words. Opening without blocking makes a FIFO
// that nobody reads fail at once (ENXIO) instead of waiting for a reader
// for ever; the writes themselves block again as usual.
int OpenSpecialFile(const std::string& target, const std::string& fullPath) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    FailCreate(fullPath, errno);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    FailCreate(fullPath, error);
  }
  return fd;
}

// Whatever would stop us from overwriting the file in place must stop the
// save too, even though the bytes go elsewhere first. A file with no write
// bit is read-only for everyone, root included, as it is on the desktop this
// tool comes from.
void CheckReplaceable(const std::string& target, const struct stat& st,
                      const std::string& fullPath) {
  const int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) {
    FailCreate(fullPath, errno);
  }
  ::close(probe);
  if ((st.st_mode & 0222) == 0) {
    FailCreate(fullPath, EACCES);
  }
}

// A new file beside the target. It is made with open()'s own mode, so the
// kernel applies the umask (and a folder's default ACL) just as it would to
// the target itself; reading the umask would mean changing it, a race with
// every other thread that creates a file. Returns -1 with errno set when the
// folder takes no new file.
int CreateTempBeside(const fs::path& target, mode_t mode, std::string& name) {
  const std::string folder = target.parent_path().string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + "/.vantrel-save-" + RandomSuffix();
    const int fd = ::open(candidate.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      name = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) {
      return -1;
    }
  }
  return -1;
}

// The replacement takes the replaced file's owner (only root may give a file
// away; for anyone else it is already theirs) and then its mode: chown()
// clears the set-user-ID bits, so the mode goes last. Returns 0, or the
// error that keeps the new file from looking like the old one.
int CopyOwnerAndMode(int fd, const struct stat& st) {
  [[maybe_unused]] const int owned = ::fchown(fd, st.st_uid, st.st_gid);
  const mode_t wanted = st.st_mode & 07777;
  if (::fchmod(fd, wanted) == 0) {
    return 0;
  }
  // Some file systems refuse chmod yet give every file the same mode
  // anyway; that is no loss.
  const int error = errno;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) == wanted) {
    return 0;
  }
  return error;
}

}  // namespace

SafeFileWriter::SafeFileWriter(const std::string& path)
    : fullPath_(FullPathOf(path)) {
  if (path.empty()) {
    FailCreate(fullPath_, ENOENT);
  }
  const fs::path target = ResolveLinks(FromUtf8(fullPath_));
  target_ = target.string();

  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = OpenSpecialFile(target_, fullPath_);
    return;
  }
  if (exists) {
    CheckReplaceable(target_, st, fullPath_);
  }

  fd_ = CreateTempBeside(target, exists ? 0600 : 0666, temp_);
  if (fd_ >= 0) {
    if (const int error = exists ? CopyOwnerAndMode(fd_, st) : 0) {
      Abort();
      FailCreate(fullPath_, error);
    }
    return;
  }
  // No new file can be made beside the target (a folder we may not write
  // to, a full directory table): fall back to writing the target in place,
  // and let its creation tell the user what is wrong.
  fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    FailCreate(fullPath_, errno);
  }
}

SafeFileWriter::~SafeFileWriter() {
  if (!committed_) {
    Abort();
  }
}

void SafeFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0 || WriteAll(fd_, bytes) != WriteOutcome::kDone) {
    FailWrite();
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
      FailCreate(fullPath_, error);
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

// In the user's language and as UTF-8, like every other text of the
// program: the ANSI form would reach the window as broken characters.
std::string SystemText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = Utf8FromWide(std::wstring_view(buffer, length));
  ::LocalFree(buffer);
  return TrimDescription(text);
}

[[noreturn]] void FailCreate(const std::string& fullPath, DWORD error) {
  throw FileCreateError(fullPath, SystemText(error));
}

HANDLE Create(const fs::path& path, DWORD disposition) {
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Indexers and virus scanners open a new or replaced file for a moment;
// what they hold is let go again soon.
bool IsPassing(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED ||
         error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// Puts temp in target's place. ReplaceFileW keeps the target's attributes
// and security; when it fails after moving the target away (1176, 1177),
// or there is no target yet, a plain move finishes the job. Returns 0 or
// the last error; originalGone tells whether the target may already be
// gone, so that temp is then the only copy left.
DWORD PutInPlace(const fs::path& temp, const fs::path& target,
                 bool& originalGone) {
  // Wait while someone holds the target before asking for the swap: some
  // ReplaceFileW implementations leave a scratch file behind each time they
  // find it held.
  for (int attempt = 0; attempt < 40; ++attempt) {
    HANDLE h =
        ::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      ::CloseHandle(h);
      break;
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) {
      break;
    }
    ::Sleep(50);
  }
  for (int attempt = 0;; ++attempt) {
    if (::ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      return 0;
    }
    DWORD error = ::GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
        error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      originalGone = true;
    }
    if (error == ERROR_FILE_NOT_FOUND ||
        error == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
        error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
      if (::MoveFileExW(temp.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
      }
      error = ::GetLastError();
    }
    if (!IsPassing(error) || attempt == 40) {
      return error;
    }
    ::Sleep(50);
  }
}

}  // namespace

SafeFileWriter::SafeFileWriter(const std::string& path)
    : fullPath_(FullPathOf(path)) {
  if (path.empty()) {
    FailCreate(fullPath_, ERROR_PATH_NOT_FOUND);
  }
  const fs::path target = ResolveLinks(FromUtf8(fullPath_));
  target_ = ToUtf8(target);

  // Read-only, held by another program, a folder: the same error as
  // overwriting it in place would give. A device (NUL, a printer port, a
  // console) cannot be replaced, only written to.
  HANDLE probe = Create(target, OPEN_EXISTING);
  if (probe != INVALID_HANDLE_VALUE) {
    if (::GetFileType(probe) != FILE_TYPE_DISK) {
      handle_ = probe;
      return;
    }
    ::CloseHandle(probe);
  } else if (const DWORD error = ::GetLastError();
             error != ERROR_FILE_NOT_FOUND) {
    FailCreate(fullPath_, error);
  }

  for (int attempt = 0; attempt < 100 && !handle_; ++attempt) {
    const fs::path temp =
        target.parent_path() / FromUtf8(".vantrel-save-" + RandomSuffix());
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
      FailCreate(fullPath_, ::GetLastError());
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
  if (!handle_ || WriteAll(handle_, bytes) != WriteOutcome::kDone) {
    FailWrite();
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
    bool originalGone = false;
    const DWORD error =
        PutInPlace(FromUtf8(temp_), FromUtf8(target_), originalGone);
    if (error != 0) {
      if (originalGone) {
        // The new file is now the only copy of anything: it stays.
        temp_.clear();
      }
      Abort();
      FailCreate(fullPath_, error);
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
