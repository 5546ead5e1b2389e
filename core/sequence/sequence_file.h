// SPDX-License-Identifier: GPL-3.0-or-later
// The sequence text file: the bytes that go into it and how a save puts
// them on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/platform/errors.h"

namespace vantrel {

class SafeFileWriter;

// UTF-8 to single bytes of Windows-1252; a character with no byte there,
// and any malformed sequence, becomes '?'.
std::string Utf8ToWindows1252(std::string_view utf8);

// How many characters Utf8ToWindows1252 would turn into '?' that are not
// '?' already: those with no byte in Windows-1252 and malformed sequences.
// Reads the text once and copies nothing; plain ASCII goes eight bytes at a
// time.
std::uint64_t CountLostInWindows1252(std::string_view utf8);

// Writes utf8Text to path as Windows-1252 bytes, exactly as given: no BOM,
// no line-end translation. The earlier file is replaced only once every byte
// has reached the disk; see SafeFileWriter. Fails with FileCreateError or
// StreamWriteError.
void WriteSequenceFile(const std::string& path, std::string_view utf8Text);

// Told how many lines are written so far out of how many; returns false to
// stop.
using WriteProgress =
    std::function<bool(std::uint64_t written, std::uint64_t total)>;

// Streams the sequence of a range into writer, a block of kBlockLines at a
// time: the bytes are exactly those of SequenceText. Returns false when
// progress asked to stop; the writer is then neither committed nor aborted.
bool WriteSequenceRange(SafeFileWriter& writer, std::int32_t first,
                        std::int32_t last, const WriteProgress& progress = {});

}  // namespace vantrel
