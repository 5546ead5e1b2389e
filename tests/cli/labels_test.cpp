// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --labels as a user runs it: the pages it makes, list files
// with every line end, the exact messages of a refusal, and nothing left
// behind when it refuses or fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/label_style.h"
#include "core/labels/label_symbol.h"
#include "core/labels/paper_choice.h"
#include "core/sequence/sequence.h"
#include "tests/cli/bad_call.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using vantrel::test::ProcessResult;
using vantrel::test::WithoutCarriageReturns;

namespace {

class Labels : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& args) {
    vantrel::test::ProcessOptions options;
    options.workingFolder = tmp_.Path();
    ProcessResult result =
        vantrel::test::RunProgram(VANTREL_SEQ_PATH, args, options);
    result.err = WithoutCarriageReturns(result.err);
    return result;
  }
  std::string Read(const std::string& name) const {
    return vantrel::test::ReadFile(tmp_.Path() / name);
  }
  void Write(const std::string& name, const std::string& bytes) const {
    vantrel::test::WriteFile(tmp_.Path() / name, bytes);
  }

  vantrel::test::TempDir tmp_;
};

}  // namespace

TEST_F(Labels, RangeOnSheetsOnARollAndOnPagesOfAGivenSize) {
  // A shop's everyday job: 10 000 labels, 30 a page.
  ProcessResult r = Run({"--labels", "folha.pdf", "--sheet", "a4:3x10",
                         "--module", "0.33", "0", "9999"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Not an ITF-14: nothing about the logistics minimum.
  EXPECT_EQ(r.err, "");
  const auto sheets = vantrel::test::ReadPdfPages(Read("folha.pdf"));
  ASSERT_EQ(sheets.size(), 334u);
  EXPECT_NEAR(sheets[0].widthPt / vantrel::test::kPtPerMm, 210, 1e-4);

  // No --sheet or --page: one label a page of the symbol's own size.
  r = Run({"--labels", "rolo.pdf", "5", "12"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto roll = vantrel::test::ReadPdfPages(Read("rolo.pdf"));
  ASSERT_EQ(roll.size(), 8u);
  EXPECT_NEAR(roll[0].widthPt / vantrel::test::kPtPerMm, 72.25, 1e-4);

  // A comma works as the decimal mark too.
  r = Run({"--labels", "etiqueta.pdf", "--page", "100x50", "--module", "0,4",
           "--ratio", "3", "--height", "20", "--bearer", "box", "--no-digits",
           "7", "7"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto page = vantrel::test::ReadPdfPages(Read("etiqueta.pdf"));
  ASSERT_EQ(page.size(), 1u);
  EXPECT_NEAR(page[0].widthPt / vantrel::test::kPtPerMm, 100, 1e-4);
  EXPECT_NEAR(page[0].heightPt / vantrel::test::kPtPerMm, 50, 1e-4);
  const auto painted = vantrel::test::ScanContent(page[0]);
  EXPECT_TRUE(painted.Forms("/D").empty());
  EXPECT_EQ(painted.rects.size(), 4u + 39u);  // the box and the bars
}

namespace {

// The middle of the bars of each label on a page, in mm from the top left:
// with no digits and no bearers the bars are the symbol, which sits in the
// middle of its label. Bars are told apart by the label they fall in.
std::vector<vantrel::MmRect> BarsPerLabel(
    const vantrel::test::PdfPage& page,
    const std::vector<vantrel::MmRect>& labels) {
  const double pageHeight = page.heightPt / vantrel::test::kPtPerMm;
  std::vector<vantrel::MmRect> spans(labels.size(), {1e9, 1e9, -1e9, -1e9});
  for (const auto& bar : vantrel::test::ScanContent(page).rects) {
    const double x = bar.x + bar.width / 2;
    const double y = pageHeight - bar.y - bar.height / 2;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const vantrel::MmRect& l = labels[i];
      if (x >= l.x && x <= l.x + l.width && y >= l.y && y <= l.y + l.height) {
        // x, y: the smallest left and top; width, height: the largest right
        // and bottom, for now.
        vantrel::MmRect& s = spans[i];
        s.x = std::min(s.x, bar.x);
        s.y = std::min(s.y, pageHeight - bar.y - bar.height);
        s.width = std::max(s.width, bar.x + bar.width);
        s.height = std::max(s.height, pageHeight - bar.y);
      }
    }
  }
  return spans;
}

}  // namespace

// A product's sheet: its page, and each label where its template puts it
// (Zweckform 3474: 70 x 37 mm from the top left corner, no gaps).
// A label taller than wide (Dymo 11355, 19 x 51 mm) takes the symbol
// turned a quarter turn, which --rotate can also ask for or forbid; a
// symbol that fits neither way is measured the way it would go, with the
// module that fits.
TEST_F(Labels, RotateTurnsTheSymbolWhereOnlyThatFits) {
  const std::vector<std::string> dymo = {"--sheet", "Dymo 11355", "--module",
                                         "0.33",    "--height",   "10"};
  const auto with = [](std::vector<std::string> args,
                       std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
  };
  const struct {
    const char* name;
    std::vector<std::string> args;
    double widthMm;  // the page; 0: refused
    double heightMm;
    bool turned;
    const char* problem;
  } cases[] = {
      {"tall label", dymo, 19, 51, true, ""},
      {"tall label, auto", with(dymo, {"--rotate", "auto"}), 19, 51, true, ""},
      {"a wide roll turned as asked",
       {"--page", "100x50", "--module", "0.33", "--rotate", "90"},
       100,
       50,
       true,
       ""},
      {"a wide roll",
       {"--page", "100x50", "--module", "0.33"},
       100,
       50,
       false,
       ""},
      {"tall label, never turned", with(dymo, {"--rotate", "0"}), 0, 0, false,
       "o código (47,685 mm) não cabe na etiqueta (19 mm)"},
      {"tall label, the usual symbol",
       {"--sheet", "Dymo 11355", "--height", "10"},
       0,
       0,
       false,
       "o código girado (72,25 mm) não cabe na altura da etiqueta (51 mm); "
       "cabe com o módulo estreito de até 0,35 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--labels", "alta.pdf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"4711", "4714"});
    fs::remove(tmp_.Path() / "alta.pdf");
    const ProcessResult r = Run(args);
    if (c.widthMm == 0) {
      vantrel::test::ExpectBadCall(r, c.problem);
      EXPECT_FALSE(fs::exists(tmp_.Path() / "alta.pdf"));
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto pages = vantrel::test::ReadPdfPages(Read("alta.pdf"));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_NEAR(pages[0].widthPt / vantrel::test::kPtPerMm, c.widthMm, 1e-4);
    EXPECT_NEAR(pages[0].heightPt / vantrel::test::kPtPerMm, c.heightMm, 1e-4);
    // A quarter turn clockwise in PDF's y-up space.
    EXPECT_EQ(pages[3].content.find("q 0 -1 1 0 ") != std::string::npos,
              c.turned);
  }
}

// Windows has no path for the job's own PDF to a printer: --print says so
// and where to go instead, and writes nothing. (On Linux, tests/cli's
// Print tests send it to a CUPS queue.)
TEST_F(Labels, PrintIsRefusedOnWindowsWithWhereToGo) {
#ifndef _WIN32
  GTEST_SKIP() << "--print sends through CUPS here";
#else
  const ProcessResult r = Run({"--print", "-", "--page", "100x50", "0", "9"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "vantrel-seq: --print não está disponível no Windows: salve as "
            "etiquetas com --labels e imprima o PDF sem ajuste ao tamanho da "
            "página (tamanho real), ou use \"Imprimir...\" na janela\n");
  EXPECT_TRUE(tmp_.Entries().empty());
#endif
}

TEST_F(Labels, ProductSheetsPutTheLabelsWhereTheirTemplatesDo) {
  const ProcessResult r =
      Run({"--labels", "a.pdf", "--sheet", "zweckform 3474", "--module", "0.33",
           "--no-digits", "--bearer", "none", "0", "23"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto pages = vantrel::test::ReadPdfPages(Read("a.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NEAR(pages[0].widthPt / vantrel::test::kPtPerMm, 210, 1e-4);
  EXPECT_NEAR(pages[0].heightPt / vantrel::test::kPtPerMm, 297, 1e-4);
  std::vector<vantrel::MmRect> labels;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 3; ++column) {
      labels.push_back({column * 70.0, row * 37.0, 70, 37});
    }
  }
  const auto spans = BarsPerLabel(pages[0], labels);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(i);
    const vantrel::MmRect& s = spans[i];
    ASSERT_LT(s.x, s.width) << "no bars in the label";
    EXPECT_NEAR((s.x + s.width) / 2, labels[i].x + 35, 0.01);
    EXPECT_NEAR((s.y + s.height) / 2, labels[i].y + 18.5, 0.01);
  }
}

// Carta joins A4, and an even sheet takes margins and gaps: Avery 5160's
// figures typed as a custom sheet, with '.' or with ';' and ',', put the
// labels where the product does.
TEST_F(Labels, CustomSheetsOnCartaWithMarginsAndGaps) {
  const auto bars = [&](std::vector<std::string> sheet) {
    std::vector<std::string> args = {"--labels",    "c.pdf",    "--module",
                                     "0.3",         "--height", "10",
                                     "--no-digits", "--bearer", "none"};
    args.insert(args.end(), sheet.begin(), sheet.end());
    args.insert(args.end(), {"0", "29"});
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto pages = vantrel::test::ReadPdfPages(Read("c.pdf"));
    EXPECT_EQ(pages.size(), 1u);
    if (pages.empty()) {
      return std::vector<vantrel::test::PaintedRect>{};
    }
    EXPECT_NEAR(pages[0].widthPt / vantrel::test::kPtPerMm, 215.9, 1e-4);
    EXPECT_NEAR(pages[0].heightPt / vantrel::test::kPtPerMm, 279.4, 1e-4);
    return vantrel::test::ScanContent(pages[0]).rects;
  };
  const auto product = bars({"--sheet", "Avery 5160"});
  ASSERT_FALSE(product.empty());
  for (const std::vector<std::string>& custom :
       {std::vector<std::string>{"--sheet", "carta:3x10", "--margins",
                                 "12.7,3.96875", "--gaps", "3.96875,0"},
        std::vector<std::string>{"--sheet", "Letter:3X10", "--gaps",
                                 "3,96875;0", "--margins", "12,7;3.96875"}}) {
    const auto typed = bars(custom);
    ASSERT_EQ(typed.size(), product.size()) << custom[1];
    for (std::size_t i = 0; i < typed.size(); ++i) {
      EXPECT_NEAR(typed[i].x, product[i].x, 0.001) << custom[1] << " " << i;
      EXPECT_NEAR(typed[i].y, product[i].y, 0.001) << custom[1] << " " << i;
    }
  }
  // No margins: the page split evenly.
  EXPECT_EQ(bars({"--sheet", "carta:3x10"}).size(), product.size());
}

TEST_F(Labels, OptionsWithEqualsSignsAndADecimalComma) {
  const ProcessResult r = Run(
      {"--labels=folha.pdf", "--module=0,33", "--sheet", "a4:3x10", "5", "12"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto sheets = vantrel::test::ReadPdfPages(Read("folha.pdf"));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_NEAR(sheets[0].widthPt / vantrel::test::kPtPerMm, 210, 1e-4);

  // A size as the window's fields take it, with its unit, is the same size.
  const ProcessResult unit = Run({"--labels", "unidade.pdf", "--module",
                                  "0,33 mm", "--sheet", "a4:3x10", "5", "12"});
  EXPECT_EQ(unit.exitCode, 0) << unit.err;
  EXPECT_EQ(Read("unidade.pdf"), Read("folha.pdf"));
}

// The preset first, then every option the user gave, whatever the order.
TEST_F(Labels, AnExplicitOptionWinsOverThePresetInEitherOrder) {
  const auto digitsDrawn = [&](std::vector<std::string> options) {
    std::vector<std::string> args = {"--labels", "x.pdf"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"5", "5"});
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto pages = vantrel::test::ReadPdfPages(Read("x.pdf"));
    EXPECT_EQ(pages.size(), 1u);
    return pages.empty()
               ? std::size_t{0}
               : vantrel::test::ScanContent(pages[0]).Forms("/D").size();
  };
  EXPECT_EQ(digitsDrawn({"--itf14"}), 14u);
  EXPECT_EQ(digitsDrawn({"--no-digits", "--itf14"}), 0u);
  EXPECT_EQ(digitsDrawn({"--itf14", "--no-digits"}), 0u);
}

// The logistics minimum is said of an ITF-14 job only: --itf14 with a
// smaller module, in either order; the same module without it says nothing.
TEST_F(Labels, OnlyAnItf14HearsOfTheLogisticsMinimum) {
  const struct {
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {{"--itf14", "--module", "0.4"},
       "vantrel-seq: aviso: o módulo estreito (0,4 mm) está abaixo de "
       "0,495 mm, o mínimo do ITF-14 na logística\n"},
      {{"--module", "0.4", "--itf14"},
       "vantrel-seq: aviso: o módulo estreito (0,4 mm) está abaixo de "
       "0,495 mm, o mínimo do ITF-14 na logística\n"},
      {{"--module", "0.4", "--bearer", "box"}, ""},
      {{"--itf14"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--labels", "x.pdf"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"5", "5"});
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, c.err) << c.options.front();
  }
}

// "-" is standard output, as it is standard input for --from: no file is
// made, and the PDF streams into the pipe.
TEST_F(Labels, DashWritesToStandardOutput) {
  const ProcessResult r = Run({"--labels", "-", "5", "6"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(vantrel::test::ReadPdfPages(r.out).size(), 2u);
  EXPECT_TRUE(tmp_.Entries().empty());
}

TEST_F(Labels, ListFilesWithEveryLineEnd) {
  const std::string a = vantrel::SequenceLine(1);
  const std::string b = vantrel::SequenceLine(2);
  const std::string c = vantrel::SequenceLine(3);
  const struct {
    const char* name;
    std::string bytes;
  } lists[] = {
      {"crlf", a + "\r\n" + b + "\r\n" + c + "\r\n"},
      {"lf", a + "\n" + b + "\n" + c},
      {"cr", a + "\r" + b + "\r" + c + "\r"},
      {"mixed", a + "\r" + b + "\r\n" + c + "\n"},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.name);
    Write("lista.txt", list.bytes);
    const ProcessResult r = Run({"--labels", "out.pdf", "--from", "lista.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto pages = vantrel::test::ReadPdfPages(Read("out.pdf"));
    ASSERT_EQ(pages.size(), 3u);
    const auto forms = vantrel::test::ScanContent(pages[2]).Forms("/D");
    ASSERT_EQ(forms.size(), 14u);
    EXPECT_EQ(forms[13].name, std::string("/D") + c[13]);
  }
}

// A list saved by Windows programs: a byte order mark, or Notepad's
// "Unicode" (UTF-16LE with its mark).
TEST_F(Labels, ListFilesAsWindowsProgramsSaveThem) {
  const std::string list = vantrel::SequenceText(1, 3);
  std::string utf16 = "\xFF\xFE";
  for (const char c : list) {
    utf16 += c;
    utf16 += '\0';
  }
  for (const std::string& bytes : {"\xEF\xBB\xBF" + list, utf16}) {
    Write("lista.txt", bytes);
    const ProcessResult r = Run({"--labels", "out.pdf", "--from", "lista.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(vantrel::test::ReadPdfPages(Read("out.pdf")).size(), 3u);
  }
}

TEST_F(Labels, InvalidListLinesAreReportedAndNothingIsWritten) {
  Write("antes.pdf", "earlier");
  const std::string good = vantrel::SequenceLine(1234568);
  Write("lista.txt", good + "\r\n\r\n" + good.substr(0, 13) + "\r\n" +
                         "00000012345687\r" + "0000001234568x\n" + good);
  const ProcessResult r = Run({"--labels", "antes.pdf", "--from", "lista.txt"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err,
            "lista.txt:2: linha vazia\n"
            "lista.txt:3: 13 dígitos, não 14\n"
            "lista.txt:4: dígito verificador 7, esperado 3\n"
            "lista.txt:5: não é dígito na posição 14\n");
  EXPECT_EQ(Read("antes.pdf"), "earlier");
  EXPECT_EQ(tmp_.Entries(), (std::set<std::string>{"antes.pdf", "lista.txt"}));

  Write("vazia.txt", "");
  const ProcessResult empty =
      Run({"--labels", "novo.pdf", "--from", "vazia.txt"});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_EQ(empty.err, "vantrel-seq: vazia.txt: a lista não tem linhas\n");
  EXPECT_EQ(Read("novo.pdf"), "(missing)");

  const ProcessResult missing =
      Run({"--labels", "novo.pdf", "--from", "nada.txt"});
  EXPECT_EQ(missing.exitCode, 2);
  // The C runtime's words, as --check prints them.
  EXPECT_EQ(missing.err, "vantrel-seq: nada.txt: " +
                             std::string(std::strerror(ENOENT)) + "\n");
  EXPECT_EQ(Read("novo.pdf"), "(missing)");
}

TEST_F(Labels, BadOptionsExitWithTwoAndTouchNothing) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--labels", "x.pdf", "--sheet", "a4:3x10", "--quiet-zone", "11", "0",
        "9"},
       "o código (71,25 mm) não cabe na etiqueta (70 mm); cabe com o módulo "
       "estreito de até 0,49 mm"},
      {{"--labels", "x.pdf", "--module", "5", "0", "9"},
       "o módulo estreito (5 mm) está fora do intervalo de 0,17 a 2 mm"},
      {{"--labels", "x.pdf", "--ratio", "2", "0", "9"},
       "a razão largo:estreito (2) está fora do intervalo de 2,25 a 3"},
      {{"--labels", "x.pdf", "--module", "0.5 cm", "0", "9"},
       "'--module' precisa de um número, não '0.5 cm'"},
      // A refused value as the user gave it, not rounded into its range.
      {{"--labels", "x.pdf", "--module", "0.1699", "0", "9"},
       "o módulo estreito (0,1699 mm) está fora do intervalo de 0,17 a 2 mm"},
      {{"--labels", "x.pdf", "--module=2,0001", "0", "9"},
       "o módulo estreito (2,0001 mm) está fora do intervalo de 0,17 a 2 mm"},
      {{"--labels", "x.pdf", "--page", "5080.000001x50", "0", "9"},
       "o tamanho da página (5080,000001 mm) está fora do intervalo de 5 a "
       "5080 mm"},
      {{"--labels", "x.pdf", "--reduction", "0.2501", "0", "9"},
       "a redução das barras (0,2501 mm) está fora do intervalo de 0 a 0,25 "
       "mm (metade do módulo estreito)"},
      {{"--labels", "x.pdf", "--height", "1.2.3", "0", "9"},
       "'--height' precisa de um número, não '1.2.3'"},
      {{"--labels", "x.pdf", "--bearer", "frame", "0", "9"},
       "'--bearer' aceita none|nenhuma, bars|barras ou box|caixa, não "
       "'frame'"},
      {{"--labels", "x.pdf", "--sheet", "a5:3x10", "0", "9"},
       "'--sheet' aceita a marca e o código de uma folha (veja --sheets), "
       "a4:COLUNASxLINHAS ou carta:COLUNASxLINHAS, não 'a5:3x10'"},
      // A product needs its brand and code, and round labels are not
      // offered.
      {{"--labels", "x.pdf", "--sheet", "L7160", "0", "9"},
       "'--sheet' aceita a marca e o código de uma folha (veja --sheets), "
       "a4:COLUNASxLINHAS ou carta:COLUNASxLINHAS, não 'L7160'"},
      {{"--labels", "x.pdf", "--sheet", "Avery 3274.2", "0", "9"},
       "'--sheet' aceita a marca e o código de uma folha (veja --sheets), "
       "a4:COLUNASxLINHAS ou carta:COLUNASxLINHAS, não 'Avery 3274.2'"},
      {{"--labels", "x.pdf", "--sheet", "Zweckform 3474", "--margins", "5,5",
        "0", "9"},
       "'--margins' e '--gaps' valem só para folhas a4: ou carta:, não para "
       "'Zweckform 3474'"},
      {{"--labels", "x.pdf", "--margins", "5,5", "0", "9"},
       "'--margins' só vale com '--sheet'"},
      {{"--labels", "x.pdf", "--sheet", "a4:3x10", "--margins", "5", "0", "9"},
       "'--margins' aceita CIMA,ESQUERDA em mm, por exemplo 12.9,7.25 ou "
       "12,9;7,25, não '5'"},
      // "," parts the two values, so a decimal comma needs ';' between them.
      {{"--labels", "x.pdf", "--sheet", "a4:3x10", "--margins", "5,5,10", "0",
        "9"},
       "'--margins' aceita CIMA,ESQUERDA em mm, por exemplo 12.9,7.25 ou "
       "12,9;7,25, não '5,5,10'"},
      {{"--labels", "x.pdf", "--sheet", "carta:3x10", "--gaps", "-1,0", "0",
        "9"},
       "'--gaps' aceita COLUNAS,LINHAS em mm, por exemplo 2.5,0 ou 2,5;0, "
       "não '-1,0'"},
      {{"--labels", "x.pdf", "--sheet", "carta:3x10", "--gaps", "2;", "0", "9"},
       "'--gaps' aceita COLUNAS,LINHAS em mm, por exemplo 2.5,0 ou 2,5;0, "
       "não '2;'"},
      {{"--labels", "x.pdf", "--sheet", "a4:3x10", "--margins", "150,10", "0",
        "9"},
       "as margens e os espaços não deixam lugar para as etiquetas"},
      {{"--labels", "x.pdf", "--sheet", "a4:0x10", "0", "9"},
       "colunas e linhas vão de 1 a 100, não 0 x 10"},
      {{"--labels", "x.pdf", "--page", "100", "0", "9"},
       "'--page' aceita LARGURAxALTURA em mm, por exemplo 100x50, não "
       "'100'"},
      {{"--labels", "x.pdf", "--page", "50x30", "0", "9"},
       "o código (72,25 mm) não cabe na etiqueta (50 mm); cabe com o módulo "
       "estreito de até 0,34 mm"},
      {{"--labels", "x.pdf", "--sheet", "a4:3x10", "--page", "99x99", "0", "9"},
       "'--sheet' e '--page' não podem ser usados juntos"},
      {{"--page", "99x99", "--labels", "x.pdf", "--sheet", "a4:3x10", "0", "9"},
       "'--page' e '--sheet' não podem ser usados juntos"},
      {{"--labels", "x.pdf", "--from", "l.txt", "0", "9"},
       "'--from' e PRIMEIRO ÚLTIMO não podem ser usados juntos"},
      {{"--labels", "x.pdf", "9", "0"},
       "ÚLTIMO (0) está abaixo de PRIMEIRO (9): a faixa não tem números, e "
       "nada foi escrito"},
      {{"--labels", "x.svg", "0", "9"},
       "um arquivo SVG tem uma só etiqueta: PRIMEIRO e ÚLTIMO devem ser "
       "iguais, ou escreva um PDF"},
      {{"--module", "0.5", "0", "9"},
       "'--module' só vale com '--labels' ou '--print'"},
      {{"0", "9", "--itf14"}, "'--itf14' só vale com '--labels' ou '--print'"},
      {{"--labels", "x.pdf", "-o", "y.txt", "0", "9"},
       "'--labels' e '-o' não podem ser usados juntos"},
      {{"--labels"}, "falta o valor de '--labels' (ETIQUETAS.pdf)"},
      {{"--labels", "x.pdf", "0", "9", "--ratio"},
       "falta o valor de '--ratio' (R)"},
      {{"--labels", "", "0", "9"},
       "o nome de arquivo de '--labels' está vazio"},
      {{"--labels", "x.pdf", "--no-digits=0", "0", "9"},
       "'--no-digits' não leva valor"},
      // The job: out of range, not a number, past the sheet.
      {{"--labels", "x.pdf", "--copies", "0", "0", "9"},
       "o número de cópias (0) está fora do intervalo de 1 a 1000"},
      {{"--labels", "x.pdf", "--copies", "1001", "0", "9"},
       "o número de cópias (1001) está fora do intervalo de 1 a 1000"},
      {{"--labels", "x.pdf", "--copies=-3", "0", "9"},
       "o número de cópias (-3) está fora do intervalo de 1 a 1000"},
      {{"--labels", "x.pdf", "--copies", "99999999999", "0", "9"},
       "o número de cópias (99999999999) está fora do intervalo de 1 a 1000"},
      {{"--labels", "x.pdf", "--copies", "2x", "0", "9"},
       "'--copies' precisa de um número inteiro, não '2x'"},
      {{"--labels", "x.pdf", "--skip", "1,5", "0", "9"},
       "'--skip' precisa de um número inteiro, não '1,5'"},
      {{"--labels", "x.pdf", "--module", "0.33", "--sheet", "a4:3x10", "--skip",
        "30", "0", "9"},
       "as etiquetas a pular (30) estão fora do intervalo de 0 a 29 (a folha "
       "tem 30 etiquetas)"},
      {{"--labels", "x.pdf", "--module", "0.33", "--sheet", "a4:3x10",
        "--skip=-1", "0", "9"},
       "as etiquetas a pular (-1) estão fora do intervalo de 0 a 29 (a folha "
       "tem 30 etiquetas)"},
      {{"--labels", "x.pdf", "--module", "0.33", "--sheet", "a4:3x10", "--skip",
        "4294967296", "0", "9"},
       "as etiquetas a pular (4294967296) estão fora do intervalo de 0 a 29 "
       "(a folha tem 30 etiquetas)"},
      // A skip too large to hold still gives way to an earlier problem.
      {{"--labels", "x.pdf", "--sheet", "a4:3x10", "--skip", "4294967296", "0",
        "9"},
       "o código (72,25 mm) não cabe na etiqueta (70 mm); cabe com o "
       "módulo estreito de até 0,48 mm"},
      {{"--labels", "x.pdf", "--skip", "1", "0", "9"},
       "as etiquetas a pular (1) estão fora do intervalo de 0 a 0 (a página "
       "tem 1 etiqueta)"},
      {{"--labels", "x.pdf", "--order", "diagonal", "0", "9"},
       "'--order' aceita rows|linhas, columns|colunas ou stack|pilhas, não "
       "'diagonal'"},
      {{"--labels", "x.svg", "--copies", "2", "5", "5"},
       "um arquivo SVG tem uma só página, e as cópias não cabem nela: "
       "escreva um PDF"},
      {{"--copies", "2", "0", "9"},
       "'--copies' só vale com '--labels' ou '--print'"},
      {{"--labels", "x.pdf", "--dpi", "99", "0", "9"},
       "a resolução da impressora (99 dpi) está fora do intervalo de 100 a "
       "2400 dpi"},
      {{"--labels", "x.pdf", "--dpi=2401", "0", "9"},
       "a resolução da impressora (2401 dpi) está fora do intervalo de 100 "
       "a 2400 dpi"},
      // 0 is no resolution inside the program, but typed it is a wrong one.
      {{"--labels", "x.pdf", "--dpi", "0", "0", "9"},
       "a resolução da impressora (0 dpi) está fora do intervalo de 100 a "
       "2400 dpi"},
      {{"--labels", "x.pdf", "--dpi", "30000000000", "0", "9"},
       "a resolução da impressora (30000000000 dpi) está fora do intervalo "
       "de 100 a 2400 dpi"},
      {{"--labels", "x.pdf", "--dpi", "300.5", "0", "9"},
       "'--dpi' precisa de um número inteiro, não '300.5'"},
      {{"--labels", "x.pdf", "--dpi", "300dpi", "0", "9"},
       "'--dpi' precisa de um número inteiro, não '300dpi'"},
      {{"--dpi", "300", "0", "9"},
       "'--dpi' só vale com '--labels' ou '--print'"},
      // Work a guillotine finishes.
      {{"--labels", "x.pdf", "--sheet", "a4:2x2", "--order", "pilha", "0", "9"},
       "'--order' aceita rows|linhas, columns|colunas ou stack|pilhas, não "
       "'pilha'"},
      {{"--labels", "x.pdf", "--sheet", "a4:2x2", "--order", "stack",
        "--stack-sheets", "0", "0", "9"},
       "as folhas por bloco (0) estão fora do intervalo de 1 a 100000"},
      {{"--labels", "x.pdf", "--sheet", "a4:2x2", "--order", "stack",
        "--stack-sheets", "99999999999", "0", "9"},
       "as folhas por bloco (99999999999) estão fora do intervalo de 1 a "
       "100000"},
      {{"--labels", "x.pdf", "--sheet", "a4:2x2", "--order", "stack",
        "--stack-sheets", "dois", "0", "9"},
       "'--stack-sheets' precisa de um número inteiro, não 'dois'"},
      {{"--labels", "x.pdf", "--sheet", "a4:2x2", "--stack-sheets", "2", "0",
        "9"},
       "as folhas por bloco valem só na ordem em pilhas (cortar e "
       "empilhar)"},
      {{"--labels", "x.pdf", "--sheet", "a4:2x2", "--crop-marks", "0", "9"},
       "as marcas de corte precisam de 3 mm de margem em cada lado da folha, "
       "e a margem de cima tem 0 mm"},
      {{"--crop-marks", "0", "9"},
       "'--crop-marks' só vale com '--labels' ou '--print'"},
      // Volumes: never larger than the readers' bound.
      {{"--labels", "x.pdf", "--volume-pages", "0", "0", "9"},
       "as páginas por volume (0) estão fora do intervalo de 1 a 500000"},
      {{"--labels", "x.pdf", "--volume-pages", "500001", "0", "9"},
       "as páginas por volume (500001) estão fora do intervalo de 1 a "
       "500000"},
      {{"--labels", "x.pdf", "--volume-pages", "99999999999", "0", "9"},
       "as páginas por volume (99999999999) estão fora do intervalo de 1 a "
       "500000"},
      {{"--labels", "x.pdf", "--volume-pages", "-3", "0", "9"},
       "as páginas por volume (-3) estão fora do intervalo de 1 a 500000"},
      {{"--labels", "x.pdf", "--volume-pages", "dez", "0", "9"},
       "'--volume-pages' precisa de um número inteiro, não 'dez'"},
      {{"--volume-pages", "2", "0", "9"},
       "'--volume-pages' só vale com '--labels' ou '--print'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    vantrel::test::ExpectBadCall(Run(c.args), c.message);
    EXPECT_TRUE(tmp_.Entries().empty());
  }
}

// A thermal printer's 300 dpi: 0.33 mm is 3.9 dots, so 4, and the wide
// bars 10; the reduction of 0.08 mm one dot, off each bar. Every edge of
// every label of a sheet whose labels are off the dot grid is on a dot.
TEST_F(Labels, DpiPutsEveryBarOfEveryLabelOnThePrintersDots) {
  const ProcessResult r =
      Run({"--labels", "dots.pdf", "--sheet", "a4:3x10", "--module", "0.33",
           "--reduction", "0.08", "--bearer", "none", "--no-digits", "--dpi",
           "300", "0", "29"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err,
            "vantrel-seq: aviso: a 300 dpi, o módulo estreito fica com 4 "
            "pontos (0,339 mm) e o largo com 10 (razão 2,5); a redução, 1 "
            "ponto (0,085 mm)\n");
  const auto pages = vantrel::test::ReadPdfPages(Read("dots.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  const auto dots = [](double mm) { return mm * 300 / 25.4; };
  const auto rects = vantrel::test::ScanContent(pages[0]).rects;
  ASSERT_EQ(rects.size(), 30u * 39u);  // 2 + 7 x 5 + 2 bars a label
  std::set<long> widths;
  for (const auto& bar : rects) {
    for (const double edge : {bar.x, bar.x + bar.width}) {
      EXPECT_NEAR(dots(edge), std::round(dots(edge)), 1e-4) << edge << " mm";
    }
    widths.insert(std::lround(dots(bar.width)));
  }
  EXPECT_EQ(widths, (std::set<long>{3, 9}));
}

// A typical reprint: 13 numbers, 2 copies each, the first 5 places of a used
// 3 x 10 sheet skipped: 25 labels on the first page from its sixth place,
// the last copy on the second page's first place. Read back from the PDF.
TEST_F(Labels, CopiesSkipAndOrderPlaceTheLabels) {
  const vantrel::LabelLayout sheet = vantrel::A4Sheet(3, 10);
  vantrel::LabelStyle style;
  style.moduleMm = 0.33;
  const vantrel::SymbolLayout symbol(style);
  const struct {
    const char* order;
    std::vector<int> firstPlaces;  // of the first page's first labels
  } cases[] = {
      {"rows", {5, 6, 7, 8, 9, 10}},
      {"columns", {15, 18, 21, 24, 27, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    const ProcessResult r =
        Run({"--labels", "job.pdf", "--sheet", "a4:3x10", "--module", "0.33",
             "--copies", "2", "--skip", "5", "--order", c.order, "100", "112"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto pages = vantrel::test::ReadPdfPages(Read("job.pdf"));
    ASSERT_EQ(pages.size(), 2u);
    const auto first = vantrel::test::PaintedLabels(pages[0]);
    const auto second = vantrel::test::PaintedLabels(pages[1]);
    ASSERT_EQ(first.size(), 25u);
    ASSERT_EQ(second.size(), 1u);
    for (std::size_t n = 0; n < first.size(); ++n) {
      EXPECT_EQ(first[n].digits,
                vantrel::SequenceLine(100 + static_cast<std::int32_t>(n / 2)))
          << n;
    }
    EXPECT_EQ(second[0].digits, vantrel::SequenceLine(112));
    // Each label's symbol centred in the cell the order gives it.
    const auto at = [&](const vantrel::test::PaintedLabel& label, int index) {
      const vantrel::MmRect cell = sheet.Label(index);
      EXPECT_NEAR(label.x, cell.x + (cell.width - symbol.Width()) / 2, 0.001)
          << index;
      EXPECT_NEAR(297 - label.y, cell.y + (cell.height - symbol.Height()) / 2,
                  0.001)
          << index;
    };
    for (std::size_t n = 0; n < c.firstPlaces.size(); ++n) {
      at(first[n], c.firstPlaces[n]);
    }
    at(first.back(), 29);
    at(second[0], 0);
  }
}

// Cut and stack as a shop checks it: each sheet's places, read back from
// the PDF, hold the numbers that make every pile a run.
TEST_F(Labels, CutAndStackSheetsBlocksSkipAndCopies) {
  const vantrel::LabelLayout sheet = vantrel::A4Sheet(2, 2);
  const vantrel::SymbolLayout symbol{vantrel::LabelStyle()};
  using Sheets = std::vector<std::vector<int>>;  // -1: an empty place
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* first;
    const char* last;
    Sheets sheets;
  } cases[] = {
      {"two sheets",
       {"--order", "stack"},
       "0",
       "7",
       {{0, 2, 4, 6}, {1, 3, 5, 7}}},
      {"in Portuguese",
       {"--order", "pilhas"},
       "0",
       "7",
       {{0, 2, 4, 6}, {1, 3, 5, 7}}},
      {"blocks of two sheets",
       {"--order", "stack", "--stack-sheets", "2"},
       "0",
       "15",
       {{0, 2, 4, 6}, {1, 3, 5, 7}, {8, 10, 12, 14}, {9, 11, 13, 15}}},
      {"a job short of its sheets",
       {"--order", "stack"},
       "100",
       "104",
       {{100, 102, 103, 104}, {101, -1, -1, -1}}},
      // The skip is the first sheet's; the copies lie together in a pile:
      // the piles read 0 | 0 1 | 1 2 | 2.
      {"skip and copies",
       {"--order", "stack", "--skip", "1", "--copies", "2"},
       "0",
       "2",
       {{-1, 0, 1, 2}, {0, 1, 2, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--labels", "job.pdf", "--sheet",
                                     "a4:2x2"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {c.first, c.last});
    const ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto pages = vantrel::test::ReadPdfPages(Read("job.pdf"));
    ASSERT_EQ(pages.size(), c.sheets.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
      std::vector<std::string> places(4);
      for (const auto& label : vantrel::test::PaintedLabels(pages[p])) {
        for (int index = 0; index < 4; ++index) {
          const vantrel::MmRect cell = sheet.Label(index);
          if (std::abs(label.x - (cell.x + (cell.width - symbol.Width()) / 2)) <
                  0.001 &&
              std::abs(297 - label.y -
                       (cell.y + (cell.height - symbol.Height()) / 2)) <
                  0.001) {
            EXPECT_EQ(places[static_cast<std::size_t>(index)], "") << index;
            places[static_cast<std::size_t>(index)] = label.digits;
          }
        }
      }
      std::vector<std::string> expected;
      for (const int number : c.sheets[p]) {
        expected.push_back(number < 0 ? "" : vantrel::SequenceLine(number));
      }
      EXPECT_EQ(places, expected) << "sheet " << p + 1;
    }
  }
}

// A list in cut-and-stack order is the same job as its range, and the
// same whatever its line ends.
TEST_F(Labels, CutAndStackFromAList) {
  const std::vector<std::string> options = {
      "--labels", "pilhas.pdf", "--sheet", "a4:3x10",        "--module",
      "0.33",     "--order",    "stack",   "--stack-sheets", "2"};
  std::vector<std::string> range = options;
  range.insert(range.end(), {"4711000", "4711100"});
  ASSERT_EQ(Run(range).exitCode, 0);
  const std::string fromRange = Read("pilhas.pdf");
  std::string list;
  for (std::int32_t n = 4711000; n <= 4711100; ++n) {
    list += vantrel::SequenceLine(n) + (n % 2 == 0 ? "\r\n" : "\n");
  }
  Write("lista.txt", list);
  std::vector<std::string> fromList = options;
  fromList.insert(fromList.end(), {"--from", "lista.txt"});
  const ProcessResult r = Run(fromList);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Read("pilhas.pdf"), fromRange);
  // An invalid line still writes nothing.
  Write("lista.txt", list + "123\n");
  EXPECT_EQ(Run(fromList).exitCode, 1);
  EXPECT_EQ(Read("pilhas.pdf"), fromRange);
}

// The slug, as pdftotext reads it, names the job, the sheet of how many
// and its first and last number; --no-slug leaves it out, and a sheet
// without a margin for it says so.
TEST_F(Labels, SlugAndCropMarks) {
#ifdef _WIN32
  // Wine starts the Linux pdftotext, which cannot open a Windows path; the
  // writer is the same code on both systems and is read on Linux.
  GTEST_SKIP() << "pdftotext reads the slug on Linux";
#endif
  const std::string pdftotext = "/usr/bin/pdftotext";
  if (!fs::exists(pdftotext)) {
    GTEST_SKIP() << "pdftotext not found (poppler-utils)";
  }
  const auto text = [&](const std::string& pdf) {
    const ProcessResult r = vantrel::test::RunProgram(
        pdftotext, {(tmp_.Path() / pdf).string(), "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  };
  const std::vector<std::string> sheet = {"--sheet", "a4:2x2", "--margins",
                                          "12,10"};
  std::vector<std::string> args = {"--labels", "Rifas.pdf", "--order", "stack",
                                   "--crop-marks"};
  args.insert(args.end(), sheet.begin(), sheet.end());
  args.insert(args.end(), {"0", "7"});
  ProcessResult r = Run(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string slugs = text("Rifas.pdf");
  for (const std::string& slug :
       {"Rifas · Folha 1 de 2 · " + vantrel::SequenceLine(0) + " a " +
            vantrel::SequenceLine(6),
        "Rifas · Folha 2 de 2 · " + vantrel::SequenceLine(1) + " a " +
            vantrel::SequenceLine(7)}) {
    EXPECT_NE(slugs.find(slug), std::string::npos) << slugs;
  }
  // The marks: thin rectangles, none on a label, 12 on each sheet (3 edges
  // a way, at both ends).
  const auto pages = vantrel::test::ReadPdfPages(Read("Rifas.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  const vantrel::LabelLayout layout =
      vantrel::WithMarginsAndGaps(vantrel::A4Sheet(2, 2), 12, 10, 0, 0);
  for (const auto& page : pages) {
    int marks = 0;
    for (const auto& rect : vantrel::test::ScanContent(page).rects) {
      if (std::min(rect.width, rect.height) > 0.11) {
        continue;  // a bar
      }
      ++marks;
      const double top = 297 - rect.y - rect.height;
      for (int index = 0; index < 4; ++index) {
        const vantrel::MmRect cell = layout.Label(index);
        EXPECT_TRUE(rect.x + rect.width <= cell.x ||
                    rect.x >= cell.x + cell.width ||
                    top + rect.height <= cell.y || top >= cell.y + cell.height)
            << rect.x << "," << top;
      }
    }
    EXPECT_EQ(marks, 12);
  }

  // Without the slug, and with no margin for it.
  args.insert(args.end() - 2, "--no-slug");
  ASSERT_EQ(Run(args).exitCode, 0);
  EXPECT_EQ(text("Rifas.pdf").find("Folha"), std::string::npos);
  r = Run({"--labels", "sem.pdf", "--sheet", "a4:2x2", "--order", "stack", "0",
           "7"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err,
            "vantrel-seq: aviso: a folha não tem margem para a identificação "
            "de cada folha (3 mm embaixo ou em cima): ela fica de fora\n");
  EXPECT_EQ(text("sem.pdf").find("Folha"), std::string::npos);
}

TEST_F(Labels, OneLabelAsSvg) {
  ProcessResult r = Run({"--labels", "um.svg", "1234568", "1234568"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string svg = Read("um.svg");
  EXPECT_NE(svg.find("<title>00000012345683</title>"), std::string::npos);
  EXPECT_NE(svg.find("width=\"72.25mm\""), std::string::npos);

  Write("um.txt", "00000012345683\r\n");
  r = Run({"--labels", "lista.svg", "--from", "um.txt"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(Read("lista.svg").find("<title>00000012345683</title>"),
            std::string::npos);

  Write("dois.txt",
        vantrel::SequenceLine(1) + "\r\n" + vantrel::SequenceLine(2) + "\r\n");
  r = Run({"--labels", "dois.svg", "--from", "dois.txt"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err,
            "vantrel-seq: um arquivo SVG tem uma só etiqueta, e dois.txt tem 2 "
            "linhas: escreva um PDF\n");
  EXPECT_EQ(Read("dois.svg"), "(missing)");

  // A label of a sheet cut and stacked: its marks and its slug, as the PDF
  // has them.
  r = Run({"--labels", "rifa.svg", "--sheet", "a4:2x2", "--margins", "12,10",
           "--order", "stack", "--crop-marks", "7", "7"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string rifa = Read("rifa.svg");
  EXPECT_NE(rifa.find(">rifa · Folha 1 de 1 · " + vantrel::SequenceLine(7) +
                      "</text>"),
            std::string::npos)
      << rifa;
  const std::regex mark(R"re(<rect [^>]*(width|height)="0\.1"[^>]*/>)re");
  EXPECT_EQ(std::distance(std::sregex_iterator(rifa.begin(), rifa.end(), mark),
                          std::sregex_iterator()),
            12);
}

TEST_F(Labels, AFolderThatCannotBeWrittenFailsWithTheSaveMessage) {
  const ProcessResult r = Run({"--labels", "nada/x.pdf", "0", "9"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("vantrel-seq: Cannot create file"), std::string::npos)
      << r.err;
}

// Kept files, compared byte for byte: any change to what a job writes shows
// here, in review, as a changed file. When a change is meant, write them
// anew with VANTREL_WRITE_GOLDEN=1 ctest --test-dir build -R GoldenFiles
// and look at the new files before committing them.
// A job in volumes: whole sheets each, named and said in order, the
// job's labels all there; one that fits is one file, said by nothing.
TEST_F(Labels, VolumesOfWholeSheetsNamedAndSaid) {
  const auto labelsOf = [this](const std::string& file) {
    std::vector<std::string> labels;
    for (const auto& page : vantrel::test::ReadPdfPages(Read(file))) {
      for (const auto& label : vantrel::test::PaintedLabels(page)) {
        labels.push_back(label.digits);
      }
    }
    return labels;
  };
  // 70 labels on 3 x 10 sheets: 3 sheets, 2 a volume.
  ProcessResult r = Run({"--labels", "folhas.pdf", "--sheet", "a4:3x10",
                         "--module", "0.33", "--volume-pages", "2", "0", "69"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "vantrel-seq: folhas-001.pdf: páginas 1 a 2, de " +
                       vantrel::SequenceLine(0) + " a " +
                       vantrel::SequenceLine(59) +
                       "\nvantrel-seq: folhas-002.pdf: páginas 3 a 3, de " +
                       vantrel::SequenceLine(60) + " a " +
                       vantrel::SequenceLine(69) + "\n");
  EXPECT_EQ(tmp_.Entries(),
            (std::set<std::string>{"folhas-001.pdf", "folhas-002.pdf"}));
  const auto first = labelsOf("folhas-001.pdf");
  const auto second = labelsOf("folhas-002.pdf");
  ASSERT_EQ(first.size(), 60u);
  ASSERT_EQ(second.size(), 10u);
  EXPECT_EQ(first.front(), vantrel::SequenceLine(0));
  EXPECT_EQ(second.back(), vantrel::SequenceLine(69));
  EXPECT_EQ(vantrel::test::ReadPdfPages(Read("folhas-002.pdf")).size(), 1u);

  // A roll: a volume a page; and, where it fits, one file said by nothing.
  r = Run({"--labels", "rolo", "--volume-pages", "1", "5", "7"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3);
  EXPECT_NE(r.err.find("vantrel-seq: rolo-003: páginas 3 a 3, de " +
                       vantrel::SequenceLine(7) + " a " +
                       vantrel::SequenceLine(7) + "\n"),
            std::string::npos);
  EXPECT_EQ(labelsOf("rolo-002"),
            std::vector<std::string>{vantrel::SequenceLine(6)});
  r = Run({"--labels", "um.pdf", "--volume-pages", "3", "5", "7"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(labelsOf("um.pdf").size(), 3u);
  EXPECT_EQ(tmp_.Entries().count("um-001.pdf"), 0u);
}

// What cannot be written as volumes is refused before anything is.
TEST_F(Labels, VolumesThatCannotBeWrittenAreRefused) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--labels", "-", "--volume-pages", "1", "5", "6"},
       "vantrel-seq: as etiquetas pedem 2 arquivos, e a saída padrão leva um "
       "só: escreva num arquivo\n"},
      {{"--labels", "muitos.pdf", "--volume-pages", "1", "0", "999"},
       "vantrel-seq: o trabalho daria 1000 arquivos, mais que 999: peça mais "
       "páginas por volume\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.message);
    EXPECT_TRUE(tmp_.Entries().empty());
  }
}

TEST_F(Labels, GoldenFiles) {
  const struct {
    const char* name;
    std::vector<std::string> args;
  } jobs[] = {
      {"sheet.pdf",
       {"--sheet", "Zweckform 3474", "--module", "0.33", "--copies", "2",
        "--skip", "3", "0", "23"}},
      {"roll.pdf", {"--page", "100x50", "--bearer", "box", "5", "12"}},
      {"one.svg", {"1234568", "1234568"}},
  };
  const fs::path kept = vantrel::test::FromUtf8(VANTREL_GOLDEN_DIR);
  const bool writeAnew = std::getenv("VANTREL_WRITE_GOLDEN") != nullptr;
  for (const auto& job : jobs) {
    std::vector<std::string> args = {"--labels", job.name};
    args.insert(args.end(), job.args.begin(), job.args.end());
    const ProcessResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << job.name << ": " << r.err;
    if (writeAnew) {
      vantrel::test::WriteFile(kept / job.name, Read(job.name));
    }
    EXPECT_TRUE(Read(job.name) == vantrel::test::ReadFile(kept / job.name))
        << job.name << " differs from "
        << vantrel::test::ToUtf8(kept / job.name);
  }
}
