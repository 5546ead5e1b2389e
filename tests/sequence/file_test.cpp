// The sequence text file on disk: the exact bytes, and what every failure
// leaves behind. Cases the other system has no counterpart for are kept to
// their own system.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <thread>

#ifdef _WIN32
#include "windows_api.h"
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#endif

#include "safe_file_writer.h"
#include "sequence.h"
#include "system_memory.h"
#include "test_support.h"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

// The system's error codes behind the creation failures every system has.
#ifdef _WIN32
constexpr unsigned long kNoFolder = ERROR_PATH_NOT_FOUND;
constexpr unsigned long kIsFolder = ERROR_ACCESS_DENIED;
constexpr unsigned long kReadOnly = ERROR_ACCESS_DENIED;
#else
constexpr unsigned long kNoFolder = ENOENT;
constexpr unsigned long kIsFolder = EISDIR;
constexpr unsigned long kReadOnly = EACCES;
#endif

class SequenceFile : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.File(name); }
  static std::string Read(const std::string& path) {
    return test::ReadFile(test::FromUtf8(path));
  }
  static void Put(const std::string& path, const std::string& bytes) {
    test::WriteFile(test::FromUtf8(path), bytes);
  }
  std::set<std::string> Entries() const { return dir_.Entries(); }

  test::TempDir dir_;
};

std::string CreateMessage(const std::string& path, unsigned long code) {
  return "Cannot create file \"" + path + "\". " + test::SystemText(code);
}

template <typename F>
std::string MessageOf(F&& action) {
  try {
    action();
  } catch (const SequenceError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

TEST_F(SequenceFile, WritesTheExactBytesOfTheText) {
  const std::string path = Path("Dados-1234567-a-1234599.txt");
  WriteSequenceFile(path, SequenceText(1234567, 1234599));
  const std::string bytes = Read(path);
  ASSERT_EQ(bytes.size(), 528u);
  EXPECT_EQ(bytes.substr(0, 14), "00000012345670");
  EXPECT_EQ(bytes.substr(512), "00000012345999\r\n");

  // User edits go out unchanged: no line end added, none translated.
  WriteSequenceFile(path, "Memo1\r\nabc\n123");
  EXPECT_EQ(Read(path), "Memo1\r\nabc\n123");

  // Non-ASCII characters become single Windows-1252 bytes, no BOM.
  WriteSequenceFile(path,
                    "Gr\xC3\xA1"
                    "fica \xE2\x82\xAC\r\n");
  EXPECT_EQ(Read(path),
            "Gr\xE1"
            "fica \x80\r\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"Dados-1234567-a-1234599.txt"});
}

TEST_F(SequenceFile, EmptyTextCreatesOrEmptiesTheFile) {
  const std::string path = Path("empty.txt");
  WriteSequenceFile(path, "");
  EXPECT_TRUE(fs::exists(test::FromUtf8(path)));
  EXPECT_EQ(fs::file_size(test::FromUtf8(path)), 0u);

  Put(path, std::string(5000, 'x'));
  WriteSequenceFile(path, SequenceText(5, 6));
  EXPECT_EQ(Read(path), "00000000000055\r\n00000000000068\r\n");
  WriteSequenceFile(path, "");
  EXPECT_EQ(fs::file_size(test::FromUtf8(path)), 0u);
}

TEST_F(SequenceFile, CreationFailuresNameTheFullPathAndTheSystemReason) {
  const std::string missing = Path("no-such-folder/Dados-005-a-012.txt");
  const std::string message =
      MessageOf([&] { WriteSequenceFile(missing, "x"); });
  EXPECT_EQ(message, CreateMessage(missing, kNoFolder));
  EXPECT_EQ(ErrorBoxText(message), message + ".");

  fs::create_directory(test::FromUtf8(Path("folder")));
  EXPECT_EQ(MessageOf([&] { WriteSequenceFile(Path("folder"), "x"); }),
            CreateMessage(Path("folder"), kIsFolder));

  // A relative name is shown resolved against the current folder.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.Path());
  const std::string relative =
      MessageOf([] { WriteSequenceFile("sub/../nowhere/x.txt", "x"); });
  fs::current_path(cwd);
  EXPECT_EQ(relative, CreateMessage(Path("nowhere/x.txt"), kNoFolder));
  EXPECT_EQ(Entries(), std::set<std::string>{"folder"});
}

TEST_F(SequenceFile, ReadOnlyFileIsNeitherReplacedNorTouched) {
  const std::string path = Path("locked.txt");
  Put(path, "keep me");
  fs::permissions(test::FromUtf8(path),
                  fs::perms::owner_read | fs::perms::group_read);
  const std::string message =
      MessageOf([&] { WriteSequenceFile(path, "lost"); });
  EXPECT_EQ(message, CreateMessage(path, kReadOnly));
  // The system's words reach the window as UTF-8 whatever its language.
  EXPECT_TRUE(test::IsUtf8(message)) << message;
  EXPECT_EQ(Read(path), "keep me");
  EXPECT_EQ(Entries(), std::set<std::string>{"locked.txt"});
}

TEST_F(SequenceFile, UncommittedWriterLeavesNothing) {
  const std::string path = Path("kept.txt");
  Put(path, "before");
  {
    SafeFileWriter writer(path);
    writer.Write("half of a list");
  }
  EXPECT_EQ(Read(path), "before");
  {
    SafeFileWriter writer(Path("never.txt"));
    writer.Write("x");
    writer.Abort();
  }
  EXPECT_EQ(Entries(), std::set<std::string>{"kept.txt"});
}

TEST_F(SequenceFile, StreamedRangeMatchesTheGeneratedTextAndStopsCleanly) {
  const std::string path = Path("Dados-999000-a-1200000.txt");
  {
    SafeFileWriter writer(path);
    std::uint64_t lastSeen = 0;
    EXPECT_TRUE(WriteSequenceRange(
        writer, 999000, 1200000, [&](std::uint64_t done, std::uint64_t total) {
          EXPECT_EQ(total, 201001u);
          EXPECT_GE(done, lastSeen);
          lastSeen = done;
          return true;
        }));
    EXPECT_EQ(lastSeen, 201001u);
    writer.Commit();
  }
  EXPECT_EQ(Read(path), SequenceText(999000, 1200000));

  // Stopped after the first block: nothing replaces the earlier file.
  {
    SafeFileWriter writer(path);
    EXPECT_FALSE(WriteSequenceRange(
        writer, 0, 999999999,
        [](std::uint64_t done, std::uint64_t) { return done == 0; }));
  }
  EXPECT_EQ(Read(path), SequenceText(999000, 1200000));
  EXPECT_EQ(Entries(), std::set<std::string>{"Dados-999000-a-1200000.txt"});

  {
    SafeFileWriter writer(path);
    EXPECT_TRUE(WriteSequenceRange(writer, 5, 4));
    writer.Commit();
  }
  EXPECT_EQ(fs::file_size(test::FromUtf8(path)), 0u);
}

TEST(Utf8ToWindows1252, MapsToSingleBytes) {
  const struct {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"0123\r\n", "0123\r\n"},
      {"Gr\xC3\xA1"
       "fica",
       "Gr\xE1"
       "fica"},                                  // á
      {"\xE2\x82\xAC 5", "\x80 5"},              // €
      {"\xE2\x80\x94", "\x97"},                  // em dash
      {"\xC5\xB8", "\x9F"},                      // Ÿ
      {"\xE4\xB8\xAD|\xF0\x9F\x98\x80", "?|?"},  // no byte in 1252
      {"\xFF\xC3(\xE2\x82",
       "?"
       "?(?"},                          // malformed
      {"\xC0\xAF\xED\xA0\x80", "???"},  // overlong, surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.cp1252) << c.utf8;
  }
}

TEST(AvailableMemoryBytes, TheSystemTells) {
  // Both systems the tests run on can tell; a machine with under a
  // megabyte free would not be running them.
  const std::optional<std::uint64_t> bytes = AvailableMemoryBytes();
  ASSERT_TRUE(bytes.has_value());
  EXPECT_GT(*bytes, std::uint64_t{1} << 20);
}

#ifndef _WIN32

TEST_F(SequenceFile, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
  const mode_t old = ::umask(022);
  WriteSequenceFile(Path("new.txt"), "1");
  ::umask(old);
  EXPECT_EQ(fs::status(Path("new.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write |
                fs::perms::group_read | fs::perms::others_read);

  Put(Path("kept.txt"), "old");
  fs::permissions(Path("kept.txt"), fs::perms::owner_read |
                                        fs::perms::owner_write |
                                        fs::perms::group_read);
  WriteSequenceFile(Path("kept.txt"), "new");
  EXPECT_EQ(Read(Path("kept.txt")), "new");
  EXPECT_EQ(
      fs::status(Path("kept.txt")).permissions(),
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The umask belongs to the whole process: a save that changed it even for a
// moment would let a file made by another thread come out world-writable.
TEST_F(SequenceFile, SavingNeverChangesTheUmask) {
  const auto umaskNow = [] {
    std::ifstream status("/proc/self/status");
    std::string key;
    std::string value;
    while (status >> key >> value) {
      if (key == "Umask:") {
        return value;
      }
    }
    return std::string("(unknown)");
  };
  const mode_t old = ::umask(022);
  if (umaskNow() != "0022") {
    ::umask(old);
    GTEST_SKIP() << "this kernel does not show the umask";
  }
  std::atomic<bool> saving{true};
  std::atomic<int> changed{0};
  std::thread watcher([&] {
    while (saving) {
      if (umaskNow() != "0022") {
        ++changed;
      }
    }
  });
  for (int i = 0; i < 300; ++i) {
    fs::remove(Path("new.txt"));
    WriteSequenceFile(Path("new.txt"), "1");
  }
  saving = false;
  watcher.join();
  ::umask(old);
  EXPECT_EQ(changed, 0);
}

TEST_F(SequenceFile, WritesThroughASymbolicLink) {
  Put(Path("real.txt"), "old content, longer than the new one");
  fs::create_symlink("real.txt", Path("link.txt"));
  WriteSequenceFile(Path("link.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
  EXPECT_EQ(Read(Path("real.txt")), "new");
  EXPECT_EQ(Entries(), (std::set<std::string>{"link.txt", "real.txt"}));
}

// A write that fails part-way (here: the file size limit) must leave the
// earlier file exactly as it was and no temporary file behind.
TEST_F(SequenceFile, FailedWriteKeepsTheEarlierFile) {
  const std::string path = Path("Dados-000-a-999.txt");
  Put(path, "earlier list\r\n");

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message =
      MessageOf([&] { WriteSequenceFile(path, SequenceText(0, 999)); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(message, "Stream write error");
  EXPECT_EQ(Read(path), "earlier list\r\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"Dados-000-a-999.txt"});
}

TEST_F(SequenceFile, DevicesAreWrittenInPlace) {
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(MessageOf([] { WriteSequenceFile("/dev/full", "0123"); }),
              "Stream write error");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  EXPECT_NO_THROW(WriteSequenceFile("/dev/null", SequenceText(0, 99)));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A reader that is already there; the text fits in the pipe's buffer.
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  WriteSequenceFile(fifo, SequenceText(5, 12));
  std::string received(1024, '\0');
  const ssize_t got = ::read(reader, received.data(), received.size());
  ::close(reader);
  received.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  EXPECT_EQ(received, SequenceText(5, 12));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(), std::set<std::string>{"pipe"});
}

// Waiting for a reader would freeze the window for good.
TEST_F(SequenceFile, FifoWithoutAReaderIsRefusedAtOnce) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto save = std::async(std::launch::async, [&] {
    return MessageOf([&] { WriteSequenceFile(fifo, "x"); });
  });
  // A liveness bound, not a timing: the refusal is immediate.
  if (save.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Be the reader it waits for, so that the test can end.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    save.wait();
    ::close(reader);
    FAIL() << "the save waited for a reader";
  }
  EXPECT_EQ(save.get(), CreateMessage(fifo, ENXIO));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(), std::set<std::string>{"pipe"});
}

#else  // _WIN32

TEST_F(SequenceFile, NullDeviceIsWrittenInPlace) {
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.Path());
  for (const char* name : {"NUL", "nul", "\\\\.\\NUL"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(MessageOf([&] { WriteSequenceFile(name, SequenceText(0, 99)); }),
              "(no error)");
  }
  fs::current_path(cwd);
  EXPECT_EQ(Entries(), std::set<std::string>{});
}

// Indexers and virus scanners hold a file for a moment just when it is
// replaced; the save waits for them instead of failing.
TEST_F(SequenceFile, FileHeldForAMomentIsStillReplaced) {
  const std::string path = Path("held.txt");
  Put(path, "old");
  SafeFileWriter writer(path);
  writer.Write("new");
  HANDLE held = ::CreateFileW(test::FromUtf8(path).c_str(), GENERIC_READ, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::CloseHandle(held);
  });
  EXPECT_EQ(MessageOf([&] { writer.Commit(); }), "(no error)");
  release.join();
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Entries(), std::set<std::string>{"held.txt"});
}

#endif  // _WIN32
