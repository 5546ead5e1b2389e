// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --print through a CUPS scheduler of the test's own with a
// cups-pdf queue whose driver's page is A4: what reaches the queue is the
// job's own pages, exact to 0.01 mm and unscaled, in gray only, every
// label read back by zbar; pages and copies as asked; a printer that
// cannot be used refused in the user's words with nothing sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/label_settings.h"
#include "core/labels/paper_choice.h"
#include "core/sequence/sequence.h"
#include "tests/support/cups_server.h"
#include "tests/support/label_settings_fixture.h"
#include "tests/support/page_images.h"
#include "tests/support/readers.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using vantrel::LabelStyle;
using vantrel::test::ProcessResult;

namespace {

constexpr int kDpi = 300;
constexpr double kPtPerMm = 72.0 / 25.4;

class Print : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cups_ = new vantrel::test::CupsServer(); }
  static void TearDownTestSuite() {
    delete cups_;
    cups_ = nullptr;
  }

  void SetUp() override {
    fs::create_directory(tmp_.Path() / "tmp");
    for (const char* tool : {"pdfinfo", "pdftoppm", "qpdf"}) {
      if (vantrel::test::FindTool(tool).empty()) {
        GTEST_SKIP() << tool << " not found: the printed pages are not read";
      }
    }
  }

  // vantrel-seq with its scratch files in a folder of the test's own, so
  // that none may be left behind.
  ProcessResult Run(const std::vector<std::string>& args,
                    const std::string& server) {
    vantrel::test::ProcessOptions options;
    options.workingFolder = tmp_.Path();
    options.environment = {server, "TMPDIR=" + (tmp_.Path() / "tmp").string()};
    ProcessResult result =
        vantrel::test::RunProgram(VANTREL_SEQ_PATH, args, options);
    result.err = vantrel::test::WithoutCarriageReturns(result.err);
    result.out = vantrel::test::WithoutCarriageReturns(result.out);
    return result;
  }

  bool ScratchLeft() const { return !fs::is_empty(tmp_.Path() / "tmp"); }

  // Prints args on the test's queue and returns the file cups-pdf wrote.
  fs::path PrintOnQueue(std::vector<std::string> args) {
    args.insert(args.begin(), {"--print", cups_->Queue()});
    const auto since =
        fs::file_time_type::clock::now() - std::chrono::seconds(1);
    const ProcessResult r = Run(args, cups_->Environment());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex("^vantrel-seq: trabalho vantrel-pdf-[0-9]+ na "
                          "impressora \"vantrel-pdf\": (na fila|imprimindo|"
                          "concluído)\n$")))
        << r.out;
    EXPECT_FALSE(ScratchLeft());
    // cups-pdf names the file after the job's title: its numbers.
    return r.exitCode == 0 ? cups_->WaitForFile(
                                 since, args.end()[-2] + "-" + args.end()[-1])
                           : fs::path();
  }

  // Checks every page of the printed file: its size the job's within
  // 0.01 mm, nothing but gray, and the bars where the job's own file puts
  // them (the same pixels at 300 dpi: not scaled, not moved); then each
  // label read as the lines say, page by page.
  void CheckPrinted(const fs::path& printed, const fs::path& own,
                    const vantrel::LabelLayout& layout,
                    const std::vector<std::vector<std::string>>& pages) {
    ASSERT_FALSE(printed.empty()) << "cups-pdf wrote no file in 60 s";
    const fs::path copy = tmp_.Path() / "printed.pdf";
    fs::copy_file(printed, copy, fs::copy_options::overwrite_existing);
    fs::remove(printed);
    const ProcessResult info =
        vantrel::test::RunProgram(vantrel::test::FindTool("pdfinfo"),
                                  {"-f", "1", "-l", "100000", copy.string()});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const std::regex size(R"(Page +\d+ size: +([0-9.]+) x ([0-9.]+) pts)");
    std::size_t count = 0;
    for (auto m = std::sregex_iterator(info.out.begin(), info.out.end(), size);
         m != std::sregex_iterator(); ++m, ++count) {
      EXPECT_NEAR(std::stod((*m)[1]) / kPtPerMm, layout.pageWidthMm, 0.01);
      EXPECT_NEAR(std::stod((*m)[2]) / kPtPerMm, layout.pageHeightMm, 0.01);
    }
    ASSERT_EQ(count, pages.size()) << info.out;
    // Gray only: no RGB or CMYK operator or colour space.
    const fs::path plain = tmp_.Path() / "plain.pdf";
    vantrel::test::RunProgram(
        vantrel::test::FindTool("qpdf"),
        {"--qdf", "--object-streams=disable", copy.string(), plain.string()});
    const std::string text = vantrel::test::ReadFile(plain);
    ASSERT_FALSE(text.empty());
    const std::regex colour(
        R"((^|\s)(rg|RG|k|K|sc|SC|scn|SCN|cs|CS)(\s|$)|DeviceRGB|DeviceCMYK|ICCBased)");
    std::smatch found;
    EXPECT_FALSE(std::regex_search(text, found, colour)) << found.str();

    const std::vector<vantrel::test::GrayImage> printedPages =
        Rasterise(copy, "printed");
    const std::vector<vantrel::test::GrayImage> ownPages =
        Rasterise(own, "own");
    ASSERT_EQ(printedPages.size(), pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const vantrel::test::GrayImage& page = printedPages[p];
      const vantrel::test::GrayImage& mine = ownPages.at(p % ownPages.size());
      ASSERT_EQ(page.width, mine.width);
      ASSERT_EQ(page.height, mine.height);
      std::size_t differ = 0;
      for (std::size_t i = 0; i < page.pixels.size(); ++i) {
        differ += std::abs(page.pixels[i] - mine.pixels[i]) > 128;
      }
      // Antialiasing may part the two at an edge pixel here and there.
      EXPECT_LT(differ, page.pixels.size() / 1000) << differ << " pixels";
      if constexpr (kHaveReaders) {
        for (std::size_t i = 0; i < pages[p].size(); ++i) {
          EXPECT_EQ(vantrel::test::ReadWithZbar(vantrel::test::Crop(
                        page, layout.Label(static_cast<int>(i)), kDpi)),
                    pages[p][i])
              << "label " << i;
        }
      }
    }
  }

  std::vector<vantrel::test::GrayImage> Rasterise(const fs::path& pdf,
                                                  const std::string& name) {
    const fs::path folder = tmp_.Path() / name;
    fs::remove_all(folder);
    fs::create_directory(folder);
    const ProcessResult r =
        vantrel::test::RunProgram(vantrel::test::FindTool("pdftoppm"),
                                  {"-r", std::to_string(kDpi), "-gray",
                                   pdf.string(), (folder / "page").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<vantrel::test::GrayImage> images;
    for (const fs::path& file : files) {
      images.push_back(vantrel::test::ReadPgm(file));
    }
    return images;
  }

  static constexpr bool kHaveReaders = VANTREL_HAVE_READERS != 0;
  static vantrel::test::CupsServer* cups_;
  vantrel::test::TempDir tmp_;
};

vantrel::test::CupsServer* Print::cups_ = nullptr;

#define NEED_QUEUE()                                                         \
  if (!cups_->Problem().empty()) {                                           \
    GTEST_SKIP() << "no CUPS queue of the test's own: " << cups_->Problem(); \
  }

std::string Line(std::int32_t value) { return vantrel::SequenceLine(value); }

}  // namespace

// The queue's driver knows A4; a Carta sheet and a 100 x 50 mm roll reach
// it as they are, where plain lp scales the sheet to 106 % and turns the
// roll onto A4.
TEST_F(Print, SheetsAndRollsPrintExactlyAsTheirOwnFile) {
  NEED_QUEUE();
  const struct {
    const char* name;
    std::vector<std::string> paper;
    vantrel::PaperChoice choice;
    std::int32_t first;
    std::int32_t last;
  } cases[] = {
      {"Carta 2 x 5",
       {"--sheet", "carta:2x5"},
       *vantrel::SheetFromId("carta:2x5"),
       4711000,
       4711011},
      {"roll 100 x 50",
       {"--page", "100x50"},
       vantrel::RollPage(100, 50),
       61000,
       61002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> job = c.paper;
    job.insert(job.end(), {"--module", "0.33", std::to_string(c.first),
                           std::to_string(c.last)});
    std::vector<std::string> save = job;
    save.insert(save.begin(), {"--labels", "own.pdf"});
    ASSERT_EQ(Run(save, cups_->Environment()).exitCode, 0);
    const fs::path printed = PrintOnQueue(job);
    LabelStyle style;
    style.moduleMm = 0.33;
    const vantrel::LabelLayout layout =
        vantrel::test::GoodSettings(style, c.choice).Layout();
    std::vector<std::vector<std::string>> pages(1);
    for (std::int32_t v = c.first; v <= c.last; ++v) {
      if (pages.back().size() ==
          static_cast<std::size_t>(layout.LabelsPerPage())) {
        pages.emplace_back();
      }
      pages.back().push_back(Line(v));
    }
    CheckPrinted(printed, tmp_.Path() / "own.pdf", layout, pages);
  }
}

// Pages are the job's, counted from 1 whatever was left out; copies repeat
// the pages asked, collated.
TEST_F(Print, PagesAndCopiesAsAsked) {
  NEED_QUEUE();
  const std::vector<std::string> job = {"--page", "100x50", "--module",
                                        "0.33",   "7000",   "7004"};
  std::vector<std::string> save = job;
  save.insert(save.begin(), {"--labels", "own.pdf"});
  ASSERT_EQ(Run(save, cups_->Environment()).exitCode, 0);
  std::vector<std::string> asked = job;
  asked.insert(asked.begin(), {"--pages", "2-3", "--print-copies", "2"});
  const fs::path printed = PrintOnQueue(asked);
  // The own file's pages 2 and 3 are the printed ones: compare with those.
  const ProcessResult cut = vantrel::test::RunProgram(
      vantrel::test::FindTool("qpdf"),
      {(tmp_.Path() / "own.pdf").string(), "--pages", ".", "2-3", "--",
       (tmp_.Path() / "own23.pdf").string()});
  ASSERT_EQ(cut.exitCode, 0) << cut.err;
  CheckPrinted(printed, tmp_.Path() / "own23.pdf", vantrel::RollLayout(100, 50),
               {{Line(7001)}, {Line(7002)}, {Line(7001)}, {Line(7002)}});
}

// A printer that cannot be used is said before anything is written or
// sent, and the exit code is 2; pages none of the job holds print nothing.
TEST_F(Print, APrinterThatCannotBeUsedIsRefusedWithNothingSent) {
  NEED_QUEUE();
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string server;
    std::string err;
  } cases[] = {
      {"unknown queue",
       {"--print", "nao-ha", "0", "9"},
       cups_->Environment(),
       "vantrel-seq: a impressora \"nao-ha\" não existe (lpstat -p lista as "
       "impressoras); nada foi impresso\n"},
      {"no scheduler",
       {"--print", "vantrel-pdf", "0", "9"},
       cups_->NoServerEnvironment(),
       "vantrel-seq: o serviço de impressão (CUPS) não responde; nada foi "
       "impresso\n"},
      {"no scheduler, the default printer",
       {"--print", "-", "0", "9"},
       cups_->NoServerEnvironment(),
       "vantrel-seq: o serviço de impressão (CUPS) não responde; nada foi "
       "impresso\n"},
      {"no default printer",
       {"--print", "-", "0", "9"},
       cups_->Environment(),
       "vantrel-seq: não há impressora padrão: diga qual com --print "
       "IMPRESSORA (lpstat -p lista as impressoras); nada foi impresso\n"},
      {"pages past the job",
       {"--print", "vantrel-pdf", "--pages", "5-9", "--page", "100x50",
        "--module", "0.33", "0", "3"},
       cups_->Environment(),
       "vantrel-seq: nenhuma das páginas pedidas está no trabalho; nada foi "
       "impresso\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult r = Run(c.args, c.server);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(ScratchLeft());
  }
}

// Bad values of --pages and --print-copies, and those options without
// --print, are the command line's problems.
TEST_F(Print, BadPrintOptionsAreTheCommandLines) {
  const struct {
    std::vector<std::string> args;
    const char* problem;
  } cases[] = {
      {{"--print", "q", "--pages", "3-1", "0", "9"},
       "'--pages' aceita páginas contadas de 1, como 1-3,5, não '3-1'"},
      {{"--print", "q", "--pages", "0", "0", "9"},
       "'--pages' aceita páginas contadas de 1, como 1-3,5, não '0'"},
      {{"--print", "q", "--pages", "1,,2", "0", "9"},
       "'--pages' aceita páginas contadas de 1, como 1-3,5, não '1,,2'"},
      {{"--print", "q", "--print-copies", "0", "0", "9"},
       "o número de cópias (0) está fora do intervalo de 1 a 1000"},
      {{"--pages", "1", "0", "9"}, "'--pages' só vale com '--print'"},
      {{"--labels", "a.pdf", "--print", "q", "0", "9"},
       "'--labels' e '--print' não podem ser usados juntos"},
      {{"--print", "q", "--rotate", "45", "0", "9"},
       "'--rotate' aceita auto, 0 ou 90, não '45'"},
      {{"--print", "", "0", "9"},
       "'--print' precisa do nome de uma impressora, ou '-' para a padrão"},
  };
  for (const auto& c : cases) {
    const ProcessResult r = Run(c.args, "CUPS_SERVER=/nowhere");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, std::string("vantrel-seq: ") + c.problem +
                         "\nVeja 'vantrel-seq --help'.\n");
  }
}
