// Vantrel I2of5 - sequence logic: check digit, sequence lines, file name and
// the sequence text file. Deliberately free of any GUI toolkit so that the
// window, the command-line companion and the tests share one implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// The input fields allow 0..999,999,999; every value in that range has at
// most 9 significant digits, so its 13-digit form always starts with zeros.
inline constexpr std::int32_t kMinValue = 0;
inline constexpr std::int32_t kMaxValue = 999'999'999;

inline constexpr std::size_t kDigitCount = 13;  // "%.13d"
inline constexpr std::size_t kLineChars = 14;   // digits + check digit
inline constexpr std::size_t kLineBytes = 16;   // line + CR LF

// Base of every failure this library reports; what() is the text the user
// reads (before ErrorBoxText adds its final period).
class SequenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Cannot create file \"<full path>\". <system description>"
class FileCreateError : public SequenceError {
 public:
  FileCreateError(const std::string& fullPath, const std::string& systemText);
};

// "Stream write error"
class StreamWriteError : public SequenceError {
 public:
  StreamWriteError();
};

// Appends the check digit: weights 3,1,3,1,... from the leftmost character,
// check digit = weighted sum mod 10 (the remainder itself, not its
// complement). Throws std::invalid_argument for a non-digit character.
std::string AppendCheckDigit(std::string_view digits);

// Throws std::out_of_range unless kMinValue <= value <= kMaxValue.
void CheckValue(std::int32_t value);

// The 14-character sequence line of one value, made the plain way:
// AppendCheckDigit of "%.13d". Kept as the reference the fast generator is
// measured and tested against.
std::string SequenceLine(std::int32_t value);

// Number of lines of the range: 0 when last < first.
std::uint64_t SequenceCount(std::int32_t first, std::int32_t last);

// Produces the sequence list of a range as text, each line followed by
// CR LF, kLineBytes per line. It keeps the 13 digits and the running weighted
// sum and only touches what changes from one value to the next, so a line
// costs two stores rather than a formatting call.
class SequenceGenerator {
 public:
  // Both bounds must be in range; last < first gives an empty sequence.
  SequenceGenerator(std::int32_t first, std::int32_t last);

  std::uint64_t total() const { return total_; }
  std::uint64_t remaining() const { return remaining_; }

  // Writes up to maxLines lines (maxLines * kLineBytes bytes) to out and
  // returns how many it wrote; 0 once the sequence is done.
  std::size_t Fill(char* out, std::size_t maxLines);

 private:
  void StepPrefix();
  std::size_t FillRuns(char* out, std::size_t runs);

  std::uint64_t total_ = 0;
  std::uint64_t remaining_ = 0;
  // The first 12 of the 13 digits, shared by a run of ten lines, then four
  // zero bytes where each line's own last digit, check digit and CR LF go.
  alignas(16) char prefix_[16] = {};
  unsigned prefixSum_ = 0;  // weighted sum of the 12 digits
  unsigned lastDigit_ = 0;  // the 13th digit of the next line
};

// Pulls a SequenceGenerator through a reused buffer and hands each filled
// block to the sink; the block is only valid during the call. The sink
// returns false to stop early. Returns the number of lines handed over.
template <typename Sink>
std::uint64_t GenerateSequence(std::int32_t first, std::int32_t last,
                               Sink&& sink, std::size_t bufferLines = 4096) {
  SequenceGenerator gen(first, last);
  std::string buffer(bufferLines * kLineBytes, '\0');
  std::uint64_t done = 0;
  while (std::size_t n = gen.Fill(buffer.data(), bufferLines)) {
    done += n;
    if (!sink(std::string_view(buffer.data(), n * kLineBytes))) {
      break;
    }
  }
  return done;
}

// The whole sequence list as one text. Throws std::length_error when the
// text could not be addressed and std::bad_alloc when memory runs out.
std::string SequenceText(std::int32_t first, std::int32_t last);

// "Dados-%.3d-a-%.3d"
std::string SuggestedFileName(std::int32_t first, std::int32_t last);

// What the error box shows for a failure's message: a period is added when
// the last character sorts after the period in byte order.
std::string ErrorBoxText(std::string_view message);

// UTF-8 to single bytes of Windows-1252; a character with no byte there,
// and any malformed sequence, becomes '?'.
std::string Utf8ToWindows1252(std::string_view utf8);

// Writes utf8Text to path as Windows-1252 bytes, exactly as given: no BOM,
// no line-end translation. The earlier file is replaced only once every byte
// has reached the disk; see SafeFileWriter.
void WriteSequenceFile(const std::string& path, std::string_view utf8Text);

// Writes a file so that a failure never costs the user the file that was
// there: bytes go to a new file in the same folder, which replaces the target
// on Commit(). An existing read-only file, a missing folder or a forbidden
// name fail in the constructor with FileCreateError, before anything is
// touched. A replaced file keeps its permissions (and, for root, its owner);
// other names linked to it by a hard link keep the old content. A symbolic
// link is written through to its target, keeping the link. A target that is
// not a regular file (a device, a FIFO) is written in place, and so is one in
// a folder where no new file may be made but the file itself may be written:
// only there can a failure leave a partly written file. Destroying an
// uncommitted writer removes the new file.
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
  const std::string& fullPath() const { return fullPath_; }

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

// Streams the sequence of a range into writer, 1 MiB at a time: the bytes
// are exactly those of SequenceText. Returns false when progress asked to
// stop; the writer is then neither committed nor aborted.
bool WriteSequenceRange(SafeFileWriter& writer, std::int32_t first,
                        std::int32_t last, const WriteProgress& progress = {});

}  // namespace vantrel
