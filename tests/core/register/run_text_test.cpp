// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/run_text.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

RunRecord ARun() {
  RunRecord run;
  run.series = "Cliente A";
  run.numbers = {{100, 199}};
  run.info = {RunKind::kLabels, "/tmp/a.pdf", "balcão", "ana"};
  run.when = 0;
  run.outcome = RunOutcome::kDone;
  return run;
}

TEST(RunText, HistoryIsASpreadsheetsCsv) {
  EXPECT_EQ(
      HistoryCsvHeader(),
      "\xEF\xBB\xBFsérie;primeiro;último;números;tipo;destino;estação;usuário;"
      "quando;situação\r\n");
  const std::string when = RunTimeText(0);
  EXPECT_EQ(HistoryCsvLine(ARun()),
            "Cliente A;100;199;100;etiquetas;"
            "/tmp/a.pdf;balcão;ana;" +
                when + ";concluído\r\n");
  RunRecord odd = ARun();
  odd.series = "x'); DROP TABLE x; --";
  odd.numbers = {{1, 5}, {10, 10}};
  odd.info.kind = RunKind::kReprint;
  odd.info.destination = "say \"hi\"";
  odd.outcome = RunOutcome::kFailed;
  odd.reason = "linha 1\nlinha 2";
  EXPECT_EQ(HistoryCsvLine(odd),
            "\"x'); DROP TABLE x; --\";1;10;6;reimpressão;\"say \"\"hi\"\"\";"
            "balcão;ana;" +
                when + ";\"falhou: linha 1\nlinha 2\"\r\n");
}

TEST(RunText, OutcomesAndKindsInTheUsersWords) {
  EXPECT_EQ(RunOutcomeText(RunOutcome::kUnfinished, ""), "não concluído");
  EXPECT_EQ(RunOutcomeText(RunOutcome::kFailed, ""), "falhou");
  EXPECT_EQ(RunKindText(RunKind::kPrint), "impressão");
  EXPECT_EQ(RunKindText(RunKind::kList), "lista");
}

TEST(RunText, NamesTheEarlierRun) {
  TakenBefore before;
  before.numbers = {150, 199};
  before.run = ARun();
  EXPECT_EQ(TakenBeforeText("Cliente A", before),
            "os números 150 a 199 da série \"Cliente A\" já foram dados em " +
                RunTimeText(0) + " (etiquetas, /tmp/a.pdf)");
  before.numbers = {150, 150};
  EXPECT_EQ(TakenBeforeText("Cliente A", before),
            "o número 150 da série \"Cliente A\" já foi dado em " +
                RunTimeText(0) + " (etiquetas, /tmp/a.pdf)");
  EXPECT_EQ(RunTimeText(0).size(), 19u);
}

}  // namespace
}  // namespace vantrel
