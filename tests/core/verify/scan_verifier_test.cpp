// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/sequence/sequence.h"
#include "core/verify/missing_lines.h"
#include "core/verify/scan_report.h"
#include "core/verify/scan_verifier.h"

using namespace vantrel;

namespace {

// The 14 digits alone, without a line end.
std::string L(std::int32_t value) { return SequenceLine(value); }

// The report as vantrel-seq prints it, of logs fed in blocks of blockBytes
// (0: each log whole), so that every line end can fall across two blocks.
std::string Report(std::int32_t first, std::int32_t last,
                   const std::vector<std::string>& logs,
                   std::size_t blockBytes = 0, int column = 0,
                   std::size_t notesInMemory = NoteStore::kInMemory,
                   std::size_t cutAt = 0) {
  // The limit on notes is lifted here, so each problem line of a log shows in the report;
  // notesInMemory decides only how many of them wait in memory.
  ScanVerifier verifier(first, last, std::numeric_limits<std::size_t>::max(),
                        column, notesInMemory);
  std::vector<std::string> names;
  for (const std::string& log : logs) {
    names.push_back("log" + std::to_string(names.size() + 1));
    // A cutAt of 0 means no cut, so callers that try every offset start at 1. When it is set, the
    // block loop below is switched off.
    if (cutAt != 0) {
      // In two blocks, the first cutAt bytes long.
      verifier.Feed(std::string_view(log).substr(0, cutAt));
      verifier.Feed(std::string_view(log).substr(cutAt));
    }
    // One more than the log's size takes the whole log in a single round, and keeps the step above
    // zero for an empty log. That log is never fed, but EndLog still runs, so the logs after it
    // keep their numbers.
    const std::size_t step = blockBytes == 0 ? log.size() + 1 : blockBytes;
    for (std::size_t at = 0; cutAt == 0 && at < log.size(); at += step) {
      verifier.Feed(std::string_view(log).substr(at, step));
    }
    // Ends a last line that has no line end and moves on to the next log. Without it, the tail of
    // one log could run into the start of the next, and notes would name the wrong log.
    verifier.EndLog();
  }
  // Comes after the last EndLog and before anything is read back: missing runs, notes, hint and
  // totals are those of all the logs together.
  verifier.Finish();
  std::string report;
  verifier.ForEachMissingRun([&](const NumberRun& run) {
    report += MissingRunText(run) + "\n";
    return true;
  });
  verifier.ForEachNote([&](const ScanNote& note) {
    report += ScanNoteText(note, names) + "\n";
    return true;
  });
  EXPECT_LE(verifier.NotesInMemory(), notesInMemory);
  EXPECT_EQ(verifier.NotesProblem(), "");
  // The hint comes after the notes and before the totals, and adds nothing when there is none, so
  // a table entry without a hint line also checks that none is given.
  if (const auto hint = verifier.Hint()) {
    report += "hint: " + ColumnHintText(*hint) + "\n";
  }
  return report + ScanSummaryText(verifier.Totals());
}

std::string Lines(std::int32_t first, std::int32_t last,
                  const char* end = "\r\n") {
  std::string text;
  for (std::int32_t v = first; v <= last; ++v) {
    text += L(v) + end;
  }
  return text;
}

}  // namespace

TEST(ScanVerifier, TableOfLogs) {
  const struct {
    const char* name;
    std::int32_t first;
    std::int32_t last;
    std::vector<std::string> logs;
    std::string report;
  } cases[] = {
      {"clean",
       5,
       12,
       {Lines(5, 12)},
       "lidos 8, faltando 0, repetidos 0, fora da faixa 0, inválidos 0"},
      {"gap at the start",
       5,
       12,
       {Lines(7, 12)},
       "faltando: 5 a 6 (2)\n"
       "lidos 6, faltando 2, repetidos 0, fora da faixa 0, inválidos 0"},
      {"gaps in the middle and at the end",
       5,
       20,
       {Lines(5, 9) + Lines(11, 14) + Lines(16, 18)},
       "faltando: 10\nfaltando: 15\nfaltando: 19 a 20 (2)\n"
       "lidos 12, faltando 4, repetidos 0, fora da faixa 0, inválidos 0"},
      {"repeats name the first read",
       1,
       3,
       {L(1) + "\n" + L(2) + "\n" + L(2) + "\n" + L(3) + "\n" + L(2) + "\n"},
       "log1:3: 00000000000026 repetido (lido antes na linha 2)\n"
       "log1:5: 00000000000026 repetido (lido antes na linha 2)\n"
       "lidos 5, faltando 0, repetidos 2, fora da faixa 0, inválidos 0"},
      {"a repeat across logs",
       1,
       2,
       {L(1) + "\n", L(2) + "\n" + L(1) + "\n"},
       "log2:2: 00000000000013 repetido (lido antes em log1:1)\n"
       "lidos 3, faltando 0, repetidos 1, fora da faixa 0, inválidos 0"},
      {"foreign codes, with and without check digit",
       10,
       11,
       {L(10) + "\n" + L(9) + "\n0000000000012\n" + L(11) + "\n" +
        L(999999999) + "\n9999999999999\n"},
       "log1:2: 00000000000097 fora da faixa (9)\n"
       "log1:3: 0000000000012 fora da faixa (12)\n"
       "log1:5: 00009999999991 fora da faixa (999999999)\n"
       "log1:6: 9999999999999 fora da faixa (9999999999999)\n"
       "lidos 6, faltando 0, repetidos 0, fora da faixa 4, inválidos 0"},
      {"13-digit codes: the scanner left the check digit out",
       5,
       7,
       {"0000000000005\n0000000000006\r\n" + L(7)},
       "lidos 3, faltando 0, repetidos 0, fora da faixa 0, inválidos 0"},
      {"invalid codes",
       5,
       5,
       {L(5) + "\n00000000000056\n0000000000005X\n123\n000000000000055\n"
               "00 00000000000055\n"},
       "log1:2: \"00000000000056\" inválido: dígito verificador 6, esperado 5\n"
       "log1:3: \"0000000000005X\" inválido: não é dígito na posição 14\n"
       "log1:4: \"123\" inválido: 3 dígitos, não 14 nem 13\n"
       "log1:5: \"000000000000055\" inválido: 15 dígitos, não 14 nem 13\n"
       "log1:6: \"00 00000000000055\" inválido: não é dígito na posição 3\n"
       "lidos 6, faltando 0, repetidos 0, fora da faixa 0, inválidos 5"},
      {"mixed line ends, blanks and spaces around codes",
       1,
       4,
       {L(1) + "\r\n\r\n \t" + L(2) + "  \r" + L(3) + "\n\n\r\r" + L(4)},
       "lidos 4, faltando 0, repetidos 0, fora da faixa 0, inválidos 0"},
      {"an empty log",
       0,
       9,
       {""},
       "faltando: 0 a 9 (10)\n"
       "lidos 0, faltando 10, repetidos 0, fora da faixa 0, inválidos 0"},
      {"a log longer than the range",
       0,
       1,
       {Lines(0, 3) + Lines(0, 1)},
       "log1:3: 00000000000026 fora da faixa (2)\n"
       "log1:4: 00000000000039 fora da faixa (3)\n"
       "log1:5: 00000000000000 repetido (lido antes na linha 1)\n"
       "log1:6: 00000000000013 repetido (lido antes na linha 2)\n"
       "lidos 6, faltando 0, repetidos 2, fora da faixa 2, inválidos 0"},
      {"a range of one number",
       7,
       7,
       {L(7) + "\n"},
       "lidos 1, faltando 0, repetidos 0, fora da faixa 0, inválidos 0"},
      {"a range of one number never read",
       7,
       7,
       {L(8) + "\n"},
       "faltando: 7\nlog1:1: 00000000000084 fora da faixa (8)\n"
       "lidos 1, faltando 1, repetidos 0, fora da faixa 1, inválidos 0"},
      {"the top of the whole range",
       999999998,
       999999999,
       {L(999999999) + "\n"},
       "faltando: 999999998\n"
       "lidos 1, faltando 1, repetidos 0, fora da faixa 0, inválidos 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Report(c.first, c.last, c.logs), c.report);
    // A full line with CR LF is 16 bytes, so 15-byte blocks end one byte earlier in each following
    // line and pass through every place in it, between CR and LF included.
    for (const std::size_t block : {1u, 2u, 15u}) {
      SCOPED_TRACE(block);
      EXPECT_EQ(Report(c.first, c.last, c.logs, block), c.report);
    }
  }
}

// With 64 numbers to a word, 63 to 64 lies across the first edge and 127 is the last bit of its
// word. The run 190 to 320 starts near the end of one word, fills the next two and ends on the
// first bit of another; it must come out as one run. Missing are 2 + 1 + 131 = 134 of 401, which
// leaves 267 read.
TEST(ScanVerifier, RunsCrossWordEdgesOfTheBitmap) {
  // Read everything but 63..64, 127 and 190..320 of 0..400.
  std::string log;
  for (std::int32_t v = 0; v <= 400; ++v) {
    if (!((v >= 63 && v <= 64) || v == 127 || (v >= 190 && v <= 320))) {
      log += L(v) + "\n";
    }
  }
  EXPECT_EQ(Report(0, 400, {log}),
            "faltando: 63 a 64 (2)\nfaltando: 127\nfaltando: 190 a 320 (131)\n"
            "lidos 267, faltando 134, repetidos 0, fora da faixa 0, inválidos "
            "0");
}

TEST(ScanVerifier, NumbersLeftOutAreOutsideAndNeverMissing) {
  // A series gave out 0..69 and 200..400: 70..199 (across words) never.
  ScanVerifier verifier(0, 400);
  // Given before the first Feed, so that lines with these numbers are judged as outside from the
  // start.
  verifier.LeaveOut({{70, 199}});
  // Only 10 and 11 are skipped among the numbers given out. 150 and 70 were left out, the second
  // being the first number of that run. The lines add up to 10 + 58 + 1 + 201 + 1 = 271.
  verifier.Feed(Lines(0, 9) + Lines(12, 69) + Lines(150, 150) +
                Lines(200, 400) + Lines(70, 70));
  verifier.EndLog();
  verifier.Finish();
  std::string missing;
  verifier.ForEachMissingRun([&](const NumberRun& run) {
    missing += MissingRunText(run) + "\n";
    return true;
  });
  EXPECT_EQ(missing, "faltando: 10 a 11 (2)\n");
  std::vector<ScanNote> notes;
  verifier.ForEachNote([&](const ScanNote& note) {
    notes.push_back(note);
    return true;
  });
  // Notes come in the order of the lines, not of the numbers: 150 was read before 70.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].problem, ScanProblem::kOutside);
  EXPECT_EQ(notes[0].value, 150);
  EXPECT_EQ(notes[1].value, 70);
  EXPECT_EQ(ScanSummaryText(verifier.Totals()),
            "lidos 271, faltando 2, repetidos 0, fora da faixa 2, inválidos "
            "0");
  // The run ends at 500, past the range's last number, 400.
  EXPECT_THROW(verifier.LeaveOut({{300, 500}}), std::invalid_argument);
}

// Sixty-four blocks of 65,536 digits make one line of 4,194,304. Its note keeps the first
// kNoteCodeBytes bytes and the length of the whole line.
TEST(ScanVerifier, ALineOfAnyLengthCostsNoMoreThanAShortOne) {
  ScanVerifier verifier(0, 0);
  const std::string chunk(1 << 16, '7');
  for (int i = 0; i < 64; ++i) {
    verifier.Feed(chunk);
  }
  verifier.Feed("\n");
  // The code after the long line has no line end, so EndLog completes it. That nothing is missing
  // at the end shows that the long line left nothing behind in the next one.
  verifier.Feed(L(0));
  verifier.EndLog();
  verifier.Finish();
  std::vector<std::string> notes;
  verifier.ForEachNote([&](const ScanNote& note) {
    notes.push_back(ScanNoteText(note, {"big"}));
    return true;
  });
  EXPECT_EQ(notes, std::vector<std::string>{
                       "big:1: \"" + std::string(kNoteCodeBytes, '7') +
                       "...\" inválido: 4194304 dígitos, não 14 nem 13"});
  EXPECT_TRUE(verifier.Totals().missing == 0);
}

TEST(ScanVerifier, KeepsNotesUpToItsLimitButCountsThemAll) {
  // The third argument limits the notes of each kind, not their sum: of 3 repeats, 5 foreign codes
  // and 3 invalid lines, two each are kept, which makes 6. The totals still count all 12 lines.
  ScanVerifier verifier(0, 0, 2);
  verifier.Feed(Lines(0, 0) + Lines(0, 0) + Lines(0, 0) + Lines(0, 0) +
                "x\nx\nx\n" + Lines(5, 9));
  verifier.EndLog();
  verifier.Finish();
  EXPECT_EQ(ScanSummaryText(verifier.Totals()),
            "lidos 12, faltando 0, repetidos 3, fora da faixa 5, inválidos 3");
  std::size_t notes = 0;
  // The condition is true at every call, so the handler counts the notes without stopping the
  // walk.
  verifier.ForEachNote([&](const ScanNote&) { return ++notes > 0; });
  EXPECT_EQ(notes, 6u);
  EXPECT_FALSE(verifier.Totals().Clean());
}

TEST(ScanVerifier, RejectsRangesItCannotCheck) {
  // An empty range is an error here, while SequenceText makes an empty list of it. The two
  // exception types tell a range in the wrong order from a number outside 0 to kMaxValue.
  EXPECT_THROW(ScanVerifier(5, 4), std::invalid_argument);
  EXPECT_THROW(ScanVerifier(-1, 4), std::out_of_range);
  EXPECT_THROW(ScanVerifier(0, kMaxValue + 1), std::out_of_range);
}

TEST(ScanVerifier, TheWholeRangeIsCheckedAgainstFreeMemory) {
  // 10^9 bits: 125,000,000 bytes.
  EXPECT_EQ(ScanVerifier::BitmapBytes(0, kMaxValue), 125000000u);
  // One number needs one bit, but the bitmap grows in words of 64 bits, so 8 bytes is the least.
  EXPECT_EQ(ScanVerifier::BitmapBytes(0, 0), 8u);
  // When the free memory is not known, no problem is reported and the check can go ahead.
  EXPECT_EQ(ScanVerifier::MemoryProblem(0, kMaxValue, std::nullopt), "");
  // The 64-bit type is needed: 4 << 30 is 2^32, too large for 32 bits.
  EXPECT_EQ(ScanVerifier::MemoryProblem(0, kMaxValue, std::uint64_t{4} << 30),
            "");
  // An MB in the message is 2^20 bytes, as 100u << 20 shows as 100. The 184 asked for is more than
  // the bitmap's 125,000,000 bytes alone.
  EXPECT_EQ(ScanVerifier::MemoryProblem(0, kMaxValue, 100u << 20),
            "Conferir de 0 a 999999999 precisa de 184 MB de memória (um bit "
            "por número), mas há só 100 MB livres. Confira a tiragem em "
            "faixas menores ou feche outros programas.");
}

TEST(MissingLines, TheReprintIsTheMissingNumbersAsSequenceLines) {
  ScanVerifier verifier(0, 200);
  // Leaves out the first number, a run of 30 in the middle and the last number, 32 in all.
  verifier.Feed(Lines(1, 99) + Lines(130, 199));
  verifier.EndLog();
  verifier.Finish();
  const std::string expected = Lines(0, 0) + Lines(100, 129) + Lines(200, 200);
  // Blocks of 7 lines cut the run of 30 and also join the end of one run to the start of the next;
  // 100 is more than there is, so one call gives everything.
  for (const std::size_t block : {1u, 7u, 100u}) {
    SCOPED_TRACE(block);
    // A new reader each time starts again at the first missing number; the verifier's result is
    // not used up by reading it.
    MissingLines lines(verifier);
    EXPECT_EQ(lines.Total(), 32u);
    std::string text;
    std::string buffer(block * kLineBytes, '#');
    // The same contract as SequenceGenerator::Fill: the number of lines written, 0 at the end, and
    // only those lines are valid in the buffer.
    while (const std::size_t n = lines.Fill(buffer.data(), block)) {
      text.append(buffer, 0, n * kLineBytes);
    }
    EXPECT_EQ(text, expected);
  }
}

// Lines as scanners and their programs log them, judged whole: each log
// whole, cut in two at every offset, and a byte at a time.
TEST(ScanVerifier, LinesAreJudgedWholeWhereverTheBlocksEnd) {
  // 14 digits, 300 blanks and the X make 315 bytes. Blanks at the end of a line are dropped, so
  // until the X arrives this looks like a good code.
  const std::string junk = L(9) + std::string(300, ' ') + "X";
  // The code is in column 2, between a time and a letter. Three cases read these lines: with that
  // column, with none and with a wrong one.
  const std::string camera = "2026-12-15 10:00:01;" + L(5) + ";A\r\n" +
                             "2026-12-15 10:00:02;" + L(6) + ";B\r\n";
  // Positions count from the start of the line, so an X behind an identifier is at 16, and blank
  // lines keep their line number though they are not read. With a column set, a tab in front is a
  // separator: dropped as a blank, it would make the code column 1 and the A column 2. A hint
  // needs that no line was a code as read, so a single good one silences it.
  const struct {
    const char* name;
    std::int32_t first;
    std::int32_t last;
    int column;
    std::string log;
    std::string report;
  } cases[] = {
      {"junk after the last code, no line end", 0, 9, 0, Lines(0, 8) + junk,
       "faltando: 9\n"
       "log1:10: \"00000000000097                          ...\" inválido: "
       "não é dígito na posição 15, numa linha de 315 bytes\n"
       "lidos 10, faltando 1, repetidos 0, fora da faixa 0, inválidos 1"},
      {"a long line of digits", 0, 0, 0,
       L(0) + "\n  " + std::string(1100, '7') + " \n",
       "log1:2: \"" + std::string(40, '7') +
           "...\" inválido: 1100 dígitos, não 14 nem 13\n"
           "lidos 2, faltando 0, repetidos 0, fora da faixa 0, inválidos 1"},
      {"a code and many blanks is a code", 0, 0, 0,
       L(0) + std::string(2000, ' ') + "\n",
       "lidos 1, faltando 0, repetidos 0, fora da faixa 0, inválidos 0"},
      {"AIM identifiers", 5, 7, 0,
       "]I0" + L(5) + "\r\n]I00000000000006\r\n]I1" + L(8) +
           "\r\n]I0000000000000X\r\n",
       "faltando: 7\n"
       "log1:3: ]I100000000000084 fora da faixa (8)\n"
       "log1:4: \"]I0000000000000X\" inválido: não é dígito na posição 16\n"
       "lidos 4, faltando 1, repetidos 0, fora da faixa 1, inválidos 1"},
      {"a camera's fields, column 2", 5, 6, 2,
       camera + "\n2026-12-15 10:00:03\n" + "x;" + L(5) + "\n" +
           "2026-12-15 10:00:04;\"]I0" + L(7) + "\";C\n" + "\t" + L(4) +
           "\tA\n" + "a;" + std::string(1100, 'b') + "\n",
       "log1:4: \"2026-12-15 10:00:03\" inválido: não tem a coluna 2\n"
       "log1:5: 00000000000055 repetido (lido antes na linha 1)\n"
       "log1:6: ]I000000000000071 fora da faixa (7)\n"
       "log1:7: 00000000000042 fora da faixa (4)\n"
       "log1:8: \"a;bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb...\" inválido: "
       "linha de 1102 bytes, longa demais para uma linha de campos\n"
       "lidos 7, faltando 0, repetidos 1, fora da faixa 2, inválidos 2"},
      {"fields without the column: a hint", 5, 6, 0, camera,
       "faltando: 5 a 6 (2)\n"
       "log1:1: \"2026-12-15 10:00:01;00000000000055;A\" inválido: não é "
       "dígito na posição 5\n"
       "log1:2: \"2026-12-15 10:00:02;00000000000068;B\" inválido: não é "
       "dígito na posição 5\n"
       "hint: nenhuma linha é um código, mas 2 linhas têm um na coluna 2 "
       "(campos separados por ';', ',' ou tabulação)\n"
       "lidos 2, faltando 2, repetidos 0, fora da faixa 0, inválidos 2"},
      {"the wrong column: a hint", 5, 6, 3, camera,
       "faltando: 5 a 6 (2)\n"
       "log1:1: \"A\" inválido: não é dígito na posição 1\n"
       "log1:2: \"B\" inválido: não é dígito na posição 1\n"
       "hint: nenhuma linha é um código, mas 2 linhas têm um na coluna 2 "
       "(campos separados por ';', ',' ou tabulação)\n"
       "lidos 2, faltando 2, repetidos 0, fora da faixa 0, inválidos 2"},
      {"one code among the fields: no hint", 5, 6, 0, camera + L(5) + "\n",
       "faltando: 6\n"
       "log1:1: \"2026-12-15 10:00:01;00000000000055;A\" inválido: não é "
       "dígito na posição 5\n"
       "log1:2: \"2026-12-15 10:00:02;00000000000068;B\" inválido: não é "
       "dígito na posição 5\n"
       "lidos 3, faltando 1, repetidos 0, fora da faixa 0, inválidos 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole log comes first and is asserted: if that report is already wrong, the cuts would
    // only repeat the failure at each offset.
    ASSERT_EQ(Report(c.first, c.last, {c.log}, 0, c.column), c.report);
    EXPECT_EQ(Report(c.first, c.last, {c.log}, 1, c.column), c.report);
    for (std::size_t cut = 1; cut < c.log.size(); ++cut) {
      ASSERT_EQ(Report(c.first, c.last, {c.log}, 0, c.column,
                       NoteStore::kInMemory, cut),
                c.report)
          << "cut at " << cut;
    }
  }
}

// Notes past what memory holds wait in a scratch file: the report is the
// same, in the same order, with every repeat's first read.
TEST(ScanVerifier, NotesPastWhatMemoryHoldsMakeTheSameReport) {
  std::string log =
      Lines(0, 20) + Lines(30, 40) + "x\n" + Lines(0, 5) + Lines(10, 12);
  const std::string report = Report(0, 25, {log, Lines(7, 9)});
  EXPECT_NE(report.find("log1:34: " + L(0) +
                        " repetido (lido antes na "
                        "linha 1)"),
            std::string::npos);
  EXPECT_NE(report.find("log2:1: " + L(7) +
                        " repetido (lido antes em "
                        "log1:8)"),
            std::string::npos);
  // All three limits are below the 24 notes, so part of them, or with 0 all, must be read back
  // from outside memory.
  for (const std::size_t inMemory : {0u, 1u, 5u}) {
    SCOPED_TRACE(inMemory);
    EXPECT_EQ(Report(0, 25, {log, Lines(7, 9)}, 0, 0, inMemory), report);
  }
}
