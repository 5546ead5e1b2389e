// SPDX-License-Identifier: GPL-3.0-or-later
// SafeFileWriter on POSIX: the kernel finds the target; a new file without
// a name in the target's real folder, fsync, then a name and rename(). Where
// the file must be written in place, a copy of its content aside first.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/platform/safe_file_writer.h"
#include "core/platform/safe_file_writer_shared.h"
#include "core/platform/write_all.h"

namespace vantrel {

using namespace safe_writer;

namespace safe_writer {

std::string SystemText(SystemError error) {
  return std::system_category().message(error);
}

SystemError LastError() { return errno; }

}  // namespace safe_writer

namespace {

#ifndef O_PATH
#define O_PATH O_RDONLY
#endif

// Closes a descriptor when it goes out of scope, unless it is released.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor as a name any call can open again, whatever path led to
// the file; empty where the system shows no such names.
std::string DescriptorName(int fd) {
  std::string name = "/proc/self/fd/" + std::to_string(fd);
  return ::access("/proc/self/fd", X_OK) == 0 ? name : std::string();
}

// The folder part and the last part of a name, as the kernel splits it:
// "a/b/../c" is "a/b/.." and "c"; "c" is "." and "c". The last part is
// empty, ".", or ".." when the name cannot name a file to make.
std::pair<std::string, std::string> SplitLast(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {".", path};
  }
  std::string name = path.substr(slash + 1);
  std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
  return {std::move(folder), std::move(name)};
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != "..";
}

// A device or a FIFO cannot be replaced, only written to; a folder fails
// here with the system's own words. Opening without blocking makes a FIFO
// that nobody reads fail at once (ENXIO) instead of waiting for a reader
// for ever; the writes themselves block again as usual.
int OpenInPlace(const std::string& path, const std::string& fullPath,
                int extraFlags) {
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_NONBLOCK | O_CLOEXEC | extraFlags, 0666);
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

// Where an opened regular file really is: its folder, opened, and its name
// there. Found from the name as given when its last part is the file itself,
// else from what the kernel says the descriptor is; checked to be the same
// file either way. Nothing when it cannot be told (no /proc, a file with no
// name left).
struct Location {
  Descriptor folder;
  std::string folderPath;  // as it was opened, for messages
  std::string name;
};

std::optional<Location> Locate(int fd, const struct stat& st,
                               const std::string& path) {
  const auto at = [&](const std::string& folderPath,
                      const std::string& name) -> std::optional<Location> {
    if (!IsPlainName(name)) {
      return std::nullopt;
    }
    Descriptor folder(
        ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat there {};
    if (folder.get() < 0 ||
        ::fstatat(folder.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) !=
            0 ||
        !S_ISREG(there.st_mode) || !SameFile(there, st)) {
      return std::nullopt;
    }
    return Location{std::move(folder), folderPath, name};
  };
  const auto [folderPath, name] = SplitLast(path);
  if (auto found = at(folderPath, name)) {
    return found;
  }
  const std::string self = DescriptorName(fd);
  if (self.empty()) {
    return std::nullopt;
  }
  std::string real(4096, '\0');
  const ssize_t length = ::readlink(self.c_str(), real.data(), real.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= real.size() ||
      real[0] != '/') {
    return std::nullopt;
  }
  real.resize(static_cast<std::size_t>(length));
  const auto [realFolder, realName] = SplitLast(real);
  return at(realFolder, realName);
}

// Renaming over a file in a sticky folder is for the file's or the folder's
// owner only (and root); doing it would fail after every byte was written.
bool StickyKeepsUsOut(int folder, const struct stat& st) {
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) {
    return true;
  }
  const uid_t me = ::geteuid();
  return (dir.st_mode & S_ISVTX) != 0 && me != 0 && st.st_uid != me &&
         dir.st_uid != me;
}

// An open file's extended attributes, name and value: the ACL among them
// (system.posix_acl_access). None on a file system that keeps none; nothing
// when they cannot be read.
using Attributes = std::map<std::string, std::string>;

std::optional<Attributes> AttributesOf(int fd) {
  Attributes all;
#ifdef __linux__
  std::string names;
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) {
      return errno == ENOTSUP ? std::optional<Attributes>(all) : std::nullopt;
    }
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) {
      return std::nullopt;  // ERANGE: one was added meanwhile
    }
  }
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    std::string value;
    for (;;) {
      const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
      if (size < 0) {
        if (errno == ENODATA) {
          break;  // removed meanwhile
        }
        return std::nullopt;
      }
      value.resize(static_cast<std::size_t>(size));
      const ssize_t got =
          ::fgetxattr(fd, name.c_str(), value.data(), value.size());
      if (got >= 0) {
        value.resize(static_cast<std::size_t>(got));
        all.emplace(name, std::move(value));
        break;
      }
      if (errno != ERANGE) {
        return std::nullopt;
      }
    }
  }
#else
  (void)fd;
#endif
  return all;
}

// Gives fd exactly the attributes wanted, as `cp -a` does: the old file's
// ACL and attributes, and none of those a new file picks up on its own (a
// folder's default ACL).
void SetAttributes(int fd, const Attributes& wanted) {
#ifdef __linux__
  const std::optional<Attributes> present = AttributesOf(fd);
  if (present) {
    for (const auto& [name, value] : *present) {
      if (!wanted.contains(name)) {
        ::fremovexattr(fd, name.c_str());
      }
    }
  }
  for (const auto& [name, value] : wanted) {
    if (!present || !present->contains(name) || present->at(name) != value) {
      ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
    }
  }
#else
  (void)fd;
  (void)wanted;
#endif
}

// The replacement takes the replaced file's owner (only root may give a file
// away; for anyone else it is already theirs), its group (which its owner
// may pick among their own), its ACL and extended attributes, and then its
// mode: chown() clears the set-user-ID bits and the file capabilities, so
// the attributes come after it, and the mode last. An ACL's mask shows as
// the mode's group bits: the mode alone, without the ACL, would give the
// owning group what the mask allows the named entries (often write). True
// when the new file now looks like the old one; what counts is the result,
// since some file systems refuse these calls yet give every file the same
// owner and mode anyway.
bool TakeOwnerModeAndAttributes(int fd, int old, const struct stat& st) {
  const std::optional<Attributes> attributes = AttributesOf(old);
  if (!attributes) {
    return false;
  }
  [[maybe_unused]] const int owned = ::fchown(fd, st.st_uid, st.st_gid);
  SetAttributes(fd, *attributes);
  [[maybe_unused]] const int moded = ::fchmod(fd, st.st_mode & 07777);
  struct stat now {};
  return ::fstat(fd, &now) == 0 && now.st_uid == st.st_uid &&
         now.st_gid == st.st_gid &&
         (now.st_mode & 07777) == (st.st_mode & 07777) &&
         AttributesOf(fd) == attributes;
}

// Copies all of from, from its start, over the start of to; false with errno
// set when a read or a write fails. Offsets of their own, so that neither
// descriptor's position matters.
bool CopyContent(int from, int to) {
  char buffer[64 * 1024];
  off_t at = 0;
  for (;;) {
    const ssize_t got = ::pread(from, buffer, sizeof buffer, at);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (got == 0) {
      return true;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::pwrite(
          to, buffer + done, static_cast<std::size_t>(got - done), at + done);
      if (put < 0 && errno == EINTR) {
        continue;
      }
      if (put <= 0) {
        if (put == 0) {
          errno = ENOSPC;
        }
        return false;
      }
      done += put;
    }
    at += got;
  }
}

// A copy of source's content in folder, written and synced: its descriptor,
// open for reading, and its name; -1 with errno set when the folder cannot
// hold it (no room, no new file allowed), leaving nothing there.
int CopyAside(int folder, int source, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate =
        OldContentName(static_cast<unsigned long>(::getpid()));
    const int fd = ::openat(folder, candidate.c_str(),
                            O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) {
        continue;
      }
      return -1;
    }
    if (CopyContent(source, fd) && ::fsync(fd) == 0) {
      name = std::move(candidate);
      return fd;
    }
    const int error = errno;
    ::close(fd);
    ::unlinkat(folder, candidate.c_str(), 0);
    errno = error;
    return -1;
  }
  errno = EEXIST;
  return -1;
}

// The temporary folders a copy may go to when the file's own folder takes
// none: $TMPDIR, then /tmp.
std::vector<std::string> TemporaryFolders() {
  std::vector<std::string> folders;
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && tmpdir[0] == '/') {
    folders.emplace_back(tmpdir);
  }
  if (folders.empty() || folders.front() != "/tmp") {
    folders.emplace_back("/tmp");
  }
  return folders;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  const std::string full = FullPathOf(folder);
  return full + (full.ends_with('/') ? "" : "/") + name;
}

// Named new files that a save killed before its end left in folder: ours by
// their name, by their owner and by being plain files, and their process is
// gone. A process that still lives may be saving right now.
void RemoveLeftovers(int folder) {
  const int readable =
      ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (readable < 0) {
    return;
  }
  DIR* entries = ::fdopendir(readable);
  if (entries == nullptr) {
    ::close(readable);
    return;
  }
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(entries)) {
    const unsigned long owner = TempNameOwner(entry->d_name);
    if (owner == 0 ||
        owner > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) {
      continue;
    }
    const auto pid = static_cast<pid_t>(owner);
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) {
      continue;
    }
    struct stat st {};
    if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_uid == me) {
      ::unlinkat(folder, entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

// A new named file in folder, made with open()'s own mode so that the
// kernel applies the umask (and a folder's default ACL) just as it would to
// the target itself; reading the umask would mean changing it, a race with
// every other thread that creates a file. Returns -1 with errno set when
// the folder takes no new file.
int CreateNamed(int folder, mode_t mode, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TempName(static_cast<unsigned long>(::getpid()));
    const int fd = ::openat(folder, candidate.c_str(),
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

// A new file with no name at all in folder: a crash leaves nothing. Only
// where the file can be given a name later through /proc.
int CreateUnnamed(int folder, mode_t mode) {
#ifdef O_TMPFILE
  if (UnnamedFilesRefused() || DescriptorName(folder).empty()) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
#else
  (void)folder;
  (void)mode;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

// The new file in folder: without a name where the system can, else with
// one of ours (named tells which); -1 with errno set when the folder takes
// none. Each save first clears what killed saves left there.
int CreateNew(int folder, mode_t mode, std::string& name, bool& unnamed) {
  RemoveLeftovers(folder);
  int fd = CreateUnnamed(folder, mode);
  unnamed = fd >= 0;
  if (fd < 0) {
    fd = CreateNamed(folder, mode, name);
  }
  return fd;
}

}  // namespace

void SafeFileWriter::Open(const std::string& path) {
  if (!IsPlainName(SplitLast(path).second)) {
    // "x/", "x/." or "x/..": no file can be made by such a name; the
    // kernel's own creation says why, in its words.
    fd_ = OpenInPlace(path, fullPath_, O_CREAT);
    return;
  }
  Descriptor file(::open(path.c_str(), O_PATH | O_CLOEXEC));
  struct stat st {};
  if (file.get() < 0) {
    const int error = errno;
    if (error != ENOENT) {
      FailCreate(fullPath_, error);  // a loop, a protected link, no access
    }
    const auto [folderPath, name] = SplitLast(path);
    Descriptor folder(
        ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
      FailCreate(fullPath_, errno);
    }
    struct stat link {};
    if (::fstatat(folder.get(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) ==
        0) {
      // A link to nothing yet: the kernel makes the file it names, with its
      // own rules, and that empty file is then replaced like any other.
      file = Descriptor(OpenInPlace(path, fullPath_, O_CREAT));
    } else {
      // A new name in a folder the kernel found.
      folder_ = folder.release();
      name_ = name;
      fd_ = CreateNew(folder_, 0666, temp_, unnamed_);
      if (fd_ >= 0) {
        return;
      }
      // A folder that takes no new file of ours: the target's own creation
      // says why.
      fd_ = ::openat(folder_, name_.c_str(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd_ < 0) {
        const int refused = errno;
        Abort();
        FailCreate(fullPath_, refused);
      }
      ::close(std::exchange(folder_, -1));
      return;
    }
  }
  if (::fstat(file.get(), &st) != 0) {
    FailCreate(fullPath_, errno);
  }
  if (!S_ISREG(st.st_mode)) {
    fd_ = OpenInPlace(path, fullPath_, 0);
    return;
  }
  // Whatever would stop us from overwriting the file in place must stop the
  // save too, even though the bytes go elsewhere first. A file with no
  // write bit is read-only for everyone, root included, as it is on the
  // desktop this tool comes from.
  const std::string self = DescriptorName(file.get());
  Descriptor writable(::open(self.empty() ? path.c_str() : self.c_str(),
                             O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (writable.get() < 0) {
    FailCreate(fullPath_, errno);
  }
  if (::fstat(writable.get(), &opened) != 0) {
    FailCreate(fullPath_, errno);
  }
  if (!SameFile(opened, st)) {
    FailCreate(fullPath_, EAGAIN);  // replaced under us while we looked
  }
  if ((st.st_mode & 0222) == 0) {
    FailCreate(fullPath_, EACCES);
  }

  std::optional<Location> where = Locate(file.get(), st, path);
  // Other hard links would keep the old content, a sticky folder would
  // refuse the rename at the very end: the file itself is written.
  if (where && st.st_nlink == 1 && !StickyKeepsUsOut(where->folder.get(), st)) {
    const int folder = where->folder.get();
    const int fd = CreateNew(folder, 0600, temp_, unnamed_);
    if (fd >= 0 && TakeOwnerModeAndAttributes(fd, writable.get(), st)) {
      fd_ = fd;
      folder_ = where->folder.release();
      name_ = std::move(where->name);
      return;
    }
    // The new file cannot look like the old one (another owner or group,
    // an attribute it may not take): no byte was written, so writing in
    // place is still a clean choice.
    if (fd >= 0) {
      ::close(fd);
    }
    if (!temp_.empty()) {
      ::unlinkat(folder, temp_.c_str(), 0);
      temp_.clear();
    }
    unnamed_ = false;
  }
  // Written in place: its content goes aside first, beside it where its
  // folder takes a new file, else in a temporary folder; with no copy
  // anywhere, the file is left alone.
  Descriptor source(::open(self.empty() ? path.c_str() : self.c_str(),
                           O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat readable {};
  if (source.get() < 0 || ::fstat(source.get(), &readable) != 0) {
    throw InPlaceCopyError(fullPath_, WriteFailureReason(errno));
  }
  if (!SameFile(readable, st)) {
    FailCreate(fullPath_, EAGAIN);  // replaced under us while we looked
  }
  // The copy, once made, is dropped again if anything below throws: the
  // constructor's failure runs no destructor.
  try {
    int failed = 0;
    if (where) {
      old_.copy = CopyAside(where->folder.get(), source.get(), old_.name);
      if (old_.copy >= 0) {
        old_.folder = where->folder.release();
        old_.path = InFolder(where->folderPath, old_.name);
      }
      failed = errno;
    }
    for (const std::string& temporary : TemporaryFolders()) {
      if (old_.copy >= 0) {
        break;
      }
      Descriptor folder(
          ::open(temporary.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      old_.copy = folder.get() < 0
                      ? -1
                      : CopyAside(folder.get(), source.get(), old_.name);
      if (old_.copy >= 0) {
        old_.folder = folder.release();
        old_.path = InFolder(temporary, old_.name);
      } else if (failed == 0 || errno == ENOSPC || errno == EDQUOT) {
        // No room tells more than a folder that is not there.
        failed = errno;
      }
    }
    if (old_.copy < 0) {
      throw InPlaceCopyError(fullPath_, WriteFailureReason(failed));
    }
  } catch (...) {
    DropOldContent();
    throw;
  }
  old_.target = ::fcntl(writable.get(), F_DUPFD_CLOEXEC, 0);
  if (old_.target < 0) {
    const int error = errno;
    DropOldContent();
    FailCreate(fullPath_, error);
  }
  if (::ftruncate(writable.get(), 0) != 0) {
    const int error = errno;
    DropOldContent();
    FailCreate(fullPath_, error);
  }
  fd_ = writable.release();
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
  const bool replacing = folder_ >= 0;
  // The copy of the old content goes only once the new one is on the disk.
  const bool inPlace = old_.copy >= 0;
  if ((replacing || inPlace) && ::fsync(fd_) != 0) {
    FailWrite();
  }
  if (unnamed_) {
    // A name for the new file, in one step when the target is new; else a
    // name of ours that the rename below takes away again.
    const std::string self = DescriptorName(fd_);
    if (::linkat(AT_FDCWD, self.c_str(), folder_, name_.c_str(),
                 AT_SYMLINK_FOLLOW) != 0) {
      const int error = errno;
      bool named = false;
      if (error == EEXIST) {
        for (int attempt = 0; attempt < 100 && !named; ++attempt) {
          std::string candidate =
              TempName(static_cast<unsigned long>(::getpid()));
          if (::linkat(AT_FDCWD, self.c_str(), folder_, candidate.c_str(),
                       AT_SYMLINK_FOLLOW) == 0) {
            temp_ = std::move(candidate);
            named = true;
          } else if (errno != EEXIST) {
            break;
          }
        }
      }
      if (!named) {
        const int failed = error == EEXIST ? errno : error;
        Abort();
        FailCreate(fullPath_, failed);
      }
    }
    unnamed_ = false;
  }
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    FailWrite();
  }
  if (!temp_.empty()) {
    if (::renameat(folder_, temp_.c_str(), folder_, name_.c_str()) != 0) {
      const int error = errno;
      Abort();
      FailCreate(fullPath_, error);
    }
    temp_.clear();
  }
  if (replacing) {
    // Make the new name itself durable; a folder that cannot be synced
    // still holds the new file.
    const int dir = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    ::close(std::exchange(folder_, -1));
  }
  DropOldContent();
  committed_ = true;
}

void SafeFileWriter::Abort() noexcept {
  if (old_.copy >= 0) {
    PutOldContentBack();
  }
  if (fd_ >= 0) {
    ::close(std::exchange(fd_, -1));
  }
  unnamed_ = false;
  if (!temp_.empty() && folder_ >= 0) {
    ::unlinkat(folder_, temp_.c_str(), 0);
  }
  temp_.clear();
  if (folder_ >= 0) {
    ::close(std::exchange(folder_, -1));
  }
}

}  // namespace vantrel

namespace vantrel {

void SafeFileWriter::PutOldContentBack() noexcept {
  if (::ftruncate(old_.target, 0) == 0 && CopyContent(old_.copy, old_.target) &&
      ::fsync(old_.target) == 0) {
    DropOldContent();
    return;
  }
  // The copy is now the only whole old content: it stays where it is.
  keptCopy_ = old_.path;
  old_.name.clear();
  DropOldContent();
}

void SafeFileWriter::DropOldContent() noexcept {
  for (int* fd : {&old_.copy, &old_.target}) {
    if (*fd >= 0) {
      ::close(std::exchange(*fd, -1));
    }
  }
  if (old_.folder >= 0) {
    if (!old_.name.empty()) {
      ::unlinkat(old_.folder, old_.name.c_str(), 0);
    }
    ::close(std::exchange(old_.folder, -1));
  }
  old_ = {};
}

}  // namespace vantrel
