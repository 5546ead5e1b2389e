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
// on Commit(). An existing read-only file, a missing folder or a forbidden
// name fail in the constructor with FileCreateError, before anything is
// touched. A replaced file keeps its permissions (and, for root, its owner);
// other names linked to it by a hard link keep the old content. A symbolic
// link is written through to its target, keeping the link. A target that is
// not a regular file (a device, a FIFO) is written in place, and so is one in
// a folder where no new file may be made but the file itself may be written:
// only there can a failure leave a partly written file. A FIFO nobody reads
// is refused at once rather than waited on. Destroying an uncommitted writer
// removes the new file.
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
  // Opens the new file beside target_, or target_ itself where it cannot be
  // replaced; each system's part defines it.
  void Open();
  [[noreturn]] void FailWrite();

  std::string fullPath_;  // for messages
  std::string target_;    // where the bytes end up (links resolved)
  std::string temp_;      // empty when writing in place
  bool committed_ = false;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace vantrel
