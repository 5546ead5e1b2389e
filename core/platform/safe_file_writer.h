// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a file so that a failure never costs the user the file that was
// there.
#pragma once

#include <string>
#include <string_view>

#include "core/platform/errors.h"

namespace vantrel {

// Writes a file so that a failure never costs the user the file that was
// there: bytes go to a new file in the same folder, which replaces the target
// on Commit(). The system, not the text of the name, finds the target: links
// and ".." lead where they lead for any other program writing to that name,
// with the system's own refusals (a loop, a protected link). An existing
// read-only file, a missing folder or a forbidden name fail in the
// constructor with FileCreateError, before anything is touched. A replaced
// file keeps its permissions, owner and group. A symbolic link is written
// through to its target, keeping the link. The file is written in place
// instead, decided before the first byte, where replacing it is impossible
// or would change it in other ways: a device or a FIFO, a folder where no new
// file may be made, a file with other hard links (they keep seeing the same
// content), one whose owner, group, ACL or extended attributes the new file
// could not take, or one the sticky bit of its folder keeps us from
// replacing. A regular file written in place first has its content copied
// aside (beside it, else in $TMPDIR or /tmp), and any failure, Abort() and
// the destructor put those bytes back before anything is reported; where no
// copy can be kept, the constructor refuses with InPlaceCopyError before the
// file is touched. Only a device or a FIFO can be left partly written. A
// FIFO nobody reads is refused at once rather than waited on. Until Commit()
// the new file has no name (or, where the file system cannot do that, a name
// that tells whose it is, which the next save into that folder removes once its
// process is gone): neither Abort(), the destructor nor a killed process leaves
// anything behind.
class SafeFileWriter {
 public:
  explicit SafeFileWriter(const std::string& path);
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // Throws StreamWriteError when fewer bytes could be written.
  void Write(std::string_view bytes);
  // Flushes, closes and puts the new file in place.
  void Commit();
  // Drops the new file; the target is left as it was.
  void Abort() noexcept;

 private:
  // Finds the target and opens the new file beside it, or the target itself
  // where it cannot be replaced; each system's part defines it.
  void Open(const std::string& path);
  [[noreturn]] void FailWrite();

  std::string fullPath_;  // for messages
  bool committed_ = false;
  // Where the old content stayed when putting it back failed; empty when it
  // was put back or nothing was written in place.
  std::string keptCopy_;
#ifdef _WIN32
  std::string target_;  // the file's final path, links resolved
  std::string temp_;    // empty when writing in place
  void* handle_ = nullptr;
#else
  int fd_ = -1;           // what the bytes go to
  int folder_ = -1;       // the target's real folder, unless writing in place
  std::string name_;      // the target's name in folder_
  std::string temp_;      // a named new file in folder_, if the system has no
                          // unnamed one
  bool unnamed_ = false;  // fd_ is a new file without a name yet
  // A regular file written in place: its old content, copied aside until
  // the new content is whole.
  struct OldContent {
    int copy = -1;     // the copy, open for reading
    int folder = -1;   // the copy's folder
    std::string name;  // the copy's name there
    std::string path;  // its full path, for messages
    int target = -1;   // the file itself, to write the copy back into
  };
  OldContent old_;
  // Puts the old content back where a save in place did not end well;
  // keeps the copy where that fails.
  void PutOldContentBack() noexcept;
  // Closes the copy of the old content and removes it, unless its name was
  // cleared.
  void DropOldContent() noexcept;
#endif
};

}  // namespace vantrel
