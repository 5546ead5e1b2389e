// vantrel-seq: the sequence of a range on the command line, byte for byte
// what the window saves for the same range.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "sequence.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define write _write
#else
#include <unistd.h>
#endif

namespace {

constexpr const char* kUsage =
    "Usage: vantrel-seq [-o FILE] FIRST LAST\n"
    "       vantrel-seq --name FIRST LAST\n"
    "       vantrel-seq --check [FILE...]\n"
    "\n"
    "Writes every number from FIRST to LAST (0 to 999999999) as a sequence\n"
    "line: 13 digits with zeros in front, then the check digit, each line\n"
    "ending in CR LF. LAST below FIRST writes nothing.\n"
    "\n"
    "  -o FILE     write to FILE instead of standard output; an earlier FILE\n"
    "              is only replaced once the whole sequence is written\n"
    "  --name      print the suggested file name (Dados-FIRST-a-LAST)\n"
    "  --check     print FILE:LINE: reason for every line of the files (or\n"
    "              of standard input, named '-') that is not 14 digits ending\n"
    "              in their check digit; exit 1 if there is one, 2 if a file\n"
    "              cannot be read\n"
    "  --help      show this help\n"
    "  --version   show the version\n";

constexpr int kUsageError = 2;

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vantrel-seq: %s\nTry 'vantrel-seq --help'.\n",
               message.c_str());
  return kUsageError;
}

// Whole numbers in decimal digits only: no sign, no spaces, no separators.
bool ParseValue(std::string_view text, std::int32_t& value,
                std::string& error) {
  const bool digits =
      !text.empty() && text.find_first_not_of("0123456789") == text.npos;
  const bool negative = text.size() > 1 && text[0] == '-' &&
                        text.find_first_not_of("0123456789", 1) == text.npos;
  if (!digits) {
    error = negative ? "'" + std::string(text) + "' is outside 0..999999999"
                     : "'" + std::string(text) + "' is not a whole number";
    return false;
  }
  std::uint64_t parsed = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size() ||
      parsed > static_cast<std::uint64_t>(vantrel::kMaxValue)) {
    error = "'" + std::string(text) + "' is outside 0..999999999";
    return false;
  }
  value = static_cast<std::int32_t>(parsed);
  return true;
}

// Standard output takes the bytes as they are; a reader that went away
// (`| head`) ends the run quietly, like any other filter.
enum class Sent { kAll, kReaderGone, kFailed };

Sent WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<unsigned>(
        std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
    const auto n = write(1, bytes.data(), chunk);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno == EPIPE) {
      return Sent::kReaderGone;
    }
    if (n <= 0) {
      return Sent::kFailed;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return Sent::kAll;
}

int Run(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--check") {
    return vantrel::cli::RunCheck({argv + 2, argv + argc}, stdout, stderr);
  }
  std::vector<std::string_view> values;
  std::string output;
  bool name = false;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (options && arg == "--version") {
      std::printf("vantrel-seq %s\n", VANTREL_VERSION);
      return 0;
    } else if (options && arg == "--name") {
      name = true;
    } else if (options && (arg == "-o" || arg == "--output")) {
      if (++i == argc) {
        return UsageError("option '" + std::string(arg) +
                          "' needs a file name");
      }
      output = argv[i];
      if (output.empty()) {
        return UsageError("the file name after '-o' is empty");
      }
    } else if (options && arg.size() > 1 && arg[0] == '-' &&
               !(arg[1] >= '0' && arg[1] <= '9')) {
      return UsageError("unknown option '" + std::string(arg) + "'");
    } else {
      values.push_back(arg);
    }
  }
  if (values.size() < 2) {
    return UsageError(values.empty() ? "FIRST and LAST are missing"
                                     : "LAST is missing");
  }
  if (values.size() > 2) {
    return UsageError("unexpected argument '" + std::string(values[2]) + "'");
  }
  if (name && !output.empty()) {
    return UsageError("'--name' and '-o' do not go together");
  }
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::string error;
  if (!ParseValue(values[0], first, error) ||
      !ParseValue(values[1], last, error)) {
    return UsageError(error);
  }

  if (name) {
    std::printf("%s\n", vantrel::SuggestedFileName(first, last).c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!output.empty()) {
    vantrel::SafeFileWriter writer(output);
    vantrel::WriteSequenceRange(writer, first, last);
    writer.Commit();
    return 0;
  }
#ifdef _WIN32
  _setmode(1, _O_BINARY);
#endif
  Sent sent = Sent::kAll;
  vantrel::GenerateSequence(
      first, last,
      [&](std::string_view block) {
        sent = WriteAll(block);
        return sent == Sent::kAll;
      },
      std::size_t{1} << 16);
  if (sent == Sent::kFailed) {
    throw vantrel::StreamWriteError();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantrel-seq: %s\n",
                 vantrel::ErrorBoxText(e.what()).c_str());
    return 1;
  }
}
