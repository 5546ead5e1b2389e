// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/test_support.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include "core/platform/windows_api.h"
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

#include "core/platform/errors.h"
#include "core/platform/safe_file_writer_shared.h"

namespace fs = std::filesystem;

namespace vantrel::test {

// Gives the tests scratch folders, whole-file access, text checks and child processes, with one
// RunProgram and one SystemText per platform behind the same signatures. A TempDir claims its
// folder when constructed and deletes it when destroyed, so paths from File hold only while the
// object lives. RunProgram sets up the pipes, starts the child, closes its own copies of the
// child's ends, drains both streams and only then waits for the exit code; that order keeps the
// two processes from blocking each other. Text crosses between std::string and path through
// FromUtf8 and ToUtf8.
TempDir::TempDir() {
  std::random_device seed;
  // The clock is mixed in so that two runs still get different names where random_device yields a
  // fixed sequence.
  std::mt19937_64 random(
      seed() ^
      static_cast<std::uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count()));
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        base / ("vantrel-test-" + std::to_string(random() % 1000000000));
    std::error_code ec;
    // create_directory returns false without an error when the name is already taken, so a folder
    // is used only if this call made it; otherwise another name is tried.
    if (fs::create_directory(candidate, ec)) {
      // canonical resolves symbolic links in the temporary folder's path, so path_ is the real
      // location; if that fails, the name just created still works.
      path_ = fs::canonical(candidate, ec);
      if (ec) {
        path_ = candidate;
      }
      path_.make_preferred();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

// Every call takes an error_code, so cleanup goes on as far as it can and reports nothing.
TempDir::~TempDir() {
  std::error_code ec;
  // Tests take write rights away from files and folders; give them back so
  // that everything can go.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // permissions follows symbolic links, so without this test a link could change the rights of a
    // file outside the folder.
    if (!it->is_symlink(ec)) {
      // A subfolder gets its rights back before the iterator's next increment, which is when it is
      // opened and entered.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add,
                      ec);
    }
  }
  // The walk visits only what lies inside path_, so the folder itself needs its own grant before
  // its entries can be removed.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const {
  return ToUtf8((path_ / FromUtf8(name)).make_preferred());
}

std::set<std::string> TempDir::Entries() const {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.insert(ToUtf8(entry.path().filename()));
  }
  return names;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // An existing empty file gives "", so a test can tell it from a missing one.
  if (!in) {
    return "(missing)";
  }
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, flushed and closed at the end of this statement, so the bytes can
  // be read back once the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

fs::path FromUtf8(const std::string& text) {
  // A path built from char8_t text is converted from UTF-8 everywhere; plain char would be taken
  // in the native narrow encoding on Windows.
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

namespace {

std::string TrimEnd(std::string text) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
  // blanks, cutting off accented letters. "denied.\r\n" becomes "denied".
  while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' ||
                           text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::string WithoutCarriageReturns(const std::string& text) {
  std::string lines;
  lines.reserve(text.size());
  for (const char c : text) {
    if (c != '\r') {
      lines.push_back(c);
    }
  }
  return lines;
}

bool IsUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte fixes the sequence length. 0 marks bytes that cannot start one: continuation
    // bytes, 0xC0 and 0xC1 (overlong forms) and 0xF5 upwards (beyond U+10FFFF).
    std::size_t length = lead < 0x80                     ? 1
                         : (lead >= 0xC2 && lead < 0xE0) ? 2
                         : (lead >= 0xE0 && lead < 0xF0) ? 3
                         : (lead >= 0xF0 && lead < 0xF5) ? 4
                                                         : 0;
    // A sequence cut off by the end of the text fails here, before the loop below could read past
    // it: a lone 0xC3 gives 0 + 2 > 1.
    if (length == 0 || i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) { return FromUtf8(utf8).wstring(); }

// One argument as the C runtime's command-line parser reads it back.
std::wstring Quote(const std::wstring& arg) {
  // An empty argument must still be quoted, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) {
    return arg;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote, so there they are doubled and one more escapes
    // the quote: \" is written as \\\". Before other characters they go out unchanged.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Trailing backslashes are doubled so that the last one does not escape the closing quote.
  quoted.append(2 * backslashes, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::string ReadAll(HANDLE pipe, std::optional<std::size_t> limit = {}) {
  std::string text;
  char buffer[4096];
  while (!limit || text.size() < *limit) {
    DWORD want = sizeof buffer;
    if (limit) {
      // Never asks for more than is left of the limit: with 5000, the reads ask for at most 4096
      // and then 904 bytes if the first one fills the buffer.
      want =
          static_cast<DWORD>(std::min<std::size_t>(want, *limit - text.size()));
    }
    DWORD got = 0;
    if (!::ReadFile(pipe, buffer, want, &got, nullptr) || got == 0) {
      break;
    }
    text.append(buffer, got);
  }
  return text;
}

}  // namespace

std::string SystemText(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer, so it must be released with LocalFree.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = vantrel::Utf8FromWide(std::wstring_view(buffer, length));
  ::LocalFree(buffer);
  return TrimEnd(text);
}

ProcessResult RunProgram(const fs::path& program,
                         const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  // Makes the handles inheritable for the child. The pipes' read ends have that taken away again,
  // so that closing ours really breaks the pipe.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE outRead = nullptr;
  HANDLE outWrite = nullptr;
  HANDLE errRead = nullptr;
  HANDLE errWrite = nullptr;
  if (!::CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  if (options.outputFile.empty()) {
    if (!::CreatePipe(&outRead, &outWrite, &inherit, 0)) {
      throw std::runtime_error("CreatePipe failed");
    }
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  } else {
    outWrite = ::CreateFileW(options.outputFile.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (!options.inputFile.empty()) {
    input =
        ::CreateFileW(options.inputFile.c_str(), GENERIC_READ, FILE_SHARE_READ,
                      &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  std::wstring commandLine = Quote(program.wstring());
  for (const std::string& arg : args) {
    commandLine += L" " + Quote(Wide(arg));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const std::wstring folder = options.workingFolder.wstring();
  // CreateProcessW may write into the command line, hence the mutable buffer.
  const BOOL started = ::CreateProcessW(
      program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
      folder.empty() ? nullptr : folder.c_str(), &startup, &process);
  ::CloseHandle(outWrite);
  ::CloseHandle(errWrite);
  if (!options.inputFile.empty()) {
    ::CloseHandle(input);
  }
  if (!started) {
    ::CloseHandle(errRead);
    if (outRead) {
      ::CloseHandle(outRead);
    }
    throw std::runtime_error("cannot start " + ToUtf8(program));
  }

  ProcessResult result;
  // Standard error is drained on its own thread: a child that fills one pipe while we wait on the
  // other would otherwise hang both. End of data arrives only because our write ends are already
  // closed.
  std::thread errReader([&] { result.err = ReadAll(errRead); });
  if (outRead) {
    result.out = ReadAll(outRead, options.readOnly);
    ::CloseHandle(outRead);
  }
  errReader.join();
  ::CloseHandle(errRead);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  result.exitCode = static_cast<int>(code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return result;
}

#else  // POSIX

namespace {

std::string ReadAll(int fd, std::optional<std::size_t> limit = {}) {
  std::string text;
  char buffer[4096];
  while (!limit || text.size() < *limit) {
    std::size_t want = sizeof buffer;
    if (limit) {
      want = std::min(want, *limit - text.size());
    }
    const ssize_t got = ::read(fd, buffer, want);
    // A signal can interrupt the read before any data arrives; that is not the end of the stream.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace

std::string SystemText(unsigned long code) {
  return TrimEnd(std::strerror(static_cast<int>(code)));
}

ProcessResult RunProgram(const fs::path& program,
                         const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  // Close-on-exec drops these descriptors in the child at execve; the dup2 copies on the standard
  // streams do not inherit the flag and stay open.
  if (::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (options.outputFile.empty()) {
    if (::pipe2(out, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
  } else {
    out[1] = ::open(options.outputFile.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }
  const int in = options.inputFile.empty()
                     ? -1
                     : ::open(options.inputFile.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<std::string> argStore{program.string()};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once argStore is complete, since growing it could move the strings.
  for (std::string& arg : argStore) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  const std::string folder = options.workingFolder.string();
  // Made before the fork: the child may only call what is safe there.
  std::vector<std::string> environment = options.environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view name(*entry, std::strcspn(*entry, "="));
    const bool replaced =
        std::any_of(options.environment.begin(), options.environment.end(),
                    [&](const std::string& set) {
                      // Compares the whole name before '=', so "LANG=C" replaces LANG but leaves
                      // LANGUAGE alone.
                      return set.compare(0, set.find('='), name) == 0;
                    });
    if (!replaced) {
      environment.emplace_back(*entry);
    }
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  // A failed chdir, dup2 or execve ends the child with 127, so a program that cannot be started
  // shows up as that exit code and not as an exception, unlike on Windows.
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    if ((!folder.empty() && ::chdir(folder.c_str()) != 0) ||
        (in >= 0 && ::dup2(in, STDIN_FILENO) < 0) ||
        ::dup2(out[1], STDOUT_FILENO) < 0 ||
        ::dup2(err[1], STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    // As a shell would start it, whatever the test process ignores.
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (in >= 0) {
    ::close(in);
  }
  if (pid < 0) {
    ::close(err[0]);
    if (out[0] >= 0) {
      ::close(out[0]);
    }
    throw std::runtime_error("fork failed");
  }

  ProcessResult result;
  std::thread errReader([&] { result.err = ReadAll(err[0]); });
  if (out[0] >= 0) {
    // With readOnly set, reading stops early and the close that follows makes the child's later
    // writes fail with SIGPIPE or EPIPE. It must come before the join, as the child may hold
    // standard error open until then.
    result.out = ReadAll(out[0], options.readOnly);
    ::close(out[0]);
  }
  errReader.join();
  ::close(err[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Follows the shell's convention: a child ended by SIGPIPE (13) gives 141.
  result.exitCode = WIFEXITED(status)     ? WEXITSTATUS(status)
                    : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                          : -1;
  return result;
}

#endif

std::string CannotCreateText(const std::string& path, CreateFailure cause) {
#ifdef _WIN32
  // The two systems report a folder in the file's place differently: access denied on Windows,
  // EISDIR on POSIX.
  const safe_writer::SystemError code = cause == CreateFailure::kNoSuchFolder
                                            ? ERROR_PATH_NOT_FOUND
                                            : ERROR_ACCESS_DENIED;
  std::string native = path;
  std::replace(native.begin(), native.end(), '/', '\\');
#else
  const safe_writer::SystemError code =
      cause == CreateFailure::kNoSuchFolder ? ENOENT : EISDIR;
  const std::string& native = path;
#endif
  // Windows ends its descriptions with a line break the box leaves out.
  std::string reason = safe_writer::SystemText(code);
  // Only line breaks are removed; a closing period stays, whereas this file's SystemText trims it.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) {
    reason.pop_back();
  }
  return ErrorBoxText("Cannot create file \"" + native + "\". " + reason);
}

}  // namespace vantrel::test
