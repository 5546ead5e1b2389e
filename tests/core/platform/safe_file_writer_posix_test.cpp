// SPDX-License-Identifier: GPL-3.0-or-later
// The POSIX writer: modes and the umask, links, devices and FIFOs, and a
// write the system cuts short.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/platform/errors.h"
#include "core/platform/safe_file_writer.h"
#include "core/platform/safe_file_writer_shared.h"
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
// earlier file exactly as it was and no temporary file behind, and say why.
TEST_F(SafeWriter, FailedWriteKeepsTheEarlierFile) {
  const std::string path = Path("Dados-000-a-999.txt");
  Put(path, "earlier list\r\n");

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 4096;
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message = "(no error)";
  std::string reason;
  try {
    WriteSequenceFile(path, SequenceText(0, 999));
  } catch (const StreamWriteError& e) {
    message = e.what();
    reason = e.Reason();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(message, "Stream write error");
  EXPECT_EQ(reason, vantrel::test::SystemText(EFBIG));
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

namespace {

// Everything under root as text: each entry's relative name, kind, and its
// link's text or file's bytes; a save's leftovers show up here too.
void AddSnapshot(const fs::path& root, const fs::path& folder,
                 std::map<std::string, std::string>& seen) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path& p = entry.path();
    const std::string name = p.lexically_relative(root).string();
    const fs::file_status kind = fs::symlink_status(p);
    if (fs::is_symlink(kind)) {
      seen[name] = "link " + fs::read_symlink(p).string();
    } else if (fs::is_directory(kind)) {
      seen[name] = "folder";
      AddSnapshot(root, p, seen);
    } else {
      seen[name] = "file " + vantrel::test::ReadFile(p);
    }
  }
}

std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> seen;
  AddSnapshot(root, root, seen);
  return seen;
}

// What `cat > name` does: the kernel's own open, creating and truncating.
std::string CatInto(const std::string& name, const std::string& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    return CreateMessage(name, static_cast<unsigned long>(errno));
  }
  const bool whole = ::write(fd, bytes.data(), bytes.size()) ==
                     static_cast<ssize_t>(bytes.size());
  ::close(fd);
  return whole ? "(no error)" : "Stream write error";
}

struct Scene {
  std::vector<std::string> folders;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::pair<std::string, std::string>> links;  // name, target
};

// A child of this process that runs body and exits with its result; as
// uid, where uid is not -1.
int InChild(uid_t uid, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (uid != static_cast<uid_t>(-1) &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
         ::setresuid(uid, uid, uid) != 0)) {
      ::_exit(90);
    }
    // An exception must not leave the child: it would go on running the
    // parent's tests there.
    int result = 91;
    try {
      result = body();
    } catch (...) {
    }
    ::_exit(result);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr uid_t kNobody = 65534;

std::set<std::string> EntriesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace

// Each name leads where the kernel takes `cat > name`: the same files end
// up changed, the same error is told, and nothing else appears.
TEST_F(SafeWriter, NamesLeadWhereTheKernelTakesThem) {
  const std::string root = dir_.Path().string();
  const struct Case {
    const char* what;
    Scene scene;
    std::string name;
  } cases[] = {
      {"a link to a folder, then ..",
       {{"A", "B", "B/real"},
        {{"A/out.txt", "A's"}},
        {{"A/dirlink", "../B/real"}}},
       "A/dirlink/../out.txt"},
      {"a link to a folder, then .., nothing there yet",
       {{"A", "B", "B/real"}, {}, {{"A/dirlink", "../B/real"}}},
       "A/dirlink/../out.txt"},
      {"a chain of links",
       {{"B"},
        {{"B/real.txt", "old, longer than new"}},
        {{"link1", "link2"}, {"link2", "B/real.txt"}}},
       "link1"},
      {"a loop of links",
       {{}, {}, {{"loop1", "loop2"}, {"loop2", "loop1"}}},
       "loop1"},
      {"a link to nothing yet",
       {{}, {}, {{"dangling", "missing.txt"}}},
       "dangling"},
      {"a link into a missing folder",
       {{}, {}, {{"dangling", "nowhere/x.txt"}}},
       "dangling"},
      {"a link to another folder's file",
       {{"here", "there"},
        {{"there/file.txt", "there's"}},
        {{"here/link.txt", "../there/file.txt"}}},
       "here/link.txt"},
      {"an absolute link",
       {{"B"}, {{"B/x.txt", "old"}}, {{"abs", root + "/cat/B/x.txt"}}},
       "abs"},
      {"a link to a folder itself", {{"B"}, {}, {{"dirlink", "B"}}}, "dirlink"},
      {"a file taken for a folder", {{}, {{"x.txt", "old"}}, {}}, "x.txt/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string outcome[2];
    std::map<std::string, std::string> after[2];
    for (int ours = 0; ours < 2; ++ours) {
      // The same absolute names in both: the links may hold them.
      const fs::path base = dir_.Path() / "cat";
      fs::remove_all(base);
      fs::create_directory(base);
      for (const std::string& folder : c.scene.folders) {
        fs::create_directories(base / folder);
      }
      for (const auto& [name, bytes] : c.scene.files) {
        vantrel::test::WriteFile(base / name, bytes);
      }
      for (const auto& [name, target] : c.scene.links) {
        fs::create_symlink(target, base / name);
      }
      const std::string name = (base / c.name).string();
      outcome[ours] = ours ? MessageOf([&] { WriteSequenceFile(name, "new"); })
                           : CatInto(name, "new");
      after[ours] = Snapshot(base);
    }
    // The message shows the name as typed, made whole; cat's the same.
    EXPECT_EQ(outcome[1], outcome[0]);
    EXPECT_EQ(after[1], after[0]);
  }
}

// A killed save, at any point, leaves the folder as it was or with the new
// file whole, and nothing else: with unnamed new files and with named ones.
TEST_F(SafeWriter, AKilledSaveLeavesTheOldFileOrTheNewOneAndNothingElse) {
  constexpr int kChunks = 8;
  const std::string chunk(1 << 20, 'x');
  const std::string path = Path("lista.txt");
  for (const bool named : {false, true}) {
    for (int killAt = 0; killAt <= kChunks + 1; killAt += 3) {
      SCOPED_TRACE(
          (named ? "named, killed at step " : "unnamed, killed at step ") +
          std::to_string(killAt));
      Put(path, "the list before");
      int toParent[2];
      int toChild[2];
      ASSERT_EQ(::pipe(toParent), 0);
      ASSERT_EQ(::pipe(toChild), 0);
      const pid_t pid = ::fork();
      if (pid == 0) {
        // Each step is told, then waits for the parent's go: the kill
        // lands exactly between two steps.
        const auto step = [&] {
          char c = 's';
          if (::write(toParent[1], &c, 1) != 1 ||
              ::read(toChild[0], &c, 1) != 1) {
            ::_exit(3);
          }
        };
        safe_writer::SetUnnamedFilesRefused(named);
        SafeFileWriter writer(path);
        step();
        for (int i = 0; i < kChunks; ++i) {
          writer.Write(chunk);
          step();
        }
        writer.Commit();
        step();
        ::_exit(0);
      }
      ASSERT_GT(pid, 0);
      for (int i = 0; i < killAt; ++i) {
        char c = 0;
        ASSERT_EQ(::read(toParent[0], &c, 1), 1);
        ASSERT_EQ(::write(toChild[1], &c, 1), 1);
      }
      char c = 0;
      ASSERT_EQ(::read(toParent[0], &c, 1), 1);
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      for (const int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) {
        ::close(fd);
      }
      const std::string now = Read(path);
      if (killAt == kChunks + 1) {
        EXPECT_EQ(now.size(), chunk.size() * kChunks);
      } else {
        EXPECT_EQ(now, "the list before");
      }
      std::set<std::string> entries = Entries();
      if (named && killAt <= kChunks) {
        // What a killed process could not remove is its own, by name...
        ASSERT_EQ(entries.size(), 2u);
        const std::string left = *entries.begin();
        EXPECT_EQ(safe_writer::TempNameOwner(left),
                  static_cast<unsigned long>(pid));
        // ... and the next save into the folder takes it away.
        WriteSequenceFile(Path("other.txt"), "1");
        fs::remove(Path("other.txt"));
        entries = Entries();
      }
      EXPECT_EQ(entries, std::set<std::string>{"lista.txt"});
    }
  }
}

// Only files that are plainly ours, left by a process that is gone.
TEST_F(SafeWriter, LeftoversOfGoneSavesAreRemovedAndNothingElse) {
  const pid_t gone = ::fork();
  if (gone == 0) {
    ::_exit(0);
  }
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::string alive = std::to_string(::getppid());
  const std::set<std::string> kept = {
      ".vantrel-save-" + alive + "-abc123",  // a save that may be running
      ".vantrel-save-abc123",                // no process to tell by
      ".vantrel-save-" + dead + "-ABC123",   // not a name we make
      ".vantrel-save-" + dead + "-abc1234",
      "vantrel-save-" + dead + "-abc123",
      ".vantrel-save-" + dead + "-abc123.txt",
      ".vantrel-save-0" + dead + "-abc123",
  };
  for (const std::string& name : kept) {
    Put(Path(name), "x");
  }
  Put(Path(".vantrel-save-" + dead + "-abc123"), "left by a killed save");
  // Not a plain file, or not the user's: not ours to remove.
  fs::create_directory(Path(".vantrel-save-" + dead + "-dir123"));
  fs::create_symlink("lista.txt", Path(".vantrel-save-" + dead + "-lnk123"));
  Put(Path(".vantrel-save-" + dead + "-oth123"), "another user's");
  ASSERT_EQ(::chown(Path(".vantrel-save-" + dead + "-oth123").c_str(), kNobody,
                    kNobody) == 0 ||
                ::geteuid() != 0,
            true);
  WriteSequenceFile(Path("lista.txt"), "new");

  std::set<std::string> expected = kept;
  expected.insert({"lista.txt", ".vantrel-save-" + dead + "-dir123",
                   ".vantrel-save-" + dead + "-lnk123"});
  if (::geteuid() == 0) {
    expected.insert(".vantrel-save-" + dead + "-oth123");
  }
  EXPECT_EQ(Entries(), expected);
}

// A file with other hard links is written in place: every name keeps
// showing the same file, now with the new content.
TEST_F(SafeWriter, HardLinkedFilesAreWrittenInPlace) {
  Put(Path("a.txt"), "old content, longer than the new one");
  fs::create_hard_link(Path("a.txt"), Path("b.txt"));
  struct stat before {};
  ASSERT_EQ(::stat(Path("a.txt").c_str(), &before), 0);
  WriteSequenceFile(Path("a.txt"), "new");
  struct stat after {};
  ASSERT_EQ(::stat(Path("a.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Read(Path("b.txt")), "new");
  EXPECT_EQ(Entries(), (std::set<std::string>{"a.txt", "b.txt"}));
}

// Written in place, a write cut short (here: the file size limit, set once
// the old content's copy is made) puts the old content back; where even
// that is cut short, the copy stays and the failure names it.
TEST_F(SafeWriter, AFailedWriteInPlacePutsTheOldContentBackOrNamesItsCopy) {
  const struct {
    const char* what;
    std::size_t oldSize;
    bool putBack;
  } cases[] = {
      {"old content under the limit", 3000, true},
      {"old content over the limit", 6000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : Entries()) {
      fs::remove(Path(name));
    }
    const std::string path = Path("a.txt");
    const std::string old(c.oldSize, '5');
    Put(path, old);
    fs::create_hard_link(path, Path("b.txt"));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    std::string reason = "(no error)";
    try {
      SafeFileWriter writer(path);
      rlimit small = saved;
      small.rlim_cur = 4096;
      ::setrlimit(RLIMIT_FSIZE, &small);
      writer.Write(std::string(16384, 'x'));
      writer.Commit();
    } catch (const StreamWriteError& e) {
      reason = e.Reason();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    std::set<std::string> copies = Entries();
    copies.erase("a.txt");
    copies.erase("b.txt");
    if (c.putBack) {
      EXPECT_EQ(reason, vantrel::test::SystemText(EFBIG));
      EXPECT_EQ(Read(path), old);
      EXPECT_EQ(copies, std::set<std::string>{});
    } else {
      ASSERT_EQ(copies.size(), 1u);
      const std::string copy = Path(*copies.begin());
      EXPECT_EQ(reason, vantrel::test::SystemText(EFBIG) +
                            "; o conteúdo anterior não pôde ser reposto e "
                            "está guardado em \"" +
                            copy + "\"");
      EXPECT_EQ(Read(copy), old);
    }
  }
}

// Another user's file in a shared folder: replacing it would give it to the
// saving user (a group-writable folder) or be refused at the very end (a
// sticky one). It is written in place and keeps its owner.
TEST_F(SafeWriter, AnotherUsersFileIsWrittenInPlaceKeepingItsOwner) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to save as another user";
  }
  fs::permissions(dir_.Path(), fs::perms::all);
  for (const bool sticky : {false, true}) {
    SCOPED_TRACE(sticky ? "sticky folder" : "shared folder");
    const fs::path shared = dir_.Path() / (sticky ? "sticky" : "shared");
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | (sticky ? fs::perms::sticky_bit
                                                     : fs::perms::none));
    const std::string path = (shared / "lista.txt").string();
    Put(path, "root's list, longer than the new one");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write |
                              fs::perms::others_read | fs::perms::others_write);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const int result = InChild(kNobody, [&] {
      const std::string message =
          MessageOf([&] { WriteSequenceFile(path, "new"); });
      return message == "(no error)" ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(EntriesIn(shared), std::set<std::string>{"lista.txt"});
  }
}

// A folder on a full file system: the failed save says why and leaves the
// earlier file and nothing else.
TEST_F(SafeWriter, AFullFileSystemSaysWhyAndKeepsTheEarlierFile) {
  const fs::path small = dir_.Path() / "small";
  fs::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                 << "); the full device is tested in DevicesAreWrittenInPlace";
  }
  const std::string path = (small / "lista.txt").string();
  Put(path, "earlier list\r\n");
  std::string reason = "(no error)";
  try {
    WriteSequenceFile(path, SequenceText(0, 99999));
  } catch (const StreamWriteError& e) {
    reason = e.Reason();
  }
  const std::string kept = Read(path);
  const std::set<std::string> entries = EntriesIn(small);
  ::umount2(small.c_str(), MNT_DETACH);
  EXPECT_EQ(reason, vantrel::test::SystemText(ENOSPC));
  EXPECT_EQ(kept, "earlier list\r\n");
  EXPECT_EQ(entries, std::set<std::string>{"lista.txt"});
}

namespace {

// A tmpfs of its own at folder, with the given options ("size=2m"); false
// where this process may not mount one.
bool MountSmall(const fs::path& folder, const char* options) {
  fs::create_directories(folder);
  return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
}

// Takes a mount away at the end of its scope, also when an assertion ends
// the test early: a mount left behind would keep the scratch folder.
class Unmounted {
 public:
  explicit Unmounted(fs::path folder) : folder_(std::move(folder)) {}
  ~Unmounted() {
    if (!folder_.empty()) {
      ::umount2(folder_.c_str(), MNT_DETACH);
    }
  }
  Unmounted(const Unmounted&) = delete;
  Unmounted& operator=(const Unmounted&) = delete;

 private:
  fs::path folder_;
};

std::string SaveFailure(const std::string& path, const std::string& bytes) {
  try {
    WriteSequenceFile(path, bytes);
  } catch (const StreamWriteError& e) {
    return std::string(e.what()) + ": " + e.Reason();
  } catch (const SequenceError& e) {
    return e.what();
  }
  return "(no error)";
}

// Sets $TMPDIR for one scope.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const fs::path& folder) {
    if (const char* old = std::getenv("TMPDIR")) {
      old_ = old;
    }
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolder() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace

// Written in place, a save that runs out of room puts the old bytes back
// before it says so: with the copy beside the file (it has another hard
// link), and with the copy in $TMPDIR (its folder takes no new file: no
// inode left).
TEST_F(SafeWriter, AFailedSaveInPlaceLeavesTheOldBytesAndNothingElse) {
  const std::string list = SequenceText(0, 9);
  const struct {
    const char* what;
    const char* options;
    bool hardLink;
  } cases[] = {
      {"another hard link", "size=2m", true},
      {"a folder that takes no new file", "size=2m,nr_inodes=3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path small = dir_.Path() / "small";
    const fs::path aside = dir_.Path() / "aside";
    fs::create_directories(aside);
    if (!MountSmall(small, c.options)) {
      GTEST_SKIP() << "cannot mount a small tmpfs here ("
                   << std::strerror(errno) << ")";
    }
    const Unmounted unmounted(small);
    const std::string path = (small / "lista.txt").string();
    Put(path, list);
    std::set<std::string> names = {"lista.txt"};
    if (c.hardLink) {
      fs::create_hard_link(path, small / "outra.txt");
      names.insert("outra.txt");
    } else {
      // Every inode is taken: no new file here, not even the copy.
      for (int i = 0;; ++i) {
        // Appended, not "f" + ...: GCC 12 warns falsely on that (-Wrestrict).
        std::string name = "f";
        name += std::to_string(i);
        const int fd = ::open((small / name).c_str(), O_WRONLY | O_CREAT, 0600);
        if (fd < 0) {
          break;
        }
        ::close(fd);
        names.insert(name);
      }
    }
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string failure;
    {
      const TemporaryFolder tmp(aside);
      failure = SaveFailure(path, SequenceText(0, 199999));
    }
    struct stat after {};
    ::stat(path.c_str(), &after);
    const std::string kept = Read(path);
    const std::string other =
        c.hardLink ? Read((small / "outra.txt").string()) : list;
    const std::set<std::string> entries = EntriesIn(small);
    EXPECT_EQ(failure,
              "Stream write error: " + vantrel::test::SystemText(ENOSPC));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(kept, list);
    EXPECT_EQ(other, list);
    EXPECT_EQ(entries, names);
    EXPECT_EQ(EntriesIn(aside), std::set<std::string>{});
    fs::remove_all(aside);
  }
}

// Where a copy fits nowhere (not beside the file, not in $TMPDIR, not in
// /tmp), the file is not touched, and the refusal says why. The child's /tmp
// is a small file system of its own holding the file, in a mount namespace
// of its own.
TEST_F(SafeWriter, NoRoomForTheOldContentsCopyRefusesBeforeTouchingIt) {
  const std::string old(1200 * 1024, '7');
  int why[2];  // the child's errno when it cannot mount
  ASSERT_EQ(::pipe(why), 0);
  const int result = InChild(static_cast<uid_t>(-1), [&] {
    ::close(why[0]);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        !MountSmall("/tmp", "size=2m")) {
      const int error = errno;
      (void)!::write(why[1], &error, sizeof error);
      return 77;
    }
    ::unsetenv("TMPDIR");
    const std::string path = "/tmp/lista.txt";
    vantrel::test::WriteFile(path, old);
    fs::create_hard_link(path, "/tmp/outra.txt");
    const std::string message = SaveFailure(path, "new");
    const std::string expected =
        "\"" + path +
        "\" só pode ser regravado no próprio lugar, e não foi possível "
        "guardar antes uma cópia do conteúdo atual (" +
        vantrel::test::SystemText(ENOSPC) + "); o arquivo não foi alterado";
    if (message != expected) {
      std::fprintf(stderr, "message: %s\n", message.c_str());
      return 1;
    }
    return vantrel::test::ReadFile(path) == old &&
                   EntriesIn("/tmp") ==
                       std::set<std::string>{"lista.txt", "outra.txt"}
               ? 0
               : 2;
  });
  ::close(why[1]);
  int error = 0;
  const bool told = ::read(why[0], &error, sizeof error) == sizeof error;
  ::close(why[0]);
  if (result == 77) {
    GTEST_SKIP() << "cannot mount a small /tmp in a mount namespace of its "
                    "own here ("
                 << (told ? std::strerror(error) : "no reason given") << ")";
  }
  EXPECT_EQ(result, 0);
}

// A save killed while it writes in place leaves the old content whole in
// its copy, which no later save removes.
TEST_F(SafeWriter, AKilledSaveInPlaceLeavesTheOldContentInItsCopy) {
  const std::string path = Path("lista.txt");
  Put(path, "the list before");
  fs::create_hard_link(path, Path("outra.txt"));
  int toParent[2];
  ASSERT_EQ(::pipe(toParent), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Nothing may leave the child but its exit: a failure here would
    // otherwise go on running the parent's tests.
    ::close(toParent[0]);
    try {
      SafeFileWriter writer(path);
      writer.Write(std::string(1 << 20, 'x'));
      char c = 's';
      (void)!::write(toParent[1], &c, 1);
      ::pause();
    } catch (...) {
    }
    ::_exit(1);
  }
  ASSERT_GT(pid, 0);
  // The parent's own write end closed: a child that fails before it
  // signals ends the read instead of leaving it waiting for ever.
  ::close(toParent[1]);
  char c = 0;
  const ssize_t signalled = ::read(toParent[0], &c, 1);
  ::close(toParent[0]);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_EQ(signalled, 1) << "the child could not start writing in place";
  WriteSequenceFile(Path("other.txt"), "1");
  std::set<std::string> copies = Entries();
  copies.erase("lista.txt");
  copies.erase("outra.txt");
  copies.erase("other.txt");
  ASSERT_EQ(copies.size(), 1u);
  const std::string copy = *copies.begin();
  EXPECT_TRUE(
      copy.starts_with(".vantrel-anterior-" + std::to_string(pid) + "-"))
      << copy;
  EXPECT_EQ(Read(Path(copy)), "the list before");
}

namespace {

// What a command printed, or "(failed)" when it did not end well.
std::string Output(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return "(failed)";
  }
  std::string text;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
    text.append(buffer, n);
  }
  return ::pclose(pipe) == 0 ? text : "(failed)";
}

std::string Quoted(const fs::path& path) {
  std::string quoted = "'";  // appended: GCC 12 warns falsely on "'" + ...
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

std::string Attribute(const fs::path& path, const char* name) {
  std::string value(256, '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  return n < 0 ? "(none)" : value.substr(0, static_cast<std::size_t>(n));
}

}  // namespace

// `cp -a` keeps a file's ACL and attributes: so does a replacing save. The
// mode alone would give the owning group the ACL mask (write, here), and a
// folder's default ACL must not slip onto a file that had none.
TEST_F(SafeWriter, AReplacedFileKeepsItsAclAndAttributes) {
  if (Output("command -v setfacl getfacl") == "(failed)") {
    GTEST_SKIP() << "setfacl and getfacl (Debian's acl) are not installed";
  }
  // A file system that keeps user attributes: the scratch folder's, else a
  // tmpfs (since Linux 6.6).
  const auto takesAttributes = [](const fs::path& folder) {
    const fs::path probe = folder / "probe";
    vantrel::test::WriteFile(probe, "x");
    const bool takes = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    const int error = errno;
    fs::remove(probe);
    errno = error;
    return takes;
  };
  fs::path root = dir_.Path();
  std::optional<Unmounted> unmounted;
  if (!takesAttributes(root)) {
    root = dir_.Path() / "tmpfs";
    if (!MountSmall(root, "size=1m")) {
      GTEST_SKIP() << "the scratch folder keeps no user attributes, and no "
                      "tmpfs can be mounted here ("
                   << std::strerror(errno) << ")";
    }
    unmounted.emplace(root);
    if (!takesAttributes(root)) {
      GTEST_SKIP() << "no file system here keeps user attributes ("
                   << std::strerror(errno) << ")";
    }
  }
  const struct {
    const char* what;
    const char* onFile;    // setfacl's arguments for the file, or ""
    const char* onFolder;  // and for its folder, after the file is made
  } cases[] = {
      {"a named user's entry and an attribute", "-m u:nobody:rw", ""},
      {"a folder's default ACL, the file without one", "",
       "-d -m u:nobody:rwx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = root / "folder";
    fs::remove_all(folder);
    fs::create_directory(folder);
    const fs::path file = folder / "lista.txt";
    Put(file.string(), "old");
    ::chmod(file.c_str(), 0640);
    ASSERT_EQ(::setxattr(file.c_str(), "user.origem", "gráfica", 8, 0), 0);
    if (*c.onFile) {
      ASSERT_NE(Output(std::string("setfacl ") + c.onFile + " " + Quoted(file)),
                "(failed)");
    }
    if (*c.onFolder) {
      ASSERT_NE(
          Output(std::string("setfacl ") + c.onFolder + " " + Quoted(folder)),
          "(failed)");
    }
    const std::string acl = Output("getfacl -cp " + Quoted(file));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    WriteSequenceFile(file.string(), "new");

    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
    EXPECT_EQ(Read(file.string()), "new");
    EXPECT_EQ(Output("getfacl -cp " + Quoted(file)), acl);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Attribute(file, "user.origem"), std::string("gráfica", 8));
    EXPECT_EQ(EntriesIn(folder), std::set<std::string>{"lista.txt"});
  }
}
