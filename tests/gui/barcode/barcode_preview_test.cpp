// SPDX-License-Identifier: GPL-3.0-or-later
// The barcode preview and its export, read back the way a scanner or a
// print shop would: screenshots and rasterised files go through zbar and
// ZXing.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#ifdef VANTREL_HAVE_QT_SVG
#include <QSvgRenderer>
#endif
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "core/labels/itf.h"
#include "core/labels/label_layout.h"
#include "core/labels/label_symbol.h"
#include "core/sequence/sequence.h"
#include "gui/app/application.h"
#include "gui/barcode/barcode_export_dialog.h"
#include "gui/barcode/barcode_preview.h"
#include "gui/barcode/barcode_settings.h"
#include "gui/barcode/barcode_symbol.h"
#include "gui/barcode/label_painter.h"
#include "gui/barcode/label_style_form.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/test_support.h"

namespace {

using vantrel::Bearer;
using vantrel::LabelStyle;

void StoreStyle(const LabelStyle& style) { SaveBarcodeStyle(style); }

// Dark and light runs across one row, from the first dark pixel to the
// last, with the light margins before and after.
struct Row {
  int before = 0;
  int after = 0;
  // In pixels, alternating from dark: even indexes are bars, odd ones the spaces between. Empty
  // when the row has no dark pixel.
  QList<int> runs;
};

// Needs an image of one byte per pixel, as Format_Grayscale8 gives; below 128 counts as dark. Two
// light, two dark, one light and one dark pixel give before 2, runs 2, 1, 1 and after 0. In a row
// without ink both margins are the full width.
Row RowAt(const QImage& gray, int y) {
  Row row;
  const uchar* p = gray.constScanLine(y);
  int first = 0;
  while (first < gray.width() && p[first] >= 128) {
    ++first;
  }
  int last = gray.width() - 1;
  while (last >= 0 && p[last] >= 128) {
    --last;
  }
  row.before = first;
  row.after = gray.width() - 1 - last;
  for (int x = first; x <= last; ++x) {
    const bool dark = p[x] < 128;
    // The first pixel always opens a run, so last() has something to count in, and p[x - 1] is not
    // read when the ink starts at column 0.
    if (x == first || dark != (p[x - 1] < 128)) {
      row.runs.append(0);
    }
    ++row.runs.last();
  }
  return row;
}

}  // namespace

// Most tests follow one path: init() empties the settings, Shown() opens a window, ShowLine()
// gives it a line, and the result is read from its message, its drawing or an exported file. The
// settings are shared by every window in the process, so a style to be tested is stored before the
// window is made.
class PreviewTest : public QObject {
  Q_OBJECT

 private:
  // Replaced before each test, so exported files do not pass from one to the next, while
  // settingsDir_ lasts as long as the test object.
  std::unique_ptr<QTemporaryDir> dir_;
  QTemporaryDir settingsDir_;

  QString Path(const QString& name) const { return dir_->filePath(name); }

  // Gives null when the window does not appear in time. QVERIFY returns without a value and cannot
  // be used in here, so the callers check the pointer themselves.
  std::unique_ptr<TBarcodePreview> Shown() {
    auto preview = std::make_unique<TBarcodePreview>();
    preview->show();
    if (!QTest::qWaitForWindowExposed(preview.get())) {
      return nullptr;
    }
    return preview;
  }

  // Exports the line through the preview with the dialogs answered by
  // `choice`; returns the file name the dialog offered.
  QString Export(TBarcodePreview& preview, std::optional<ExportChoice> choice) {
    QString proposed;
    // Set before the click, because the export runs inside it and asks for its answer there. An
    // empty `choice` stands for cancelling.
    TExportDialog::SetNextAnswer([&](const ExportChoice& offered) {
      proposed = offered.fileName;
      return choice;
    });
    QTest::mouseClick(preview.ExportButton(), Qt::LeftButton);
    // The answer refers to locals of this call, so it has to be taken away before they go out of
    // scope.
    TExportDialog::SetNextAnswer(nullptr);
    return proposed;
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
  // Qt Test calls this before every test. Without the clearing, a style or window position saved
  // by one test would be the starting point of the next, and the comparisons with LabelStyle()
  // would depend on the order.
  void init() {
    QSettings().clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  void isAToolWindowWithItsTitleAndHint() {
    TBarcodePreview preview;
    QCOMPARE(preview.windowTitle(),
             QStringLiteral("Código de barras - Vantrel"));
    QVERIFY(preview.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!preview.isModal());
    QCOMPARE(preview.Style(), LabelStyle());
    const auto labels = preview.findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
      return label->text().contains(
          QStringLiteral("ITF (2 de 5 intercalado), 14 dígitos, sem "
                         "verificação do dígito verificador"));
    }));
  }

  // Random lines in each bearer style and at both ends of the ratio, as a
  // screenshot of the window's drawing.
  void screenshotsScanAsTheLineShown() {
    if (!kHaveReaders) {
      QSKIP("zbar and ZXing were not found when the tests were configured");
    }
    LabelStyle box;
    box.wideRatio = 2.25;
    box.bearer = Bearer::kBox;
    LabelStyle plain;
    plain.wideRatio = 3;
    plain.bearer = Bearer::kNone;
    plain.digits = false;
    // A fixed seed, so a failing line comes up again on the next run. The distribution's algorithm
    // is left to the standard library, so another library may draw other lines.
    std::mt19937 random(20240613);
    std::uniform_int_distribution<std::int32_t> value(vantrel::kMinValue,
                                                      vantrel::kMaxValue);
    for (const LabelStyle& style : {LabelStyle(), box, plain}) {
      // The window is made after the style is stored and has to pick it up by itself, which the
      // comparison of Style() confirms.
      StoreStyle(style);
      const auto preview = Shown();
      QVERIFY(preview);
      QCOMPARE(preview->Style(), style);
      for (int n = 1; n <= 100; ++n) {
        const QString line =
            QString::fromStdString(vantrel::SequenceLine(value(random)));
        preview->ShowLine(line, n);
        QCOMPARE(preview->Digits(), line);
        QVERIFY(preview->ExportButton()->isEnabled());
        // What is scanned is the widget's own drawing at its present size, so a bar blurred or cut
        // off on screen fails here even when the digits are right.
        QCOMPARE(ReadBoth(preview->View()->grab().toImage()), line);
      }
    }
  }

  // Whole pixels per module and ten modules of quiet zone on both sides,
  // at every size of the window.
  void drawsWholePixelsWithQuietZones() {
    const auto preview = Shown();
    QVERIFY(preview);
    const QString line = QStringLiteral("00000012345683");
    preview->ShowLine(line, 1);
    for (const QSize size :
         {QSize(300, 200), QSize(560, 320), QSize(1100, 500)}) {
      preview->resize(size);
      const QImage gray = preview->View()->grab().toImage().convertToFormat(
          QImage::Format_Grayscale8);
      // Asked for after the grab, which has drawn the view at its new size, so the pixels per
      // module and the origin belong to the image being measured.
      const int k = preview->View()->NarrowPixels();
      QVERIFY2(k >= 1, qPrintable(QString::number(size.width())));
      const vantrel::SymbolLayout symbol(PixelStyle(preview->Style(), k));
      const double scale = PixelsPerMm(preview->Style(), k);
      // Halfway down the bars, where neither the bearers nor the digits cross the row. The layout
      // is in millimetres from the symbol's own corner, so it is scaled to pixels and then moved
      // by the view's origin.
      const int y =
          preview->View()->Origin().y() +
          static_cast<int>((symbol.BarsTop() + symbol.BarHeight() / 2) * scale);
      const Row row = RowAt(gray, y);
      QList<int> expected;
      // Widths come in modules, bars and spaces in turn, exactly 1.0 for a narrow one. A wide one
      // is rounded to whole pixels: 5 at k = 2, and 7.5 becomes 8 at k = 3.
      for (const double width : vantrel::ItfWidths(line.toStdString(), 2.5)) {
        expected.append(width == 1.0 ? k
                                     : static_cast<int>(std::lround(2.5 * k)));
      }
      QCOMPARE(row.runs, expected);
      // The quiet zones lie inside the bearers' ends.
      QVERIFY(row.before >= 10 * k);
      QVERIFY(row.after >= 10 * k);
    }
  }

  void saysWhyALineHasNoBarcode() {
    // The cases also fix which fault is named first: a character that is not a digit before a
    // wrong length, as with the space in a line of 15, and a wrong length before the check digit.
    // Positions count from 1, and the line ending of the first case is neither counted nor shown.
    const struct {
      QString line;
      bool valid;
      QString message;
    } cases[] = {
        {"00000012345683\r\n", true, "Linha 7: 00000012345683"},
        {"00000012345687", false,
         "Linha 7: o dígito verificador é 7, mas o correto é 3."},
        {"0000001234568", false,
         "Linha 7: a linha tem 13 dígitos; são necessários 14."},
        {"1", false, "Linha 7: a linha tem 1 dígito; são necessários 14."},
        {"", false, "Linha 7: a linha está vazia."},
        {"00000000000é55", false,
         "Linha 7: na posição 12 há “é”, que não é dígito (a linha tem 14 "
         "caracteres)."},
        {"000000 12345683", false,
         "Linha 7: na posição 7 há espaço, que não é dígito (a linha tem 15 "
         "caracteres)."},
        {"0000001234568\t3", false,
         "Linha 7: na posição 14 há U+0009, que não é dígito (a linha tem 15 "
         "caracteres)."},
    };
    // One window takes all the cases, so the barcode of the valid first line must be gone once the
    // second is shown.
    const auto preview = Shown();
    QVERIFY(preview);
    for (const auto& c : cases) {
      preview->ShowLine(c.line, 7);
      QCOMPARE(preview->Message(), c.message);
      QCOMPARE(preview->ExportButton()->isEnabled(), c.valid);
      QCOMPARE(preview->Digits().isEmpty(), !c.valid);
      // Drawn before the question, so that NarrowPixels() answers for this line. It must be above
      // zero exactly when the line is valid.
      preview->View()->grab();
      QCOMPARE(preview->View()->NarrowPixels() > 0, c.valid);
    }
  }

  // Covers the singular, the plural with dots between the thousands, and a search that found
  // nothing, whose text must replace the count of 1234567 set just before it.
  void countsInvalidLines() {
    TBarcodePreview preview;
    QCOMPARE(preview.InvalidCountText(),
             QStringLiteral("Nenhuma linha inválida na lista."));
    preview.SetInvalidCount(1);
    QCOMPARE(preview.InvalidCountText(),
             QStringLiteral("1 linha inválida na lista."));
    preview.SetInvalidCount(1234567);
    QCOMPARE(preview.InvalidCountText(),
             QStringLiteral("1.234.567 linhas inválidas na lista."));
    preview.ShowNoInvalidLine();
    QCOMPARE(preview.InvalidCountText(),
             QStringLiteral("Nenhuma linha inválida encontrada na lista."));
  }

  void remembersItsPlaceAndSize() {
    QRect where;
    {
      const auto preview = Shown();
      QVERIFY(preview);
      // The geometry is read back instead of comparing with this rectangle, as the window system
      // may adjust what was asked for.
      preview->setGeometry(QRect(140, 120, 700, 380));
      where = preview->geometry();
      // Hidden and then destroyed at the end of the block, so the second window can know the place
      // only from what the first one saved.
      preview->hide();
    }
    const auto again = Shown();
    QVERIFY(again);
    QCOMPARE(again->geometry(), where);
  }

  // Each format at a different style, sized in millimetres and read back.
  // SVG and PDF are the core writer's: the page is the symbol's size
  // rounded up to 0.01 mm, the digits are outlines, the ink is gray 0.
  void exportsFilesThatScan() {
    const QString line = QStringLiteral("00000012345683");
    LabelStyle box;
    box.wideRatio = 2.25;
    box.moduleMm = 0.33;
    box.bearer = Bearer::kBox;
    LabelStyle plain;
    plain.wideRatio = 3;
    plain.bearer = Bearer::kNone;
    plain.digits = false;
    // `answer` is the name given to the dialog and `file` the one expected on disk. They differ
    // only in the last case, where the ending is added; the capitals of b.SVG must be kept.
    const struct {
      LabelStyle style;
      QString answer;
      QString file;
    } cases[] = {
        {LabelStyle(), "a.svg", "a.svg"},
        {box, "b.SVG", "b.SVG"},
        {plain, "c.pdf", "c.pdf"},
        {box, "d.pdf", "d.pdf"},
        {box, "e.png", "e.png"},
        {plain, "f", "f.svg"},  // no type chosen: SVG
    };
    const auto preview = Shown();
    QVERIFY(preview);
    preview->ShowLine(line, 1);
    for (const auto& c : cases) {
      // The window stays the same throughout, so the offered name must go back to the digits with
      // .svg even after a PDF or PNG was saved.
      const QString proposed =
          Export(*preview, ExportChoice{c.style, Path(c.answer)});
      QCOMPARE(proposed, line + QStringLiteral(".svg"));
      QCOMPARE(preview->Style(), c.style);
      QFile file(Path(c.file));
      QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(c.file));
      const QByteArray bytes = file.readAll();
      const vantrel::SymbolLayout mm(c.style);
      // Vector pages are compared with the rounded width, while the PNG further down is held to
      // the width its own pixel plan gives.
      const double pageWidth = vantrel::RoundUpToHundredth(mm.Width());
      // Lower case, so that b.SVG is read back as an SVG too.
      const QString format = QFileInfo(c.file).suffix().toLower();
      QImage image;
      if (format == QLatin1String("svg")) {
        const QRegularExpressionMatch width =
            QRegularExpression(QStringLiteral("width=\"([0-9.]+)mm\""))
                .match(QString::fromUtf8(bytes));
        QVERIFY(width.hasMatch());
        QCOMPARE(width.captured(1).toDouble(), pageWidth);
        QVERIFY(!bytes.contains("<text"));
        QVERIFY(!bytes.contains("font"));
#ifdef VANTREL_HAVE_QT_SVG
        QSvgRenderer svg(bytes);
        QVERIFY(svg.isValid());
        // Ten pixels a millimetre: a third of a millimetre is not whole
        // pixels, as at a real printer.
        image = QImage(QSize(static_cast<int>(mm.Width() * 10),
                             static_cast<int>(mm.Height() * 10)),
                       QImage::Format_RGB32);
        image.fill(Qt::white);
        // Destroyed at the end of this branch, so painting is finished before the readers get the
        // image.
        QPainter painter(&image);
        svg.render(&painter);
#else
        // Without Qt SVG only the scan is left out; the page width and the outlines have been
        // checked by now.
        continue;
#endif
      } else if (format == QLatin1String("pdf")) {
        QVERIFY(bytes.startsWith("%PDF"));
        // `rg` is PDF's operator for an RGB fill. Neither it nor an RGB colour space may appear,
        // as the ink has to stay in gray.
        QVERIFY(!bytes.contains(" rg") && !bytes.contains("RGB"));
        const QRegularExpressionMatch media =
            QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) "))
                .match(QString::fromLatin1(bytes));
        QVERIFY(media.hasMatch());
        // PDF measures in points, 72 to the inch of 25.4 mm, so dividing by 72 / 25.4 gives
        // millimetres: 283.46 points are 100 mm.
        QVERIFY(std::abs(media.captured(1).toDouble() / (72 / 25.4) -
                         pageWidth) < 0.001);
#ifdef VANTREL_PDFTOPPM
        // 254 dots per inch are ten pixels a millimetre, hence pageWidth * 10 below. With -gray
        // and -singlefile the output is named pdf.pgm, without a page number.
        QProcess::execute(
            QStringLiteral(VANTREL_PDFTOPPM),
            {"-r", "254", "-gray", "-singlefile", Path(c.file), Path("pdf")});
        image.load(Path("pdf.pgm"));
        QVERIFY(!image.isNull());
        // One pixel is allowed for the way the page edge is rounded.
        QVERIFY(std::abs(image.width() - pageWidth * 10) <= 1);
#else
        qWarning("pdftoppm was not found: the PDF is not read back");
        continue;
#endif
      } else {
        QVERIFY(image.loadFromData(bytes, "PNG"));
        const PngPlan plan = PlanPng(c.style);
        QCOMPARE(image.size(), plan.pixels);
        // PNG stores its resolution as whole pixels per metre, so the width worked out from it can
        // be slightly off the plan; hence the tolerance.
        const double pixelsPerMm = image.dotsPerMeterX() / 1000.0;
        QVERIFY(std::abs(image.width() / pixelsPerMm - plan.widthMm) < 0.01);
      }
      if (kHaveReaders) {
        QCOMPARE(ReadBoth(image), line);
      }
    }
    // The last style is the next window's.
    QCOMPARE(TBarcodePreview().Style(), plain);
  }

  // Whole pixels hold 2.5 at an even number of pixels, 2.25 at a multiple
  // of four; 2.33 never: the dialog says what the file will get.
  void pngSaysWhatWholePixelsGive() {
    // The wide bar is the narrow one times the ratio, in whole pixels: 12 * 2.5 = 30 and 8 * 2.25
    // = 18 come out even, but 8 * 2.33 = 18.64 becomes 19. That makes the real ratio 19 / 8 =
    // 2.375, the 2,38 in the note.
    const struct {
      double module;
      double ratio;
      int narrow;
      int wide;
      bool exact;
    } cases[] = {
        {0.5, 2.5, 12, 30, true},
        {0.25, 2.25, 8, 18, true},  // 6 px would make the wide bar 13.5
        {0.33, 2.33, 8, 19, false},
    };
    for (const auto& c : cases) {
      LabelStyle style;
      style.moduleMm = c.module;
      style.wideRatio = c.ratio;
      const PngPlan plan = PlanPng(style);
      QCOMPARE(plan.narrowPx, c.narrow);
      QCOMPARE(plan.widePx, c.wide);
      QCOMPARE(plan.Exact(c.ratio), c.exact);
      TExportDialog dialog(style);
      const QString note = dialog.PngText();
      QVERIFY2(note.contains(QStringLiteral("módulo estreito de %1 px e largo "
                                            "de %2 px")
                                 .arg(c.narrow)
                                 .arg(c.wide)),
               qPrintable(note));
      QCOMPARE(note.contains(QStringLiteral("medidas exatas.")), c.exact);
      // Only an inexact plan has to name the ratio the file really gets beside the one asked for,
      // and the width.
      if (!c.exact) {
        QVERIFY2(note.contains(QStringLiteral("razão 2,38 em vez de 2,33")),
                 qPrintable(note));
        QVERIFY2(note.contains(QStringLiteral("largura ")), qPrintable(note));
      }
    }
  }

  // At its smallest the window keeps a symbol of three pixels a module and
  // every text whole.
  void smallestWindowHoldsAReadableSymbol() {
    const auto preview = Shown();
    QVERIFY(preview);
    // The invalid line goes first, so the window has had to make room for its longer message
    // before the line whose symbol is measured takes its place.
    preview->ShowLine(QStringLiteral("0000001234568"), 3);  // the long text
    preview->ShowLine(QStringLiteral("00000012345683"), 1);
    // Far below the minimum on purpose: Qt holds the window at minimumSize(), and that is the size
    // under test.
    preview->resize(1, 1);
    // The window system may carry out the resize later, so this waits for it instead of checking
    // once.
    QTRY_VERIFY(preview->width() <= preview->minimumWidth() + 1);
    QCOMPARE(preview->size(), preview->minimumSize());
    QVERIFY(preview->minimumWidth() >= 420);
    preview->View()->grab();
    QVERIFY(preview->View()->NarrowPixels() >= TBarcodeView::kMinNarrowPixels);
    // A label that wraps needs more height as it gets narrower. heightForWidth() tells how much at
    // the present width, and anything less would cut off its last line.
    for (QLabel* label : preview->findChildren<QLabel*>()) {
      if (label->wordWrap()) {
        QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(label->text()));
      }
    }
    if (kHaveReaders) {
      QCOMPARE(ReadBoth(preview->View()->grab().toImage()),
               QStringLiteral("00000012345683"));
    }
  }

  // One failure comes from the disk, a folder that does not exist, and one from the style, a ratio
  // of 3.5 above the limit of 3. The second also shows that a style whose export failed is not
  // taken over by the window: Style() must still be the default.
  void exportFailuresGoToTheErrorBoxAndWriteNothing() {
    const auto preview = Shown();
    QVERIFY(preview);
    preview->ShowLine(QStringLiteral("00000012345683"), 1);
    LabelStyle tooWide;
    tooWide.wideRatio = 3.5;
    const struct {
      ExportChoice choice;
      QString message;
    } cases[] = {
        {{LabelStyle(), Path("falta/x.svg")},
         QString::fromStdString(vantrel::test::CannotCreateText(
             Path("falta/x.svg").toStdString(),
             vantrel::test::CreateFailure::kNoSuchFolder))},
        {{tooWide, Path("x.svg")},
         "A razão largo:estreito (3,5) está fora do intervalo de 2,25 a 3."},
    };
    for (const auto& c : cases) {
      BoxSeen box;
      // Set up before the export, because the message box opens inside it and waits for a button.
      // `box` is new for each case, so the text of an earlier one cannot satisfy the comparison.
      AnswerNextQtBox(&box, QMessageBox::Ok);
      Export(*preview, c.choice);
      QCOMPARE(box.title + ": " + box.text,
               QStringLiteral("Vantrel: ") + c.message);
      QVERIFY(!QFile::exists(c.choice.fileName));
      QCOMPARE(preview->Style(), LabelStyle());
    }
  }

  void cancelledOrInvalidExportWritesNothing() {
    const auto preview = Shown();
    QVERIFY(preview);
    preview->ShowLine(QStringLiteral("00000012345683"), 1);
    Export(*preview, std::nullopt);
    // Lists the whole folder instead of looking for one name, so a file left under any other name
    // in it is noticed too.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());

    // The last digit should be 3, so this line has no barcode to export.
    preview->ShowLine(QStringLiteral("00000012345687"), 1);
    bool asked = false;
    TExportDialog::SetNextAnswer([&](const ExportChoice& offered) {
      asked = true;
      return std::optional<ExportChoice>(offered);
    });
    // Called directly, since a click on a disabled button would do nothing and prove nothing.
    // `asked` stays false only if Export() returns before it reaches the dialog.
    preview->Export();  // the button is off, and so is the action
    // Cleared because the answer, which may still be waiting, refers to the local `asked`.
    TExportDialog::SetNextAnswer(nullptr);
    QVERIFY(!asked);
  }
};

// The tests create widgets, so they need the full QApplication that this main sets up.
QTEST_MAIN(PreviewTest)
#include "barcode_preview_test.moc"
