// SPDX-License-Identifier: GPL-3.0-or-later
// SafeFileWriter on POSIX: a new file beside the target, fsync and rename(),
// with the system's own calls only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "core/platform/safe_file_writer.h"
#include "core/platform/safe_file_writer_shared.h"
#include "core/platform/write_all.h"

namespace vantrel {

using namespace safe_writer;
namespace fs = std::filesystem;

namespace safe_writer {

std::string SystemText(SystemError error) {
  return std::system_category().message(error);
}

}  // namespace safe_writer

namespace {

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
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TempNameBeside(target).string();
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

void SafeFileWriter::Open() {
  const fs::path target = FromUtf8(target_);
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

}  // namespace vantrel
