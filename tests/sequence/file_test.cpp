#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "sequence.h"
#include "test_support.h"

using namespace vantrel;
namespace fs = std::filesystem;

namespace {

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

std::string CreateMessage(const std::string& path, const char* reason) {
  return "Cannot create file \"" + path + "\". " + reason;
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
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);

  Put(path, std::string(5000, 'x'));
  WriteSequenceFile(path, SequenceText(5, 6));
  EXPECT_EQ(Read(path), "00000000000055\r\n00000000000068\r\n");
  WriteSequenceFile(path, "");
  EXPECT_EQ(fs::file_size(path), 0u);
}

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

TEST_F(SequenceFile, WritesThroughASymbolicLink) {
  Put(Path("real.txt"), "old content, longer than the new one");
  fs::create_symlink("real.txt", Path("link.txt"));
  WriteSequenceFile(Path("link.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
  EXPECT_EQ(Read(Path("real.txt")), "new");
  EXPECT_EQ(Entries(), (std::set<std::string>{"link.txt", "real.txt"}));
}

TEST_F(SequenceFile, CreationFailuresNameTheFullPathAndTheSystemReason) {
  const std::string missing = Path("no-such-folder/Dados-005-a-012.txt");
  const std::string message =
      MessageOf([&] { WriteSequenceFile(missing, "x"); });
  EXPECT_EQ(message, CreateMessage(missing, "No such file or directory"));
  EXPECT_EQ(ErrorBoxText(message), message + ".");

  fs::create_directory(Path("folder"));
  EXPECT_EQ(MessageOf([&] { WriteSequenceFile(Path("folder"), "x"); }),
            CreateMessage(Path("folder"), "Is a directory"));

  // A relative name is shown resolved against the current folder.
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.Path());
  const std::string relative =
      MessageOf([] { WriteSequenceFile("sub/../nowhere/x.txt", "x"); });
  fs::current_path(cwd);
  EXPECT_EQ(relative,
            CreateMessage(Path("nowhere/x.txt"), "No such file or directory"));
  EXPECT_EQ(Entries(), std::set<std::string>{"folder"});
}

TEST_F(SequenceFile, ReadOnlyFileIsNeitherReplacedNorTouched) {
  const std::string path = Path("locked.txt");
  Put(path, "keep me");
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(MessageOf([&] { WriteSequenceFile(path, "lost"); }),
            CreateMessage(path, "Permission denied"));
  EXPECT_EQ(Read(path), "keep me");
  EXPECT_EQ(Entries(), std::set<std::string>{"locked.txt"});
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

TEST_F(SequenceFile, DevicesAreWrittenInPlace) {
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(MessageOf([] { WriteSequenceFile("/dev/full", "0123"); }),
              "Stream write error");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  EXPECT_NO_THROW(WriteSequenceFile("/dev/null", SequenceText(0, 99)));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = Read(fifo); });
  WriteSequenceFile(fifo, SequenceText(5, 12));
  reader.join();
  EXPECT_EQ(received, SequenceText(5, 12));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Entries(), std::set<std::string>{"pipe"});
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
  EXPECT_EQ(fs::file_size(path), 0u);
}
