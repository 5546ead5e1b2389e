// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq as a user runs it: arguments, exit codes, and the exact bytes,
// started directly (no shell) so that the same tests run on every system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include "core/platform/windows_api.h"
#else
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <cerrno>
#endif

#include "core/labels/number_text.h"
#include "core/sequence/line_check.h"
#include "core/sequence/sequence.h"
#include "tests/cli/bad_call.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using vantrel::test::ProcessOptions;
using vantrel::test::ProcessResult;
using vantrel::test::WithoutCarriageReturns;

namespace {

class VantrelSeq : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& args,
                    ProcessOptions options = {}) {
    options.workingFolder = Dir();
    ProcessResult result =
        vantrel::test::RunProgram(VANTREL_SEQ_PATH, args, options);
    result.err = WithoutCarriageReturns(result.err);
    return result;
  }

  const fs::path& Dir() const { return tmp_.Path(); }
  std::string File(const std::string& name) const { return tmp_.File(name); }
  // Standard input from a file of the test's folder.
  ProcessOptions From(const std::string& name) const {
    ProcessOptions options;
    options.inputFile = Dir() / name;
    return options;
  }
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
  EXPECT_EQ(r.out.size(), 128u);
  EXPECT_EQ(r.err, "");

  r = Run({"0999999990", "999999999"});  // leading zeros are still digits
  EXPECT_EQ(r.out, vantrel::SequenceText(999999990, 999999999));
}

// A reversed range has no numbers: every mode refuses it alike, before any
// file is opened, so an existing file of that name stays as it was.
TEST_F(VantrelSeq, LastBelowFirstIsRefusedByEveryModeAndTouchesNoFile) {
  const std::string earlier = "00000000000055\r\n00000000000063\r\n";
  const std::vector<std::string> calls[] = {
      {"5", "3"},
      {"-o", "k.txt", "5", "3"},
      {"5", "3", "--output=k.txt"},
      {"-o", "-", "5", "3"},
      {"--name", "5", "3"},
      {"--labels", "k.txt", "5", "3"},
  };
  for (const auto& args : calls) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    vantrel::test::WriteFile(Dir() / "k.txt", earlier);
    vantrel::test::ExpectBadCall(Run(args),
                                 "ÚLTIMO (3) está abaixo de PRIMEIRO (5): a "
                                 "faixa não tem números, e nada foi escrito");
    EXPECT_EQ(Read("k.txt"), earlier);
    EXPECT_EQ(tmp_.Entries(), std::set<std::string>{"k.txt"});
  }
}

TEST_F(VantrelSeq, NameHelpAndVersion) {
  EXPECT_EQ(WithoutCarriageReturns(Run({"--name", "5", "12"}).out),
            "Dados-005-a-012\n");
  EXPECT_EQ(WithoutCarriageReturns(Run({"1234567", "1234599", "--name"}).out),
            "Dados-1234567-a-1234599\n");
  EXPECT_EQ(WithoutCarriageReturns(Run({"--version"}).out),
            "vantrel-seq " VANTREL_VERSION "\n");
  const ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Uso: vantrel-seq"), std::string::npos);
  EXPECT_NE(help.out.find("(0 a 999999999)"), std::string::npos);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(Run({"5", "-h", "12"}).out, help.out);
}

TEST_F(VantrelSeq, BadArgumentsExitWithTwoAndWriteNothing) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "faltam PRIMEIRO e ÚLTIMO"},
      {{"5"}, "falta ÚLTIMO"},
      {{"1", "2", "3"}, "argumento a mais '3'"},
      {{"abc", "5"}, "'abc' não é um número inteiro"},
      {{"1.5", "5"}, "'1.5' não é um número inteiro"},
      {{"", "5"}, "'' não é um número inteiro"},
      {{"+5", "6"}, "'+5' não é um número inteiro"},
      {{"5", "1000000000"}, "'1000000000' está fora de 0..999999999"},
      {{"5", "99999999999999999999999"},
       "'99999999999999999999999' está fora de 0..999999999"},
      {{"-1", "5"}, "'-1' está fora de 0..999999999"},
      {{"--bogus", "1", "2"}, "opção desconhecida '--bogus'"},
      {{"1", "2", "--bogus=3"}, "opção desconhecida '--bogus'"},
      // An unknown option is said first, wherever it is.
      {{"--name", "-o", "x", "1", "2", "-x"}, "opção desconhecida '-x'"},
      {{"1", "2", "-o"}, "falta o valor de '-o' (ARQUIVO)"},
      {{"1", "2", "--output"}, "falta o valor de '--output' (ARQUIVO)"},
      {{"-o", "", "1", "2"}, "o nome de arquivo de '-o' está vazio"},
      {{"--name=sim", "1", "2"}, "'--name' não leva valor"},
      // The modes exclude each other, in the order they were given.
      {{"--name", "-o", "x", "1", "2"},
       "'--name' e '-o' não podem ser usados juntos"},
      {{"-o", "x.txt", "--check", "l.txt"},
       "'-o' e '--check' não podem ser usados juntos"},
      {{"--check", "l.txt", "--labels", "x.pdf"},
       "'--check' e '--labels' não podem ser usados juntos"},
      {{"--check", "--name"},
       "'--check' e '--name' não podem ser usados juntos"},
      {{"--from", "l.txt", "1", "2"},
       "'--from' só vale com '--labels' ou '--print'"},
      {{"--sheets", "avery", "--labels", "x.pdf"},
       "'--sheets' e '--labels' não podem ser usados juntos"},
      {{"--sheets", "-o", "x.txt"},
       "'--sheets' e '-o' não podem ser usados juntos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    vantrel::test::ExpectBadCall(Run(c.args), c.message);
    EXPECT_TRUE(tmp_.Entries().empty());
  }
}

// The sheets --sheet takes, found by words in one argument or several, as
// a table under Portuguese headers.
TEST_F(VantrelSeq, SheetsListsTheProductsThatHoldEveryWord) {
  ProcessResult r = Run({"--sheets", "zweckform", "3474"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(WithoutCarriageReturns(r.out),
            "Marca      Código  Papel  Por folha   Etiqueta\n"
            "Zweckform  3474    A4     24 (3 x 8)  70 x 37 mm\n");
  EXPECT_EQ(r.err, "");
  r = Run({"--sheets=AVERY L7160"});
  EXPECT_EQ(WithoutCarriageReturns(r.out),
            "Marca  Código  Papel  Por folha   Etiqueta\n"
            "Avery  L7160   A4     21 (3 x 7)  63,994 x 38,1 mm\n");
  r = Run({"--sheets", "5160", "carta"});
  EXPECT_NE(
      WithoutCarriageReturns(r.out).find("\nAvery  5160    Carta  30 (3 x 10)  "
                                         "66,675 x 25,4 mm\n"),
      std::string::npos)
      << r.out;
  // A size in one word or three, in either order, "," or "."; every line
  // has a label within half a millimetre of it each way.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--sheets", "70 x 37"},
        std::vector<std::string>{"--sheets", "70x37"},
        std::vector<std::string>{"--sheets", "70", "x", "37"},
        std::vector<std::string>{"--sheets", "37 x 70"},
        std::vector<std::string>{"--sheets", "70.4", "x", "36,6"}}) {
    r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(WithoutCarriageReturns(r.out));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("Marca", 0), 0u);
    int count = 0;
    while (std::getline(lines, line)) {
      // The last column: "W x H mm".
      const std::string size = line.substr(line.rfind("  ") + 2);
      const std::size_t times = size.find(" x ");
      ASSERT_NE(times, std::string::npos) << line;
      const double w = vantrel::ParseDecimal(size.substr(0, times)).value();
      const double h = vantrel::ParseDecimal(size.substr(times + 3)).value();
      EXPECT_TRUE((std::abs(w - 70) <= 0.5 && std::abs(h - 37) <= 0.5) ||
                  (std::abs(w - 37) <= 0.5 && std::abs(h - 70) <= 0.5))
          << line;
      count += line.rfind("Zweckform  3474 ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(count, 1) << args[1];
  }
  // The catalogue keeps inches in millimetres: what the box says finds it.
  r = Run({"--sheets", "25,4", "x", "66,7"});
  {
    std::istringstream lines(WithoutCarriageReturns(r.out));
    bool found = false;
    for (std::string brand, code, rest;
         lines >> brand >> code && std::getline(lines, rest);) {
      found = found || (brand == "Avery" && code == "5160" &&
                        rest.ends_with("66,675 x 25,4 mm"));
    }
    EXPECT_TRUE(found) << r.out;
  }
  // No word: every sheet; none found: said, and exit 1.
  r = Run({"--sheets"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* brand : {"Avery ", "Zweckform ", "Herma "}) {
    EXPECT_NE(WithoutCarriageReturns(r.out).find(std::string("\n") + brand),
              std::string::npos)
        << brand;
  }
  r = Run({"--sheets", "nenhuma-assim"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "vantrel-seq: nenhuma folha conhecida tem 'nenhuma-assim'\n");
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

// --opt=value or --opt value, before, between or after the numbers; "-" is
// standard output, and no file of that name is made.
TEST_F(VantrelSeq, OptionsInEitherFormAndAnyOrder) {
  ProcessResult r = Run({"--output=x.txt", "5", "12"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read("x.txt"), vantrel::SequenceText(5, 12));
  EXPECT_EQ(Read("x.txt").size(), 128u);

  r = Run({"5", "-o", "y.txt", "12"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(Read("y.txt"), vantrel::SequenceText(5, 12));

  r = Run({"-o", "-", "5", "12"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, vantrel::SequenceText(5, 12));
  r = Run({"--output=-", "--", "5", "12"});
  EXPECT_EQ(r.out, vantrel::SequenceText(5, 12));
  EXPECT_EQ(tmp_.Entries(), (std::set<std::string>{"x.txt", "y.txt"}));
}

TEST_F(VantrelSeq, ReadOnlyTargetIsRefusedAndKept) {
  const std::string path = File("locked.txt");
  vantrel::test::WriteFile(Dir() / "locked.txt", "keep me");
  fs::permissions(Dir() / "locked.txt",
                  fs::perms::owner_read | fs::perms::group_read);
#ifdef _WIN32
  const unsigned long readOnly = ERROR_ACCESS_DENIED;
#else
  const unsigned long readOnly = EACCES;
#endif
  const ProcessResult r = Run({"-o", "locked.txt", "1", "2"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vantrel-seq: Cannot create file \"" + path + "\". " +
                       vantrel::test::SystemText(readOnly) + ".\n");
  EXPECT_TRUE(vantrel::test::IsUtf8(r.err)) << r.err;
  EXPECT_EQ(Read("locked.txt"), "keep me");
}

// The reader stops after two lines: no complaint, however long the range,
// as for any other filter in a pipeline.
TEST_F(VantrelSeq, ReaderThatLeavesEarlyEndsTheRunQuietly) {
  ProcessOptions options;
  options.readOnly = 32;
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
  EXPECT_TRUE(tmp_.Entries().empty());
}

#else

TEST_F(VantrelSeq, FullDeviceIsAWriteError) {
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  ProcessOptions toFull;
  toFull.outputFile = "/dev/full";
  const ProcessResult full = Run({"1", "2"}, toFull);
  EXPECT_EQ(full.exitCode, 1);
  const std::string why =
      "vantrel-seq: Stream write error.\n"
      "vantrel-seq: motivo: " +
      vantrel::test::SystemText(ENOSPC) + "\n";
  EXPECT_EQ(full.err, why);

  const ProcessResult named = Run({"-o", "/dev/full", "1", "2"});
  EXPECT_EQ(named.exitCode, 1);
  EXPECT_EQ(named.err, why);
}

// Under a file-size limit (ulimit -f) the tool, started with SIGXFSZ at its
// default as a shell starts it, says why it stopped and leaves no file,
// instead of dying by the signal.
TEST_F(VantrelSeq, FileSizeLimitIsAWriteErrorThatSaysWhy) {
  vantrel::test::WriteFile(Dir() / "lista.txt", "earlier\r\n");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const ProcessResult r = Run({"-o", "lista.txt", "0", "99999"});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vantrel-seq: Stream write error.\nvantrel-seq: motivo: " +
                       vantrel::test::SystemText(EFBIG) + "\n");
  EXPECT_EQ(Read("lista.txt"), "earlier\r\n");
  EXPECT_EQ(tmp_.Entries(), std::set<std::string>{"lista.txt"});
}

// A file the user named is not a filter's output: a reader that goes away
// there is a failed write, said so, not a silent end or a signal.
TEST_F(VantrelSeq, FifoReaderThatLeavesEarlyIsAWriteError) {
  const std::string fifo = File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  auto run = std::async(std::launch::async, [&] {
    return Run({"-o", "pipe", "0", "99999999"});
  });
  pollfd ready{reader, POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 30000), 1) << "nothing came through the FIFO";
  char head[32];
  EXPECT_GT(::read(reader, head, sizeof head), 0);
  ::close(reader);
  const ProcessResult r = run.get();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vantrel-seq: Stream write error.\nvantrel-seq: motivo: " +
                       vantrel::test::SystemText(EPIPE) + "\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A list with a second hard link is written in place: on a file system too
// small for the new list, both names keep the old bytes and nothing is left
// beside them.
TEST_F(VantrelSeq, AFullDiskNeverCostsAListWrittenInPlace) {
  const fs::path small = Dir() / "small";
  fs::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=2m") != 0) {
    GTEST_SKIP() << "cannot mount a 2 MB tmpfs here (" << std::strerror(errno)
                 << ")";
  }
  const std::string list = vantrel::SequenceText(0, 9);
  vantrel::test::WriteFile(small / "lista.txt", list);
  fs::create_hard_link(small / "lista.txt", small / "copia.txt");
  const ProcessResult r = Run({"-o", "small/lista.txt", "0", "199999"});
  const std::string first = vantrel::test::ReadFile(small / "lista.txt");
  const std::string second = vantrel::test::ReadFile(small / "copia.txt");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(small)) {
    names.insert(entry.path().filename().string());
  }
  ::umount2(small.c_str(), MNT_DETACH);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vantrel-seq: Stream write error.\nvantrel-seq: motivo: " +
                       vantrel::test::SystemText(ENOSPC) + "\n");
  EXPECT_EQ(first, list);
  EXPECT_EQ(second, list);
  EXPECT_EQ(names, (std::set<std::string>{"copia.txt", "lista.txt"}));
}

// -o replaces a file as `cp -a` would copy it: a named user's ACL entry and
// a user attribute stay, and the owning group gains nothing.
TEST_F(VantrelSeq, AReplacedFileKeepsItsAclAndAttributes) {
  const fs::path file = Dir() / "lista.txt";
  vantrel::test::WriteFile(file, "earlier\r\n");
  ::chmod(file.c_str(), 0640);
  if (::setxattr(file.c_str(), "user.cliente", "ACME", 4, 0) != 0) {
    GTEST_SKIP() << "this file system keeps no user attributes ("
                 << std::strerror(errno) << ")";
  }
  // Appended piece by piece: GCC 12 sees a false overlap in
  // `"'" + std::string(...)` and warns.
  std::string quoted(1, '\'');
  quoted.append(file.string()).append(1, '\'');
  if (std::system(("setfacl -m u:nobody:rw " + quoted).c_str()) != 0) {
    GTEST_SKIP() << "setfacl (Debian's acl) is missing or this file system "
                    "keeps no ACL";
  }
  const auto acl = [&] {
    std::string text;
    if (FILE* pipe = ::popen(("getfacl -cp " + quoted).c_str(), "r")) {
      char buffer[1024];
      while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        text.append(buffer, n);
      }
      ::pclose(pipe);
    }
    return text;
  };
  const std::string before = acl();
  ASSERT_NE(before.find("user:nobody:rw-"), std::string::npos) << before;
  ASSERT_NE(before.find("group::r--"), std::string::npos) << before;
  struct stat old {};
  ASSERT_EQ(::stat(file.c_str(), &old), 0);

  const ProcessResult r = Run({"-o", "lista.txt", "5", "12"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read("lista.txt"), vantrel::SequenceText(5, 12));
  struct stat now {};
  ASSERT_EQ(::stat(file.c_str(), &now), 0);
  EXPECT_NE(now.st_ino, old.st_ino);
  EXPECT_EQ(now.st_mode, old.st_mode);
  EXPECT_EQ(acl(), before);
  char value[16] = {};
  EXPECT_EQ(::getxattr(file.c_str(), "user.cliente", value, sizeof value), 4);
  EXPECT_EQ(std::string(value), "ACME");
}

#endif

namespace {

// What --check must find, the plain way: split at CR LF, LF or a lone CR,
// no line after a final line end.
std::vector<std::uint64_t> InvalidLineNumbers(const std::string& bytes) {
  std::vector<std::uint64_t> numbers;
  std::uint64_t number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      end = bytes.size();
    }
    ++number;
    if (!vantrel::CheckLine(std::string_view(bytes).substr(start, end - start))
             .Valid()) {
      numbers.push_back(number);
    }
    start = end + 1;
    if (end + 1 < bytes.size() && bytes[end] == '\r' &&
        bytes[end + 1] == '\n') {
      ++start;
    }
  }
  return numbers;
}

// The line numbers of a report, checking that every line names the file.
std::vector<std::uint64_t> ReportedNumbers(const std::string& report,
                                           const std::string& name) {
  std::vector<std::uint64_t> numbers;
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line)) {
    EXPECT_EQ(line.rfind(name + ":", 0), 0u) << line;
    numbers.push_back(std::stoull(line.substr(name.size() + 1)));
  }
  return numbers;
}

}  // namespace

TEST_F(VantrelSeq, CheckReportsEachInvalidLineWithItsReason) {
  const std::string valid = vantrel::SequenceText(5, 12);
  const struct {
    const char* name;
    std::string bytes;
    int status;
    std::string report;
  } cases[] = {
      {"saved list", valid, 0, ""},
      {"empty file", "", 0, ""},
      {"LF, last line without end", "00000000000055\n00000000000068", 0, ""},
      {"CR LF, last line without end", "00000000000055\r\n00000000000068", 0,
       ""},
      {"lone CR at the very end", "00000000000055\r", 0, ""},
      // As the window's list splits them: a lone CR ends a line anywhere.
      {"CR only", "00000000000055\r00000000000068\r00000000000071", 0, ""},
      {"CR only, a damaged line",
       "00000000000055\r00000000000069\r00000000000071\r", 1,
       "in:2: dígito verificador 9, esperado 8\n"},
      {"mixed line ends", "00000000000055\n00000000000068\r\n00000000000071\r",
       0, ""},
      {"CR CR LF: an empty line between", "00000000000055\r\r\n00000000000068",
       1, "in:2: linha vazia\n"},
      // An empty line prints an empty label; the end of a list that ends in
      // its line end (the editor's empty last row) is no line.
      {"ends in an empty line", valid + "\r\n", 1, "in:9: linha vazia\n"},
      {"only a line end", "\r\n", 1, "in:1: linha vazia\n"},
      {"each reason",
       "00000000000055\r\n"
       "00000000000056\r\n"
       "0000000000006\r\n"
       "000000000000666\n"
       "0000000000007a\r\n"
       "\r\n"
       "\n"
       "0000000000007\r7\r\n"
       "00000000000127",
       1,
       "in:2: dígito verificador 6, esperado 5\n"
       "in:3: 13 dígitos, não 14\n"
       "in:4: 15 dígitos, não 14\n"
       "in:5: não é dígito na posição 14\n"
       "in:6: linha vazia\n"
       "in:7: linha vazia\n"
       "in:8: 13 dígitos, não 14\n"
       "in:9: 1 dígitos, não 14\n"},
      {"invalid last line without end", valid + "0000000000013", 1,
       "in:9: 13 dígitos, não 14\n"},
      // A byte order mark is no part of the first line; other UTF-8 counts
      // as bytes.
      {"UTF-8 with a byte order mark",
       "\xEF\xBB\xBF"
       "00000000000055\r\n9\xC3\xBA"
       "9\r\n",
       1, "in:2: não é dígito na posição 2\n"},
      {"a byte order mark alone", "\xEF\xBB\xBF", 0, ""},
      {"UTF-16LE, as Notepad's Unicode",
       std::string("\xFF\xFE"
                   "5\0"
                   "5\0"
                   "\r\0"
                   "\n\0"
                   "x\0",
                   12),
       1,
       "in:1: 2 dígitos, não 14\n"
       "in:2: não é dígito na posição 1\n"},
      {"UTF-16BE",
       std::string("\xFE\xFF\0"
                   "5\0\n",
                   6),
       1, "in:1: 1 dígitos, não 14\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vantrel::test::WriteFile(Dir() / "in", c.bytes);
    const ProcessResult r = Run({"--check", "in"});
    EXPECT_EQ(r.exitCode, c.status);
    EXPECT_EQ(WithoutCarriageReturns(r.out), c.report);
    EXPECT_EQ(r.err, "");
  }
}

// Lines cut by the ends of the 1 MiB reads at every offset, a CR LF split
// between two reads, and lines longer than a read, against the plain split.
TEST_F(VantrelSeq, CheckFindsTheSameLinesWhereverReadsEnd) {
  std::mt19937 random(7);
  const std::string valid = vantrel::SequenceText(1234567, 1234567 + 140000);
  for (std::size_t shift = 0; shift < 17; ++shift) {
    // Odd shifts end their lines with a lone CR, so that a CR alone meets
    // the end of a read too.
    std::string bytes = std::string(shift, '7') + "\r\n" + valid;
    if (shift % 2 == 1) {
      bytes.erase(std::remove(bytes.begin() + static_cast<long>(shift) + 2,
                              bytes.end(), '\n'),
                  bytes.end());
    }
    // Damage a line near each read boundary and at random places.
    for (std::size_t at : {std::size_t{1} << 20, std::size_t{2} << 20}) {
      bytes[at - 3 + shift % 5] = '#';
    }
    for (int n = 0; n < 20; ++n) {
      bytes[std::uniform_int_distribution<std::size_t>(
          0, bytes.size() - 1)(random)] = "9\r\nx"[n % 4];
    }
    if (shift == 16) {
      // One line of 3 MiB in the middle and one at the end without end.
      bytes.insert(bytes.size() / 2, std::string(3 << 20, '5') + "\r\n");
      bytes += std::string((1 << 20) + 1, '0');
    }
    SCOPED_TRACE(shift);
    vantrel::test::WriteFile(Dir() / "big", bytes);
    const ProcessResult r = Run({"--check", "big"});
    const std::vector<std::uint64_t> expected = InvalidLineNumbers(bytes);
    EXPECT_EQ(ReportedNumbers(WithoutCarriageReturns(r.out), "big"), expected);
    EXPECT_EQ(r.exitCode, expected.empty() ? 0 : 1);
  }
}

TEST_F(VantrelSeq, CheckNamesFilesAndStandardInput) {
  vantrel::test::WriteFile(Dir() / "good", vantrel::SequenceText(0, 9));
  vantrel::test::WriteFile(Dir() / "bad", "00000000000001\r\n");
  vantrel::test::WriteFile(Dir() / "-x", "1\r\n");

  ProcessResult r = Run({"--check", "good", "-", "bad"}, From("bad"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(WithoutCarriageReturns(r.out),
            "-:1: dígito verificador 1, esperado 0\n"
            "bad:1: dígito verificador 1, esperado 0\n");

  r = Run({"--check"}, From("good"));  // no file: standard input
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(WithoutCarriageReturns(r.out), "");
  r = Run({"--check"}, From("bad"));
  EXPECT_EQ(WithoutCarriageReturns(r.out),
            "-:1: dígito verificador 1, esperado 0\n");

  r = Run({"--check", "--", "-x"});  // after "--" a name may start with '-'
  EXPECT_EQ(WithoutCarriageReturns(r.out), "-x:1: 1 dígitos, não 14\n");
}

#ifdef _WIN32
// cmd passes "*.txt" on as typed; the tool expands it as Windows' own tools
// do, in the order of the names.
TEST_F(VantrelSeq, CheckExpandsWildcardsAsWindowsToolsDo) {
  vantrel::test::WriteFile(Dir() / "a.txt", vantrel::SequenceText(0, 9));
  vantrel::test::WriteFile(Dir() / "b.txt", "00000000000001\r\n");
  vantrel::test::WriteFile(Dir() / "c.lst", "00000000000001\r\n");

  ProcessResult r = Run({"--check", "*.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(WithoutCarriageReturns(r.out),
            "b.txt:1: dígito verificador 1, esperado 0\n");
  EXPECT_EQ(r.err, "");

  r = Run({"--check", "?.lst"});
  EXPECT_EQ(WithoutCarriageReturns(r.out),
            "c.lst:1: dígito verificador 1, esperado 0\n");
}
#endif

// The reader is gone before the first byte: the check stops at the first
// report line it cannot write and ends quietly with 0, as the sequence
// does, instead of reading on and complaining.
TEST_F(VantrelSeq, CheckIntoAClosedPipeEndsQuietly) {
  std::string bad;
  for (int i = 0; i < 200000; ++i) {
    bad += "1\r\n";  // a report far larger than any pipe's buffer
  }
  vantrel::test::WriteFile(Dir() / "in", bad);
  ProcessOptions closed;
  closed.readOnly = 0;
  const ProcessResult r = Run({"--check", "in"}, closed);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 0);
}

#ifndef _WIN32
// The system's reasons come in the user's language, as `cat` gives them,
// while everything the tool writes keeps its bytes: a locale's decimal
// comma must never reach a label file.
TEST_F(VantrelSeq, SystemReasonsInTheUsersLanguageAndTheSameBytes) {
  const locale_t portuguese = ::newlocale(LC_ALL_MASK, "pt_BR.UTF-8", nullptr);
  if (portuguese == nullptr) {
    GTEST_SKIP() << "the pt_BR.UTF-8 locale is not installed "
                    "(scripts/install-deps.sh generates it)";
  }
  const std::string reason = ::strerror_l(ENOENT, portuguese);
  ::freelocale(portuguese);
  ASSERT_NE(reason, std::strerror(ENOENT)) << "no Portuguese catalogue";

  ProcessOptions pt;
  pt.environment = {"LC_ALL=pt_BR.UTF-8"};
  ProcessResult r = Run({"--check", "nofile.txt"}, pt);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "vantrel-seq: nofile.txt: " + reason + "\n");

  for (const ProcessOptions& options : {ProcessOptions{}, pt}) {
    const std::string name = options.environment.empty() ? "c.pdf" : "pt.pdf";
    r = Run(
        {"--labels", name, "--module", "0,33", "--height", "12.5", "5", "6"},
        options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
  EXPECT_EQ(Read("pt.pdf"), Read("c.pdf"));
}
#endif

TEST_F(VantrelSeq, CheckExitsWithTwoForWhatItCannotRead) {
  vantrel::test::WriteFile(Dir() / "bad", "00000000000001\r\n");
  // The missing file is said on standard error; the others are still read.
  ProcessResult r = Run({"--check", "missing", "bad"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(WithoutCarriageReturns(r.out),
            "bad:1: dígito verificador 1, esperado 0\n");
  EXPECT_EQ(r.err, "vantrel-seq: missing: " +
                       std::string(std::strerror(ENOENT)) + "\n");
#ifndef _WIN32
  r = Run({"--check", "bad", "."});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err,
            "vantrel-seq: .: " + std::string(std::strerror(EISDIR)) + "\n");
#endif

  r = Run({"--check", "-v", "bad"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(WithoutCarriageReturns(r.out), "");
  EXPECT_EQ(r.err,
            "vantrel-seq: opção desconhecida '-v'\n"
            "Veja 'vantrel-seq --help'.\n");

  if (fs::exists("/dev/full")) {
    // A report that cannot be written must not pass for "all valid".
    ProcessOptions full;
    full.outputFile = "/dev/full";
    r = Run({"--check", "bad"}, full);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "vantrel-seq: não foi possível escrever o relatório: " +
                         std::string(std::strerror(ENOSPC)) + "\n");
  }
}
