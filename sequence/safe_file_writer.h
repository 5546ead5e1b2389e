// Writing the sequence text file so that a failure never costs the user the
// file that was there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "errors.h"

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

  // The chosen name made into a full path, as error messages show it.
  const std::string& FullPath() const { return fullPath_; }

 private:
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

// Told how many lines are written so far out of how many; returns false to
// stop.
using WriteProgress =
    std::function<bool(std::uint64_t written, std::uint64_t total)>;

// Streams the sequence of a range into writer, a block of kBlockLines at a
// time: the bytes are exactly those of SequenceText. Returns false when
// progress asked to stop; the writer is then neither committed nor aborted.
bool WriteSequenceRange(SafeFileWriter& writer, std::int32_t first,
                        std::int32_t last, const WriteProgress& progress = {});

// UTF-8 to single bytes of Windows-1252; a character with no byte there,
// and any malformed sequence, becomes '?'.
std::string Utf8ToWindows1252(std::string_view utf8);

// Writes utf8Text to path as Windows-1252 bytes, exactly as given: no BOM,
// no line-end translation. The earlier file is replaced only once every byte
// has reached the disk; see SafeFileWriter.
void WriteSequenceFile(const std::string& path, std::string_view utf8Text);

}  // namespace vantrel
