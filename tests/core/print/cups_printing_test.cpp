// SPDX-License-Identifier: GPL-3.0-or-later
// The CUPS sender on a scheduler of the test's own: several files are one
// job, its documents in their order (a job too large for one file), and a
// file that cannot be read sends nothing at all.
#include "core/print/cups_printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/labels/paper_choice.h"
#include "core/output/output_sink.h"
#include "core/output/pdf_writer.h"
#include "core/sequence/sequence.h"
#include "tests/support/cups_server.h"
#include "tests/support/label_settings_fixture.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

class CupsPrinting : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cups_ = new vantrel::test::CupsServer();
    if (cups_->Problem().empty()) {
      // The sender asks the server CUPS_SERVER names, in this process.
      const std::string server = cups_->Environment();
      setenv("CUPS_SERVER", server.substr(server.find('=') + 1).c_str(), 1);
    }
  }
  static void TearDownTestSuite() {
    delete cups_;
    cups_ = nullptr;
  }
  void SetUp() override {
    if (!cups_->Problem().empty()) {
      GTEST_SKIP() << "no CUPS queue of the test's own: " << cups_->Problem();
    }
  }

  // A 100 x 50 mm roll PDF of the lines of first..last.
  std::string Roll(const std::string& name, std::int32_t first,
                   std::int32_t last) const {
    vantrel::LabelStyle style;
    style.moduleMm = 0.33;
    vantrel::StringSink sink;
    vantrel::PdfLabelWriter writer(
        sink, vantrel::test::GoodSettings(style, vantrel::RollPage(100, 50)));
    for (std::int32_t v = first; v <= last; ++v) {
      writer.Add(vantrel::SequenceLine(v));
    }
    writer.Finish();
    vantrel::test::WriteFile(tmp_.Path() / name, sink.Bytes());
    return (tmp_.Path() / name).string();
  }

  static vantrel::test::CupsServer* cups_;
  vantrel::test::TempDir tmp_;
};

vantrel::test::CupsServer* CupsPrinting::cups_ = nullptr;

}  // namespace

TEST_F(CupsPrinting, FilesOfOneJobGoInTheirOrder) {
  const std::string first = Roll("parte-1.pdf", 500, 501);
  const std::string second = Roll("parte-2.pdf", 502, 502);
  const vantrel::CupsSent sent = vantrel::PrintThroughCups(
      {cups_->Queue(), {first, second}, "volumes 500-502", 100, 50});
  EXPECT_GT(sent.id, 0);
  EXPECT_FALSE(sent.failed) << sent.state;
  EXPECT_EQ(sent.printer, cups_->Queue());
  const std::vector<std::string> documents = cups_->JobDocuments(sent.id);
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0], vantrel::test::ReadFile(first));
  EXPECT_EQ(documents[1], vantrel::test::ReadFile(second));
  // The queue prints them: the job ends done, and cups-pdf's files (one a
  // document) go.
  const vantrel::CupsDestination destination =
      vantrel::FindCupsDestination(cups_->Queue());
  vantrel::CupsSent now = sent;
  for (int waited = 0; waited < 300 && now.state != "concluído" && !now.failed;
       ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    now = vantrel::CupsJobState(destination, sent.id);
  }
  EXPECT_EQ(now.state, "concluído");
  cups_->RemoveFiles("500-502");
}

// Every file is opened before the job exists: one that cannot be read
// leaves the queue as it was.
TEST_F(CupsPrinting, AFileThatCannotBeReadSendsNothing) {
  const std::string missing = (tmp_.Path() / "falta.pdf").string();
  const auto jobs = [&] {
    vantrel::test::ProcessOptions options;
    options.environment = {cups_->Environment()};
    return vantrel::test::RunProgram(
               "/usr/bin/lpstat", {"-W", "all", "-o", cups_->Queue()}, options)
        .out;
  };
  const std::string before = jobs();
  try {
    vantrel::PrintThroughCups(
        {cups_->Queue(), {Roll("a.pdf", 1, 1), missing}, "falta", 100, 50});
    FAIL() << "a missing file was sent";
  } catch (const vantrel::PrintError& e) {
    EXPECT_EQ(std::string(e.what()), "o arquivo \"" + missing +
                                         "\" não pôde ser lido; nada foi "
                                         "impresso");
  }
  EXPECT_EQ(jobs(), before);
}
