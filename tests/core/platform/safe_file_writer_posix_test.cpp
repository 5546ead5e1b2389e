// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX writer: modes and the umask, links, devices and FIFOs, and a
// write the system cuts short.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>

#include "core/sequence/sequence.h"
#include "core/sequence/sequence_file.h"
#include "tests/support/file_fixture.h"

using namespace vantrel;
using test::CreateMessage;
using test::MessageOf;
namespace fs = std::filesystem;

TEST_F(SafeWriter, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode) {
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
TEST_F(SafeWriter, SavingNeverChangesTheUmask) {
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

TEST_F(SafeWriter, WritesThroughASymbolicLink) {
  Put(Path("real.txt"), "old content, longer than the new one");
  fs::create_symlink("real.txt", Path("link.txt"));
  WriteSequenceFile(Path("link.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
  EXPECT_EQ(Read(Path("real.txt")), "new");
  EXPECT_EQ(Entries(), (std::set<std::string>{"link.txt", "real.txt"}));
}

// A write that fails part-way (here: the file size limit) must leave the
// earlier file exactly as it was and no temporary file behind.
TEST_F(SafeWriter, FailedWriteKeepsTheEarlierFile) {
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

TEST_F(SafeWriter, DevicesAreWrittenInPlace) {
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
TEST_F(SafeWriter, FifoWithoutAReaderIsRefusedAtOnce) {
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
