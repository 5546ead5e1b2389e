// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/verify/log_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantrel;

namespace {

std::string_view Trimmed(std::string_view text, bool front) {
  while (front && !text.empty() && IsLogBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsLogBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Appended rather than added up: GCC 12 sees a false overlap in
// `"[" + std::string(...)` and warns.
std::string Bracketed(std::string_view text) {
  std::string bracketed(1, '[');
  bracketed.append(text).append(1, ']');
  return bracketed;
}

std::string CutText(std::uint64_t length, const LineCheck& whole) {
  return "cut " + std::to_string(length) + " " + std::to_string(whole.length) +
         " " +
         (whole.problem == LineProblem::kNonDigit
              ? "at " + std::to_string(whole.position)
              : std::string("digits"));
}

// What a line comes to: its text, blanks at the end dropped (in front as
// well unless they are kept), or, past kKeptBytes, the verdict on the whole
// line. A line in one block arrives whole and is cut here, as the checker
// does it; one that spans blocks must come to the same.
std::string Verdict(const LogLine& line, bool keepLeadingBlanks) {
  if (line.cut) {
    return CutText(line.length, line.whole);
  }
  const std::string_view kept = Trimmed(line.text, !keepLeadingBlanks);
  if (kept.size() > LogLines::kKeptBytes) {
    return CutText(Trimmed(line.text, false).size(),
                   CheckLine(Trimmed(line.text, true)));
  }
  return Bracketed(Trimmed(kept, true));
}

std::vector<std::string> Verdicts(const std::string& log,
                                  const std::vector<std::size_t>& ends,
                                  bool keepLeadingBlanks) {
  LogLines lines(keepLeadingBlanks);
  std::vector<std::string> verdicts;
  const auto onLine = [&](const LogLine& line) {
    verdicts.push_back(Verdict(line, keepLeadingBlanks));
  };
  std::size_t at = 0;
  for (const std::size_t end : ends) {
    lines.Feed(std::string_view(log).substr(at, end - at), onLine);
    at = end;
  }
  lines.Feed(std::string_view(log).substr(at), onLine);
  lines.Finish(onLine);
  return verdicts;
}

}  // namespace

// Every line is judged whole: cut in two at every offset and fed a byte at
// a time, a log comes to the same lines as read in one block.
TEST(LogLines, EveryLineIsJudgedWholeWhereverTheBlocksEnd) {
  const std::string junk =
      "00000000000097" + std::string(300, ' ') + "X";  // not a code
  const std::string digits(1500, '7');
  const struct {
    const char* name;
    std::string log;
    std::vector<std::string> normal;  // blanks in front dropped
    std::vector<std::string> kept;    // blanks in front kept
  } cases[] = {
      {"codes, blanks and empty lines",
       "00000000000013\r\n \t00000000000026 \t\n\n\r",
       {"[00000000000013]", "[00000000000026]", "[]", "[]"},
       {"[00000000000013]", "[00000000000026]", "[]", "[]"}},
      {"junk after a code, no line end",
       "00000000000013\n" + junk,
       {"[00000000000013]", Bracketed(junk)},
       {"[00000000000013]", Bracketed(junk)}},
      {"a code and more blanks than are kept",
       "00000000000013" + std::string(1100, ' ') + "\n",
       {"[00000000000013]"},
       {"[00000000000013]"}},
      {"more blanks in front than are kept",
       std::string(1100, ' ') + "00000000000013\n",
       {"[00000000000013]"},
       {"cut 1114 14 digits"}},
      {"digits past what is kept",
       digits + "\n" + digits,
       {"cut 1500 1500 digits", "cut 1500 1500 digits"},
       {"cut 1500 1500 digits", "cut 1500 1500 digits"}},
      {"a blank among them, and one at the end",
       "\t" + digits + " 7 \r\n",
       {"cut 1503 1502 at 1501"},
       {"cut 1503 1502 at 1501"}},
      {"something else in front",
       "X" + digits,
       {"cut 1501 1501 at 1"},
       {"cut 1501 1501 at 1"}},
      {"exactly what is kept",
       std::string(1024, '1') + " \n",
       {Bracketed(std::string(1024, '1'))},
       {Bracketed(std::string(1024, '1'))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool keep : {false, true}) {
      SCOPED_TRACE(keep);
      const auto& expected = keep ? c.kept : c.normal;
      EXPECT_EQ(Verdicts(c.log, {}, keep), expected);
      for (std::size_t i = 0; i <= c.log.size(); ++i) {
        const auto verdicts = Verdicts(c.log, {i}, keep);
        EXPECT_EQ(verdicts, expected) << "cut at " << i;
        if (verdicts != expected) {
          break;  // one failure a case tells enough
        }
      }
      std::vector<std::size_t> bytewise;
      for (std::size_t i = 1; i < c.log.size(); ++i) {
        bytewise.push_back(i);
      }
      EXPECT_EQ(Verdicts(c.log, bytewise, keep), expected);
    }
  }
}
