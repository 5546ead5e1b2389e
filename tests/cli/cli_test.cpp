// vantrel-seq as a user runs it: arguments, exit codes, and the exact bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sequence.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& arg) {
  std::string quoted(1, '\'');
  for (char c : arg) {
    if (c == '\'') {
      quoted.append("'\\''");
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('\'');
  return quoted;
}

class VantrelSeq : public ::testing::Test {
 protected:
  // Runs the program through the shell; `tail` is appended to the command
  // line as it stands (a pipe, a redirection).
  Result Run(const std::vector<std::string>& args,
             const std::string& tail = "> " + Quote("out")) {
    std::string command = "cd ";
    command.append(Quote(Dir().string())).append(" && ");
    command.append(Quote(VANTREL_SEQ_PATH));
    for (const auto& arg : args) {
      command.append(" ").append(Quote(arg));
    }
    command.append(" 2> err ").append(tail);
    Result result;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = vantrel::test::ReadFile(Dir() / "out");
    result.err = vantrel::test::ReadFile(Dir() / "err");
    return result;
  }

  const fs::path& Dir() const { return tmp_.Path(); }

  vantrel::test::TempDir tmp_;
};

}  // namespace

TEST_F(VantrelSeq, WritesTheSequenceToStandardOutput) {
  Result r = Run({"5", "12"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, vantrel::SequenceText(5, 12));
  EXPECT_EQ(r.out.size(), 128u);
  EXPECT_EQ(r.err, "");

  r = Run({"0999999990", "999999999"});  // leading zeros are still digits
  EXPECT_EQ(r.out, vantrel::SequenceText(999999990, 999999999));

  r = Run({"12", "11"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST_F(VantrelSeq, NameHelpAndVersion) {
  EXPECT_EQ(Run({"--name", "5", "12"}).out, "Dados-005-a-012\n");
  EXPECT_EQ(Run({"1234567", "1234599", "--name"}).out,
            "Dados-1234567-a-1234599\n");
  EXPECT_EQ(Run({"--version"}).out, "vantrel-seq " VANTREL_VERSION "\n");
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: vantrel-seq"), std::string::npos);
}

TEST_F(VantrelSeq, BadArgumentsExitWithTwoAndWriteNothing) {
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
      {{"--name", "-o", "x", "1", "2"}, "'--name' and '-o' do not go together"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("vantrel-seq: ") + c.message +
                         "\nTry 'vantrel-seq --help'.\n");
  }
}

TEST_F(VantrelSeq, OutputFileIsReplacedSafely) {
  { std::ofstream(Dir() / "lista.txt") << "earlier\r\n"; }
  Result r = Run({"-o", "lista.txt", "1234567", "1234599"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(vantrel::test::ReadFile(Dir() / "lista.txt"),
            vantrel::SequenceText(1234567, 1234599));

  const std::string missing = (Dir() / "no-folder" / "x.txt").string();
  r = Run({"-o", missing, "1", "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vantrel-seq: Cannot create file \"" + missing +
                       "\". No such file or directory.\n");
  EXPECT_EQ(vantrel::test::ReadFile(Dir() / "lista.txt"),
            vantrel::SequenceText(1234567, 1234599));
}

TEST_F(VantrelSeq, WriteFailuresAndClosedPipes) {
  if (fs::exists("/dev/full")) {
    const Result full = Run({"1", "2"}, "> /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "vantrel-seq: Stream write error.\n");
  }
  // The reader stops after two lines: no complaint, however long the range.
  const Result piped = Run({"0", "999999999"}, "| head -c 32 > out");
  EXPECT_EQ(piped.out, vantrel::SequenceText(0, 1));
  EXPECT_EQ(piped.err, "");
}
