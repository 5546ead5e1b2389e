// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a block of bytes to an open file, pipe or device with the system's
// own call, the same way for the safe file writer and for standard output.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vantrel {

#ifdef _WIN32
using NativeFile = void*;  // a HANDLE
#else
using NativeFile = int;  // a file descriptor
#endif

enum class WriteOutcome {
  kDone,
  // The other end of a pipe was closed: a reader that had enough.
  kReaderGone,
  kFailed,
};

// Writes every byte, at most 1 GiB per call (larger counts do not fit the
// calls' own types everywhere), and carries on after a signal interrupted a
// call. A failure stops at once: the bytes already written stay written.
// On POSIX a closed pipe only gives kReaderGone when SIGPIPE is ignored;
// otherwise the signal ends the process first.
WriteOutcome WriteAll(NativeFile file, std::string_view bytes);

// The system's words for why the last WriteAll on this thread failed, as a
// StreamWriteError's reason; empty when the system gave no error.
std::string LastWriteFailureReason();

// Whether the write through the C library that just failed on this thread
// (fwrite, fprintf, fflush on stream) failed because the reader of a pipe
// went away. Windows' C library has no errno of its own for that (it says
// EIO, or EINVAL): there a failed write into a pipe is taken as its reader
// gone, the only way a pipe refuses bytes.
bool CStreamReaderGone(std::FILE* stream);

// The process's standard output as the system knows it.
NativeFile StandardOutput();

}  // namespace vantrel
