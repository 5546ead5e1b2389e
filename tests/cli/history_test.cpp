// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --history: the register's runs as a spreadsheet opens them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using vantrel::test::ProcessOptions;
using vantrel::test::ProcessResult;

namespace {

constexpr const char* kHeader =
    "\xEF\xBB\xBFsérie;primeiro;último;números;tipo;destino;estação;usuário;"
    "quando;situação\r\n";

class History : public ::testing::Test {
 protected:
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--register", tmp_.File("r.sqlite")});
    ProcessOptions options;
    options.workingFolder = tmp_.Path();
    return vantrel::test::RunProgram(VANTREL_SEQ_PATH, args, options);
  }
  vantrel::test::TempDir tmp_;
};

TEST_F(History, ARegisterNotMadeYetHasOnlyTheHeaderAndStaysUnmade) {
  const ProcessResult r = Run({"--history"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kHeader);
  EXPECT_EQ(tmp_.Entries(), std::set<std::string>{});
}

TEST_F(History, ListsEveryRunOrThoseOfOneSeries) {
  for (const std::vector<std::string>& job :
       {std::vector<std::string>{"--series", "A", "1", "1"},
        std::vector<std::string>{"--series", "B;C", "1", "1"},
        std::vector<std::string>{"--series", "A", "--next", "1"}}) {
    ASSERT_EQ(Run(job).exitCode, 0);
  }
  const auto count = [](const std::string& text) {
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;
         at += 2) {
      ++lines;
    }
    return lines;
  };
  const ProcessResult all = Run({"--history"});
  EXPECT_EQ(count(all.out), 4u);
  EXPECT_NE(all.out.find("\r\n\"B;C\";1;1;1;lista;saída padrão;"),
            std::string::npos)
      << all.out;
  const ProcessResult a = Run({"--history", "--series", "A"});
  EXPECT_EQ(a.out.substr(0, std::string(kHeader).size()), kHeader);
  EXPECT_EQ(count(a.out), 3u);
  EXPECT_NE(a.out.find("\r\nA;2;2;1;lista;"), std::string::npos) << a.out;
}

}  // namespace
