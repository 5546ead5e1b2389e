// SPDX-License-Identifier: GPL-3.0-or-later
// "Visualizar...": the job's pages as the PDF has them (copies, the
// skipped places, the invalid lines left out), any page of a job of a
// million labels without the pages before it, and the dialog's button
// that opens it, or refuses as OK would.
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <string>

#include "core/labels/paper_choice.h"
#include "core/sequence/sequence.h"
#include "gui/barcode/decimal_field.h"
#include "gui/labels/label_export_dialog.h"
#include "gui/labels/label_preview.h"
#include "gui/labels/label_printer.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/label_settings_fixture.h"

namespace {

std::string ListOf(std::int32_t first, std::int32_t count) {
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 16);
  for (std::int32_t v = first; v < first + count; ++v) {
    text += vantrel::SequenceLine(v);
    text += "\r\n";
  }
  return text;
}

vantrel::LabelStyle Narrow() {
  vantrel::LabelStyle style;
  style.moduleMm = 0.33;
  return style;
}

vantrel::PaperChoice Sheet() { return *vantrel::SheetFromId("a4:3x10"); }

vantrel::PlacementOptions TwoFromTheSixth() {
  vantrel::PlacementOptions options;
  options.copies = 2;
  options.skip = 5;
  return options;
}

// The smallest rectangle holding every dark pixel.
QRect DarkBounds(const QImage& image) {
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  QRect bounds;
  for (int y = 0; y < gray.height(); ++y) {
    const uchar* row = gray.constScanLine(y);
    for (int x = 0; x < gray.width(); ++x) {
      if (row[x] < 128) {
        bounds |= QRect(x, y, 1, 1);
      }
    }
  }
  return bounds;
}

}  // namespace

class LabelPreviewTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
  void cleanup() { TMessageBox::SetNextAnswer(nullptr); }

  // 13 numbers twice from the sixth place, a bad line among them left out
  // as the job leaves it out: 25 labels on page 1, line 12's copy alone on
  // page 2, each painted in its cell and nowhere else.
  void showsThePagesOfTheJob() {
    std::string text = ListOf(100, 6) + "123\r\n" + ListOf(106, 7);
    TLabelPreview preview(text, vantrel::test::GoodSettings(Narrow(), Sheet(),
                                                            TwoFromTheSixth()));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.PageCount(), 2u);
    QCOMPARE(preview.ShownPage(), 0u);
    QCOMPARE(
        preview.findChild<QSpinBox*>(QStringLiteral("pageNumber"))->maximum(),
        2);
    QCOMPARE(preview.PageText(),
             QStringLiteral("de 2 · 25 etiquetas nesta página · 26 etiquetas "
                            "em 2 páginas"));
    const auto first = preview.ShownLabels();
    QCOMPARE(first.size(), std::size_t{25});
    for (std::size_t n = 0; n < first.size(); ++n) {
      QCOMPARE(first[n].index, static_cast<int>(5 + n));
      QCOMPARE(std::string(first[n].digits),
               vantrel::SequenceLine(100 + static_cast<std::int32_t>(n / 2)));
    }

    // What is painted, at the page's real size: the sixth cell has bars,
    // the first five none.
    auto* zoom = preview.findChild<QComboBox*>(QStringLiteral("zoom"));
    zoom->setCurrentIndex(zoom->findData(100));
    const vantrel::LabelLayout layout = vantrel::A4Sheet(3, 10);
    const QImage page = preview.findChild<QWidget*>(QStringLiteral("page"))
                            ->grab()
                            .toImage()
                            .convertToFormat(QImage::Format_Grayscale8);
    const double k = page.width() / layout.pageWidthMm;
    const auto darkIn = [&](int index) {
      const vantrel::MmRect cell = layout.Label(index);
      int dark = 0;
      for (int y = qCeil(cell.y * k); y < qFloor((cell.y + cell.height) * k);
           ++y) {
        for (int x = qCeil(cell.x * k); x < qFloor((cell.x + cell.width) * k);
             ++x) {
          dark += page.pixelColor(x, y).lightness() < 160 ? 1 : 0;
        }
      }
      return dark;
    };
    for (int skipped = 0; skipped < 5; ++skipped) {
      QCOMPARE(darkIn(skipped), 0);
    }
    QVERIFY(darkIn(5) > 0);
    QVERIFY(darkIn(29) > 0);

    preview.findChild<QSpinBox*>(QStringLiteral("pageNumber"))->setValue(2);
    QCOMPARE(preview.ShownPage(), 1u);
    QCOMPARE(preview.ShownLabels().size(), std::size_t{1});
    QCOMPARE(preview.ShownLabels()[0].index, 0);
    QCOMPARE(std::string(preview.ShownLabels()[0].digits),
             vantrel::SequenceLine(112));

    // Zoom: 100 % is the page's real size on the screen, twice that at
    // 200 %; the whole page fits the window.
    zoom->setCurrentIndex(zoom->findData(100));
    const double real = preview.PixelsPerMm();
    QCOMPARE(real, preview.logicalDpiX() / 25.4);
    zoom->setCurrentIndex(zoom->findData(200));
    QCOMPARE(preview.PixelsPerMm(), 2 * real);
    zoom->setCurrentIndex(zoom->findData(0));
    QVERIFY(preview.PixelsPerMm() * 297 <=
            preview.findChild<QWidget*>(QStringLiteral("pages"))->height());
    preview.close();
    QVERIFY(!preview.isVisible());
  }

  // A tall label (Dymo 11355, 19 x 51 mm) takes its symbol turned: the
  // painter that draws the preview's and the printer's pages puts the bars
  // in the box the settings give, taller than wide, and they read back as
  // the line once turned back; the preview shows it so.
  void paintsATallLabelsSymbolTurned() {
    vantrel::LabelStyle style = Narrow();
    style.barHeightMm = 10;
    const vantrel::LabelSettings settings =
        vantrel::test::GoodSettings(style, *vantrel::SheetFromId("Dymo 11355"));
    QVERIFY(settings.Turned());
    const std::string line = vantrel::SequenceLine(4711);
    constexpr double k = 12;  // pixels a millimetre
    const vantrel::LabelLayout& layout = settings.Layout();
    QImage image(qRound(layout.pageWidthMm * k),
                 qRound(layout.pageHeightMm * k), QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.scale(k, k);
      PaintLabelAt(painter, settings, 0, line);
    }
    const QRect dark = DarkBounds(image);
    const vantrel::MmRect box = settings.SymbolAt(0).box;
    QVERIFY2(std::abs(dark.left() - box.x * k) <= 2 &&
                 std::abs(dark.top() - box.y * k) <= 2 &&
                 std::abs(dark.width() - box.width * k) <= 3 &&
                 std::abs(dark.height() - box.height * k) <= 3,
             qPrintable(QStringLiteral("%1,%2 %3 x %4 px")
                            .arg(dark.left())
                            .arg(dark.top())
                            .arg(dark.width())
                            .arg(dark.height())));
    if (kHaveReaders) {
      QCOMPARE(ReadBoth(image.transformed(QTransform().rotate(-90))),
               QString::fromStdString(line));
    }

    const std::string list = line + "\r\n";  // the preview keeps a view
    TLabelPreview preview(list, settings);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QRect shown = DarkBounds(
        preview.findChild<QWidget*>(QStringLiteral("page"))->grab().toImage());
    QVERIFY(shown.height() > 2 * shown.width());
  }

  // A million labels: any page is found without making the ones before
  // it, the last one with its last ten labels.
  void anyPageOfAMillionLabels() {
    const std::string text = ListOf(0, 1000000);
    TLabelPreview preview(text, vantrel::test::GoodSettings(Narrow(), Sheet()));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.PageCount(), 33334u);
    auto* number = preview.findChild<QSpinBox*>(QStringLiteral("pageNumber"));
    QCOMPARE(number->maximum(), 33334);
    number->setValue(33334);
    QCOMPARE(preview.ShownLabels().size(), std::size_t{10});
    QCOMPARE(std::string(preview.ShownLabels()[0].digits),
             vantrel::SequenceLine(999990));
    number->setValue(1000);  // back, then on
    QCOMPARE(std::string(preview.ShownLabels()[0].digits),
             vantrel::SequenceLine(999 * 30));
    number->setValue(1001);
    QCOMPARE(std::string(preview.ShownLabels()[29].digits),
             vantrel::SequenceLine(1001 * 30 - 1));
    preview.close();
  }

  // The keys of a dialog that stays open: Enter in "Página" shows that
  // page (the dialog's default button would close it), Escape closes.
  void enterGoesToThePageEscapeCloses() {
    const std::string text = ListOf(0, 100);
    TLabelPreview preview(text, vantrel::test::GoodSettings(Narrow(), Sheet()));
    preview.show();
    QVERIFY(QTest::qWaitForWindowActive(&preview));
    auto* number = preview.findChild<QSpinBox*>(QStringLiteral("pageNumber"));
    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("3"));
    QTest::keyClick(number, Qt::Key_Return);
    QVERIFY(preview.isVisible());
    QCOMPARE(preview.ShownPage(), 2u);
    QCOMPARE(std::string(preview.ShownLabels()[0].digits),
             vantrel::SequenceLine(60));
    QTest::keyClick(number, Qt::Key_Enter);  // the keypad's
    QVERIFY(preview.isVisible());

    QTest::keyClick(number, Qt::Key_Escape);
    QVERIFY(!preview.isVisible());
    QCOMPARE(preview.result(), int{QDialog::Rejected});
  }

  // From the dialog: "Visualizar..." opens the pages of the job as set,
  // with the selection's lines when those are chosen; settings OK would
  // refuse are refused the same way, and nothing opens.
  void opensFromTheDialog() {
    const std::string whole = ListOf(0, 100);
    const std::string_view selected = std::string_view(whole).substr(0, 16 * 7);
    LabelProposal proposal;
    proposal.paper = Sheet();
    proposal.placement = TwoFromTheSixth();
    TLabelExportDialog dialog(proposal, LabelPurpose::kExport,
                              {100, 7, whole, selected});
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("preview"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("&Visualizar..."));

    // The default module does not fit a 3-column sheet.
    BoxSeen box;
    AnswerNextBox(&box);
    button->click();
    QCOMPARE(box.text,
             QStringLiteral("O código (72,25 mm) não cabe na etiqueta (70 "
                            "mm); cabe com o módulo estreito de até 0,48 "
                            "mm."));

    dialog.findChild<TDecimalField*>(QStringLiteral("module"))
        ->setText(QStringLiteral("0,33"));
    std::uint64_t pages = 0;
    QString text;
    QTimer::singleShot(0, [&] {
      auto* preview =
          qobject_cast<TLabelPreview*>(QApplication::activeModalWidget());
      if (preview) {
        pages = preview->PageCount();
        text = preview->PageText();
        preview->reject();
      }
    });
    button->click();
    QCOMPARE(pages, 1u);  // 7 lines twice from the sixth place: 19 places
    QCOMPARE(text, QStringLiteral("de 1 · 14 etiquetas nesta página · 14 "
                                  "etiquetas em 1 página"));
    QVERIFY(!QApplication::activeModalWidget());
  }
};

QTEST_MAIN(LabelPreviewTest)
#include "label_preview_test.moc"
