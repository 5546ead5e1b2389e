// vantrel-seq as a user runs it: arguments, exit codes, and the exact bytes,
// started directly (no shell) so that the same tests run on every system.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "sequence.h"
#include "test_support.h"

namespace fs = std::filesystem;
using vantrel::test::ProcessOptions;
using vantrel::test::ProcessResult;

namespace {

// Messages and the help go through the C runtime's text streams, which end
// lines with CR LF on Windows; the sequence itself never does that.
std::string Lines(std::string text) {
  std::string lines;
  for (char c : text) {
    // Drops every CR, not just one before an LF, so this suits messages but not the sequence,
    // whose own CR LF must be seen.
    if (c != '\r') {
      lines.push_back(c);
    }
  }
  return lines;
}

// Googletest builds a new fixture object for each test, so no test sees files that another one
// wrote through tmp_.
class VantrelSeq : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& args,
                    ProcessOptions options = {}) {
    // Set on the by-value copy, so whatever folder the caller gave is overridden and a relative
    // name such as "lista.txt" lands in the test's own folder.
    options.workingFolder = Dir();
    ProcessResult result =
        vantrel::test::RunProgram(VANTREL_SEQ_PATH, args, options);
    // Only err is normalised. out stays raw so that byte comparisons notice a changed line end;
    // tests that read messages from out call Lines themselves.
    result.err = Lines(result.err);
    return result;
  }

  const fs::path& Dir() const { return tmp_.Path(); }
  std::string File(const std::string& name) const { return tmp_.File(name); }
  std::string Read(const std::string& name) const {
    return vantrel::test::ReadFile(vantrel::test::FromUtf8(File(name)));
  }

  vantrel::test::TempDir tmp_;
};

}  // namespace

TEST_F(VantrelSeq, WritesTheSequenceToStandardOutput) {
  ProcessResult r = Run({"5", "12"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, vantrel::SequenceText(5, 12));
  // 8 lines of 16 bytes. The literal checks the size without relying on SequenceText, which
  // supplies the expected text above.
  EXPECT_EQ(r.out.size(), 128u);
  EXPECT_EQ(r.err, "");

  // Ten characters, one more than the largest value has: the limit is on the value, not on the
  // length of the argument.
  r = Run({"0999999990", "999999999"});  // leading zeros are still digits
  EXPECT_EQ(r.out, vantrel::SequenceText(999999990, 999999999));

  // LAST below FIRST is an empty sequence, not a bad call.
  r = Run({"12", "11"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
}

TEST_F(VantrelSeq, NameHelpAndVersion) {
  // The name pads to at least three digits: 5 becomes 005, while 1234567 below is left whole.
  EXPECT_EQ(Lines(Run({"--name", "5", "12"}).out), "Dados-005-a-012\n");
  EXPECT_EQ(Lines(Run({"1234567", "1234599", "--name"}).out),
            "Dados-1234567-a-1234599\n");
  EXPECT_EQ(Lines(Run({"--version"}).out), "vantrel-seq " VANTREL_VERSION "\n");
  const ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: vantrel-seq"), std::string::npos);
  EXPECT_NE(help.out.find("(0 to 999999999)"), std::string::npos);
}

TEST_F(VantrelSeq, BadArgumentsExitWithTwoAndWriteNothing) {
  // The 23-digit number is too big for 64 bits, yet must be reported as out of range, not as
  // malformed. Likewise "-1" counts as a number outside the range, not as an unknown option.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "FIRST and LAST are missing"},
      {{"5"}, "LAST is missing"},
      {{"1", "2", "3"}, "unexpected argument '3'"},
      {{"abc", "5"}, "'abc' is not a whole number"},
      {{"1.5", "5"}, "'1.5' is not a whole number"},
      {{"", "5"}, "'' is not a whole number"},
      {{"+5", "6"}, "'+5' is not a whole number"},
      {{"5", "1000000000"}, "'1000000000' is outside 0..999999999"},
      {{"5", "99999999999999999999999"},
       "'99999999999999999999999' is outside 0..999999999"},
      {{"-1", "5"}, "'-1' is outside 0..999999999"},
      {{"--bogus", "1", "2"}, "unknown option '--bogus'"},
      {{"1", "2", "-o"}, "option '-o' needs a file name"},
      {{"-o", "", "1", "2"}, "the file name after '-o' is empty"},
      {{"--name", "-o", "x", "1", "2"}, "'--name' and '-o' do not go together"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("vantrel-seq: ") + c.message +
                         "\nTry 'vantrel-seq --help'.\n");
  }
}

TEST_F(VantrelSeq, OutputFileIsReplacedSafely) {
  vantrel::test::WriteFile(Dir() / "lista.txt", "earlier\r\n");
  ProcessResult r = Run({"-o", "lista.txt", "1234567", "1234599"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read("lista.txt"), vantrel::SequenceText(1234567, 1234599));

  // A name beyond ASCII reaches the system as typed.
  r = Run({"-o", "lista-produção.txt", "5", "12"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read("lista-produção.txt"), vantrel::SequenceText(5, 12));

  const std::string missing = File("no-folder/x.txt");
#ifdef _WIN32
  const unsigned long noFolder = ERROR_PATH_NOT_FOUND;
#else
  const unsigned long noFolder = ENOENT;
#endif
  r = Run({"-o", missing, "1", "2"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vantrel-seq: Cannot create file \"" + missing + "\". " +
                       vantrel::test::SystemText(noFolder) + ".\n");
  EXPECT_EQ(Read("lista.txt"), vantrel::SequenceText(1234567, 1234599));
}

TEST_F(VantrelSeq, ReadOnlyTargetIsRefusedAndKept) {
  const std::string path = File("locked.txt");
  vantrel::test::WriteFile(Dir() / "locked.txt", "keep me");
  // Replaces the whole mode, leaving no write bit for anyone. On POSIX SafeFileWriter tests those
  // bits itself, so the refusal holds even when the tests run as root.
  fs::permissions(Dir() / "locked.txt",
                  fs::perms::owner_read | fs::perms::group_read);
#ifdef _WIN32
  const unsigned long readOnly = ERROR_ACCESS_DENIED;
#else
  const unsigned long readOnly = EACCES;
#endif
  // The name is given relative, but the message must show it as the full path.
  const ProcessResult r = Run({"-o", "locked.txt", "1", "2"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vantrel-seq: Cannot create file \"" + path + "\". " +
                       vantrel::test::SystemText(readOnly) + ".\n");
  // The system's description may be in the user's language, with letters beyond ASCII.
  EXPECT_TRUE(vantrel::test::IsUtf8(r.err)) << r.err;
  EXPECT_EQ(Read("locked.txt"), "keep me");
}

// The reader stops after two lines: no complaint, however long the range,
// as for any other filter in a pipeline.
TEST_F(VantrelSeq, ReaderThatLeavesEarlyEndsTheRunQuietly) {
  ProcessOptions options;
  // Two lines of 16 bytes, hence SequenceText(0, 1) below.
  options.readOnly = 32;
  // The full range is about 16 GB, far more than a pipe can hold, so the program is still writing
  // when the reader leaves.
  const ProcessResult r = Run({"0", "999999999"}, options);
  EXPECT_EQ(r.out, vantrel::SequenceText(0, 1));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 0);
}

#ifdef _WIN32

TEST_F(VantrelSeq, NullDeviceTakesTheSequenceAndLeavesNothing) {
  const ProcessResult r = Run({"-o", "NUL", "0", "99999"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  // Neither a regular file called NUL nor a temporary .vantrel-save- file may remain.
  EXPECT_TRUE(tmp_.Entries().empty());
}

#else

TEST_F(VantrelSeq, FullDeviceIsAWriteError) {
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  // Every write to /dev/full fails for lack of space. The two runs reach it by different routes:
  // as redirected standard output, then as a file named with -o.
  ProcessOptions toFull;
  toFull.outputFile = "/dev/full";
  const ProcessResult full = Run({"1", "2"}, toFull);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "vantrel-seq: Stream write error.\n");

  const ProcessResult named = Run({"-o", "/dev/full", "1", "2"});
  EXPECT_EQ(named.exitCode, 1);
  EXPECT_EQ(named.err, "vantrel-seq: Stream write error.\n");
}

// A file the user named is not a filter's output: a reader that goes away
// there is a failed write, said so, not a silent end or a signal.
TEST_F(VantrelSeq, FifoReaderThatLeavesEarlyIsAWriteError) {
  const std::string fifo = File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reader must exist before the program starts, since SafeFileWriter refuses a FIFO nobody
  // reads. O_NONBLOCK lets this open return without a writer, and O_CLOEXEC keeps the program from
  // inheriting the read end, which would leave the FIFO with a reader after the close below.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Run waits for the program to end, so it needs its own thread while this one reads and closes
  // the FIFO.
  auto run = std::async(std::launch::async, [&] {
    // 100,000,000 lines, 1.6 GB, cannot fit in the FIFO's buffer, so writes are still pending when
    // the reader closes.
    return Run({"-o", "pipe", "0", "99999999"});
  });
  pollfd ready{reader, POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 30000), 1) << "nothing came through the FIFO";
  char head[32];
  EXPECT_GT(::read(reader, head, sizeof head), 0);
  ::close(reader);
  const ProcessResult r = run.get();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vantrel-seq: Stream write error.\n");
  // The FIFO was written in place: the failed save neither replaced it with a regular file nor
  // removed it.
  EXPECT_TRUE(fs::is_fifo(fifo));
}

#endif
