// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --verify as a user runs it: the report, the reprint and the
// exit codes, started directly (no shell) on every system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sequence/sequence.h"
#include "tests/cli/bad_call.h"
#include "tests/support/test_support.h"

using vantrel::test::ProcessOptions;
using vantrel::test::ProcessResult;

namespace {

// Fixture for the tests below. gtest builds a new one for each test, so every test has its own
// tmp_ folder and no log or register carries over. Write puts a log there and Run starts the
// program in that same folder, so arguments and expected messages can use bare names such as
// a.txt.
class Verify : public ::testing::Test {
 protected:
  // Runs vantrel-seq with `input` as standard input.
  ProcessResult Run(const std::vector<std::string>& args,
                    const std::string& input = "") {
    // Standard input is a real file, written anew on each call and empty by default, so a run
    // given no log reads no lines. A test must not use the name "stdin" for a log of its own,
    // since the next Run writes to it.
    vantrel::test::WriteFile(tmp_.Path() / "stdin", input);
    ProcessOptions options;
    options.workingFolder = tmp_.Path();
    options.inputFile = tmp_.Path() / "stdin";
    ProcessResult result =
        vantrel::test::RunProgram(VANTREL_SEQ_PATH, args, options);
    // With carriage returns gone, the expected texts can use "\n" on every system. A test that
    // cares about exact line ends must therefore call RunProgram itself, as
    // MissingPrintsTheReprintList does.
    result.out = vantrel::test::WithoutCarriageReturns(result.out);
    result.err = vantrel::test::WithoutCarriageReturns(result.err);
    return result;
  }
  void Write(const std::string& name, const std::string& bytes) {
    vantrel::test::WriteFile(tmp_.Path() / name, bytes);
  }

  vantrel::test::TempDir tmp_;
};

// `vantrel-seq 0 999 | sed -e 500d -e 10p`: the number 499 lost, the tenth
// line read twice.
std::string ScannedWithALossAndARepeat() {
  std::string log;
  for (std::int32_t v = 0; v <= 999; ++v) {
    if (v == 499) {
      continue;
    }
    log += vantrel::SequenceLine(v) + "\r\n";
    if (v == 9) {
      log += vantrel::SequenceLine(v) + "\r\n";
    }
  }
  return log;
}

// The lines a scanner set to leave the check digit out reads.
std::string Thirteen(std::int32_t first, std::int32_t last) {
  std::string log;
  for (std::int32_t v = first; v <= last; ++v) {
    // SequenceLine gives 14 digits, the last being the check digit, so the first 13 are kept. The
    // bare "\n" also covers logs without carriage returns.
    log += vantrel::SequenceLine(v).substr(0, 13) + "\n";
  }
  return log;
}

}  // namespace

TEST_F(Verify, ReportsTheLossAndTheRepeatOfAPrintRun) {
  const ProcessResult r =
      Run({"--verify", "0", "999"}, ScannedWithALossAndARepeat());
  // The read count is 1000, just as for a perfect run, because the loss and the repeat cancel out:
  // 999 different numbers plus one second reading. Only tracking each number shows the fault, so
  // both must be listed and the exit code must be 1.
  EXPECT_EQ(r.out,
            "faltando: 499\n"
            "-:11: 00000000000097 repetido (lido antes na linha 10)\n"
            "lidos 1000, faltando 1, repetidos 1, fora da faixa 0, "
            "inválidos 0\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exitCode, 1);
}

TEST_F(Verify, ExitsZeroOnlyWhenEveryNumberWasReadOnce) {
  // Eight numbers, 5 to 12. Each case changes this log in one way, so a wrong exit code points to
  // a single cause: 12 missing, 13 outside the range, "x" not a code, or blank lines, which must
  // not count as invalid.
  const std::string clean = vantrel::SequenceText(5, 12);
  const struct {
    const char* name;
    std::string log;
    int exitCode;
  } cases[] = {
      {"clean", clean, 0},
      {"clean, 13 digits and LF", Thirteen(5, 12), 0},
      {"13 digits, one short", Thirteen(5, 11), 1},
      {"a foreign code as well", clean + vantrel::SequenceLine(13) + "\r\n", 1},
      {"an invalid line as well", clean + "x\r\n", 1},
      {"empty lines are no reads", "\r\n" + clean + "\n\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run({"--verify", "5", "12"}, c.log).exitCode, c.exitCode);
  }
}

TEST_F(Verify, SeveralLogsAndStandardInputMakeOneCheck) {
  Write("a.txt", vantrel::SequenceText(0, 4));
  Write("b.txt", vantrel::SequenceText(6, 9) + vantrel::SequenceLine(2) + "\n");
  const ProcessResult r = Run({"--verify", "0", "10", "a.txt", "-", "b.txt"},
                              vantrel::SequenceText(5, 5));
  EXPECT_EQ(r.out,
            "faltando: 10\n"
            "b.txt:5: 00000000000026 repetido (lido antes em a.txt:3)\n"
            "lidos 11, faltando 1, repetidos 1, fora da faixa 0, "
            "inválidos 0\n");
  EXPECT_EQ(r.exitCode, 1);
}

TEST_F(Verify, MissingPrintsTheReprintList) {
  const ProcessResult r =
      Run({"--verify", "--missing", "0", "999"}, ScannedWithALossAndARepeat());
  // With --missing, standard output holds nothing but the lines to print again, and the summary
  // moves to standard error. The expected text loses its carriage returns because Run has already
  // taken them from the output.
  EXPECT_EQ(r.out, vantrel::test::WithoutCarriageReturns(
                       vantrel::SequenceText(499, 499)));
  EXPECT_EQ(r.err,
            "lidos 1000, faltando 1, repetidos 1, fora da faixa 0, "
            "inválidos 0\n");
  EXPECT_EQ(r.exitCode, 1);

  // Byte for byte a sequence list, ready for --labels --from -.
  Write("log", vantrel::SequenceText(0, 3));
  vantrel::test::ProcessOptions options;
  options.workingFolder = tmp_.Path();
  // Started without Run, which would strip the carriage returns this comparison is about. The log
  // ends at 3 and the range at 6, so 4 to 6 must come out.
  const ProcessResult raw = vantrel::test::RunProgram(
      VANTREL_SEQ_PATH, {"--verify", "--missing", "0", "6", "log"}, options);
  EXPECT_EQ(raw.out, vantrel::SequenceText(4, 6));
}

TEST_F(Verify, BadCommandLinesAndUnreadableLogsExitTwo) {
  // The cases also fix how arguments are read: "-1" is a number out of range, not an unknown
  // option, and two clashing modes are named in the order they were typed.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--verify"}, "faltam PRIMEIRO e ÚLTIMO"},
      {{"--verify", "5"}, "falta ÚLTIMO"},
      {{"--verify", "5", "3"},
       "ÚLTIMO (3) está abaixo de PRIMEIRO (5): a faixa não tem números, e "
       "nada foi escrito"},
      {{"--verify", "5", "1000000000"},
       "'1000000000' está fora de 0..999999999"},
      {{"--verify", "-1", "3"}, "'-1' está fora de 0..999999999"},
      {{"--verify", "x", "3"}, "'x' não é um número inteiro"},
      {{"--verify", "--all", "1", "3"}, "opção desconhecida '--all'"},
      // A mode at a time, and --missing only with --verify.
      {{"--verify", "--check", "1", "3"},
       "'--verify' e '--check' não podem ser usados juntos"},
      {{"--name", "--verify", "1", "3"},
       "'--name' e '--verify' não podem ser usados juntos"},
      {{"--verify", "1", "3", "-o", "out.txt"},
       "'--verify' e '-o' não podem ser usados juntos"},
      {{"--labels", "r.pdf", "--verify", "1", "3"},
       "'--labels' e '--verify' não podem ser usados juntos"},
      {{"--missing", "1", "3"}, "'--missing' só vale com '--verify'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    vantrel::test::ExpectBadCall(Run(c.args), c.message);
  }

  // A log that cannot be read is said, and the others still count.
  Write("a.txt", vantrel::SequenceText(0, 1));
  const ProcessResult r = Run({"--verify", "0", "1", "a.txt", "nowhere.txt"});
  // a.txt alone covers 0 and 1 and would exit 0, so the 2 comes from the unreadable log. The
  // report still appears in full, with both reads counted.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("vantrel-seq: nowhere.txt: "), std::string::npos);
  EXPECT_EQ(r.out,
            "lidos 2, faltando 0, repetidos 0, fora da faixa 0, inválidos 0\n");
}

namespace {

// The lines of first..last as Notepad saves "Unicode": UTF-16LE with its
// mark.
std::string Utf16Le(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) {
    // Right for ASCII only: each character becomes its own byte followed by a zero high byte. The
    // zero is appended as a char, since as a string literal it would add nothing.
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

std::string WithEachLine(const std::string& before, std::int32_t first,
                         std::int32_t last, const std::string& after = "") {
  std::string log;
  for (std::int32_t v = first; v <= last; ++v) {
    log += before + vantrel::SequenceLine(v) + after + "\r\n";
  }
  return log;
}

// The summary for 0 to 9 read once each. It is expected on standard output in a plain check and on
// standard error with --missing.
const char* const kCleanOfTen =
    "lidos 10, faltando 0, repetidos 0, fora da faixa 0, inválidos 0\n";

}  // namespace

TEST_F(Verify, JunkInALineIsJudgedWholeWhereverTheReadsEnd) {
  // The last line without its end: a code, 300 spaces and an X.
  Write("log", vantrel::SequenceText(0, 8) + vantrel::SequenceLine(9) +
                   std::string(300, ' ') + "X");
  ProcessResult r = Run({"--verify", "0", "9", "log"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.substr(0, 12), "faltando: 9\n");

  // The same line across byte 1,048,576, where one read ends: line 65531
  // of 16-byte lines starts 96 bytes before it.
  std::string big = vantrel::SequenceText(0, 99999);
  big.insert(65530 * 16 + 14, std::string(300, ' ') + "X");
  Write("big", big);
  r = Run({"--verify", "0", "99999", "big"});
  EXPECT_EQ(r.exitCode, 1);
  // The line is 14 + 300 + 1 = 315 bytes, and the first byte that is no digit is the space at
  // position 15. The quote stops after 40 bytes, the 14 digits and 26 spaces. An invalid line
  // still counts as read, hence 100000.
  EXPECT_EQ(r.out,
            "faltando: 65530\n"
            "big:65531: \"" +
                vantrel::SequenceLine(65530) + std::string(26, ' ') +
                "...\" inválido: não é dígito na posição 15, numa "
                "linha de 315 bytes\n"
                "lidos 100000, faltando 1, repetidos 0, fora da faixa "
                "0, inválidos 1\n");
}

TEST_F(Verify, LogsAsScannersAndTheirProgramsSaveThem) {
  const std::string codes = vantrel::SequenceText(0, 9);
  const struct {
    const char* name;
    std::string log;
  } logs[] = {
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + codes},
      {"UTF-16LE with its mark", Utf16Le(codes)},
      {"AIM identifiers", WithEachLine("]I0", 0, 9)},
  };
  for (const auto& log : logs) {
    SCOPED_TRACE(log.name);
    Write("log", log.log);
    ProcessResult r = Run({"--verify", "0", "9", "log"});
    EXPECT_EQ(r.out, kCleanOfTen);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    // Nothing to reprint: no duplicate label.
    r = Run({"--verify", "--missing", "0", "9", "-"}, log.log);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kCleanOfTen);
    EXPECT_EQ(r.exitCode, 0);
  }
}

TEST_F(Verify, ColumnReadsTheCodeFromALineOfFields) {
  const std::string camera = WithEachLine("2026-12-15 10:00:01;", 0, 9, ";A");
  ProcessResult r = Run({"--verify", "--column", "2", "0", "9"}, camera);
  EXPECT_EQ(r.out, kCleanOfTen);
  EXPECT_EQ(r.exitCode, 0);
  // Covers the --column=2 spelling and, in the same run, splitting fields in a UTF-16 log.
  r = Run({"--verify", "--column=2", "0", "9"}, Utf16Le(camera));
  EXPECT_EQ(r.out, kCleanOfTen);

  // Without it, the log says which column holds the codes.
  r = Run({"--verify", "0", "9"}, camera);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "vantrel-seq: nenhuma linha é um código, mas 10 linhas têm um na "
            "coluna 2 (campos separados por ';', ',' ou tabulação): use "
            "--column 2\n");
  // Column 3 holds "A", so no line gives a code, and the hint must name column 2 although another
  // column was asked for. Only part of the text is matched, because --missing sends the summary to
  // standard error too.
  r = Run({"--verify", "--missing", "--column", "3", "0", "9"}, camera);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("use --column 2\n"), std::string::npos);

  // "-2" must be taken as the value of --column, not as an option. A value too large for 32 bits
  // gets the same message as 0, while "x" gets the one for text that is no integer.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } bad[] = {
      {{"--verify", "--column", "x", "0", "9"},
       "'--column' precisa de um número inteiro, não 'x'"},
      {{"--verify", "--column", "0", "0", "9"},
       "'--column' conta as colunas a partir de 1, não '0'"},
      {{"--verify", "--column", "-2", "0", "9"},
       "'--column' conta as colunas a partir de 1, não '-2'"},
      {{"--verify", "--column", "99999999999", "0", "9"},
       "'--column' conta as colunas a partir de 1, não '99999999999'"},
      {{"--column", "2", "0", "9"}, "'--column' só vale com '--verify'"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.message);
    vantrel::test::ExpectBadCall(Run(c.args), c.message);
  }
}

// A series gave out 100..199 and 250..300; the scans lack 120 and 260 and
// hold 220, which no run of it gave out.
TEST_F(Verify, AgainstEverythingASeriesGaveOut) {
  const std::string reg = vantrel::test::ToUtf8(tmp_.Path() / "r.sqlite");
  for (const char* range : {"100 199", "250 300"}) {
    const std::string text(range);
    const std::string first = text.substr(0, 3);
    const std::string last = text.substr(4);
    // Each run records one range for the series in the register. A failure ends the test here,
    // since the check further down would have nothing valid to compare with.
    ASSERT_EQ(
        Run({"--register", reg, "--series", "Cliente A", first, last}).exitCode,
        0);
  }
  std::string log;
  for (std::int32_t v = 100; v <= 300; ++v) {
    if (v != 120 && v != 260 && (v <= 199 || v >= 250)) {
      log += vantrel::SequenceLine(v) + "\r\n";
    }
  }
  Write("scans.txt", log + vantrel::SequenceLine(220) + "\r\n");
  // No first and last number are given: the register supplies them. The check goes by the ranges
  // themselves, not by 100 to 300 as a whole, so 220 is out of range and the unused 200 to 249 are
  // not reported missing.
  const ProcessResult r = Run(
      {"--register", reg, "--verify", "--series", "Cliente A", "scans.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(
      r.out,
      "faltando: 120\nfaltando: 260\nscans.txt:150: " +
          vantrel::SequenceLine(220) +
          " fora da faixa (220)\nlidos 150, faltando 2, repetidos 0, fora "
          "da faixa 1, inválidos 0\n");

  // A series with no numbers in the register leaves nothing to check against. It must end as an
  // error with exit code 2, not as a check that found differences, which is 1.
  const ProcessResult none =
      Run({"--register", reg, "--verify", "--series", "B", "scans.txt"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.err,
            "vantrel-seq: a série \"B\" não deu números no "
            "registro \"" +
                reg + "\"\n");
}
