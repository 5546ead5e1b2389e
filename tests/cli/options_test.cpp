// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq's option table as the user meets it: the help's limits are
// the core's, and every value word is taken in Portuguese as in English.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/labels/itf.h"
#include "core/labels/label_placement.h"
#include "core/labels/label_style.h"
#include "core/labels/number_text.h"
#include "core/labels/printer_dots.h"
#include "tests/support/test_support.h"

using vantrel::test::ProcessResult;

namespace {

class Options : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& args) {
    vantrel::test::ProcessOptions options;
    options.workingFolder = tmp_.Path();
    ProcessResult result =
        vantrel::test::RunProgram(VANTREL_SEQ_PATH, args, options);
    result.out = vantrel::test::WithoutCarriageReturns(result.out);
    return result;
  }
  std::string Read(const std::string& name) const {
    return vantrel::test::ReadFile(tmp_.Path() / name);
  }

  vantrel::test::TempDir tmp_;
};

std::string Range(double low, double high) {
  return "de " + vantrel::MmText(low) + " a " + vantrel::MmText(high) + ")";
}

// A limit changed in the core changes the help with it.
TEST_F(Options, HelpGivesTheCoresLimits) {
  const ProcessResult help = Run({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  for (const std::string& limit :
       {Range(vantrel::kMinModuleMm, vantrel::kMaxModuleMm),
        Range(vantrel::kMinPrintWideRatio, vantrel::kMaxWideRatio),
        Range(vantrel::kMinBarHeightMm, vantrel::kMaxBarHeightMm),
        Range(vantrel::kMinQuietZoneModules, vantrel::kMaxQuietZoneModules),
        Range(vantrel::kMinBearerMm, vantrel::kMaxBearerMm),
        "de " + std::to_string(vantrel::kMinPrinterDpi) + " a " +
            std::to_string(vantrel::kMaxPrinterDpi) + ")",
        "de 1 a " + std::to_string(vantrel::kMaxCopies) + ")"}) {
    EXPECT_NE(help.out.find(limit), std::string::npos) << limit;
  }
  // The modes stand apart, and examples close the help.
  EXPECT_NE(help.out.find("Modos (um de cada vez"), std::string::npos);
  EXPECT_NE(help.out.find("\nExemplos:\n  vantrel-seq 5 12"),
            std::string::npos);
}

// A value word in Portuguese writes the very file its English word writes.
TEST_F(Options, ValueWordsInPortugueseAndEnglish) {
  const struct {
    const char* option;
    const char* english;
    const char* portuguese;
  } words[] = {
      {"--order", "columns", "colunas"}, {"--order", "rows", "linhas"},
      {"--bearer", "box", "caixa"},      {"--bearer", "bars", "barras"},
      {"--bearer", "none", "nenhuma"},   {"--order", "stack", "pilhas"},
  };
  for (const auto& w : words) {
    SCOPED_TRACE(std::string(w.option) + " " + w.portuguese);
    for (const char* word : {w.english, w.portuguese}) {
      const ProcessResult r =
          Run({"--labels", std::string(word) + ".pdf", "--sheet", "a4:3x10",
               "--module", "0,33", "--no-slug", w.option, word, "0", "39"});
      ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    EXPECT_EQ(Read(std::string(w.portuguese) + ".pdf"),
              Read(std::string(w.english) + ".pdf"));
  }
  // And the words do matter: columns place the labels otherwise.
  EXPECT_NE(Read("colunas.pdf"), Read("linhas.pdf"));
  EXPECT_NE(Read("pilhas.pdf"), Read("linhas.pdf"));
}

}  // namespace
