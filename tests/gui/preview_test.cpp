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
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "application.h"
#include "barcode_preview.h"
#include "barcode_settings.h"
#include "export_dialog.h"
#include "gui_test_support.h"
#include "itf.h"
#include "sequence.h"

namespace {

void StoreStyle(const BarcodeStyle& style) {
  namespace keys = barcode_settings;
  QSettings settings;
  settings.setValue(keys::kNarrowMm, style.narrowMm);
  settings.setValue(keys::kRatio, style.ratio);
  settings.setValue(keys::kHeightMm, style.heightMm);
  settings.setValue(keys::kBearer, static_cast<int>(style.bearer));
  settings.setValue(keys::kText, style.text);
}

// Dark and light runs across one row, from the first dark pixel to the
// last, with the light margins before and after.
struct Row {
  int before = 0;
  int after = 0;
  QList<int> runs;
};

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
    if (x == first || dark != (p[x - 1] < 128)) {
      row.runs.append(0);
    }
    ++row.runs.last();
  }
  return row;
}

}  // namespace

class PreviewTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QTemporaryDir settingsDir_;

  QString Path(const QString& name) const { return dir_->filePath(name); }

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
    TExportDialog::SetNextAnswer([&](const ExportChoice& offered) {
      proposed = offered.fileName;
      return choice;
    });
    QTest::mouseClick(preview.ExportButton(), Qt::LeftButton);
    TExportDialog::SetNextAnswer(nullptr);
    return proposed;
  }

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
  }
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
    QCOMPARE(preview.Style(), BarcodeStyle());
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
    BarcodeStyle box;
    box.ratio = 2.25;
    box.bearer = BearerStyle::kBox;
    BarcodeStyle plain;
    plain.ratio = 3;
    plain.bearer = BearerStyle::kNone;
    plain.text = false;
    std::mt19937 random(20240613);
    std::uniform_int_distribution<std::int32_t> value(vantrel::kMinValue,
                                                      vantrel::kMaxValue);
    for (const BarcodeStyle& style : {BarcodeStyle(), box, plain}) {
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
      const int k = preview->View()->NarrowPixels();
      QVERIFY2(k >= 1, qPrintable(QString::number(size.width())));
      const BarcodeLayout layout = BarcodeLayoutPixels(preview->Style(), k);
      const int y = static_cast<int>((gray.height() - layout.Height()) / 2 +
                                     layout.bearer + layout.bars / 2);
      const Row row = RowAt(gray, y);
      QList<int> expected;
      for (const double width : vantrel::ItfWidths(line.toStdString(), 2.5)) {
        expected.append(width == 1.0 ? k
                                     : static_cast<int>(std::lround(2.5 * k)));
      }
      QCOMPARE(row.runs, expected);
      QVERIFY(row.before >= 10 * k);
      QVERIFY(row.after >= 10 * k);
    }
  }

  void saysWhyALineHasNoBarcode() {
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
    const auto preview = Shown();
    QVERIFY(preview);
    for (const auto& c : cases) {
      preview->ShowLine(c.line, 7);
      QCOMPARE(preview->Message(), c.message);
      QCOMPARE(preview->ExportButton()->isEnabled(), c.valid);
      QCOMPARE(preview->Digits().isEmpty(), !c.valid);
      preview->View()->grab();
      QCOMPARE(preview->View()->NarrowPixels() > 0, c.valid);
    }
  }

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
      preview->setGeometry(QRect(140, 120, 700, 380));
      where = preview->geometry();
      preview->hide();
    }
    const auto again = Shown();
    QVERIFY(again);
    QCOMPARE(again->geometry(), where);
  }

  // Each format at a different style, sized in millimetres and read back.
  void exportsFilesThatScan() {
    const QString line = QStringLiteral("00000012345683");
    BarcodeStyle box;
    box.ratio = 2.25;
    box.narrowMm = 0.33;
    box.bearer = BearerStyle::kBox;
    BarcodeStyle plain;
    plain.ratio = 3;
    plain.bearer = BearerStyle::kNone;
    plain.text = false;
    const struct {
      BarcodeStyle style;
      QString answer;
      QString file;
    } cases[] = {
        {BarcodeStyle(), "a.svg", "a.svg"},
        {box, "b.SVG", "b.SVG"},
        {plain, "c.pdf", "c.pdf"},
        {box, "d.png", "d.png"},
        {plain, "e", "e.svg"},  // no type chosen: SVG
    };
    const auto preview = Shown();
    QVERIFY(preview);
    preview->ShowLine(line, 1);
    for (const auto& c : cases) {
      const QString proposed =
          Export(*preview, ExportChoice{c.style, Path(c.answer)});
      QCOMPARE(proposed, line + QStringLiteral(".svg"));
      QCOMPARE(preview->Style(), c.style);
      QFile file(Path(c.file));
      QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(c.file));
      const QByteArray bytes = file.readAll();
      const BarcodeLayout mm = BarcodeLayoutMm(c.style, 1);
      const QString format = QFileInfo(c.file).suffix().toLower();
      QImage image;
      if (format == QLatin1String("svg")) {
        const QRegularExpressionMatch width =
            QRegularExpression(QStringLiteral("width=\"([0-9.]+)mm\""))
                .match(QString::fromUtf8(bytes));
        QVERIFY(width.hasMatch());
        QVERIFY(std::abs(width.captured(1).toDouble() - mm.Width()) < 0.02);
        QSvgRenderer svg(bytes);
        QVERIFY(svg.isValid());
        // Ten pixels a millimetre: a third of a millimetre is not whole
        // pixels, as at a real printer.
        image = QImage(QSize(static_cast<int>(mm.Width() * 10),
                             static_cast<int>(mm.Height() * 10)),
                       QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        svg.render(&painter);
      } else if (format == QLatin1String("pdf")) {
        QVERIFY(bytes.startsWith("%PDF"));
#ifdef VANTREL_PDFTOPPM
        QProcess::execute(
            QStringLiteral(VANTREL_PDFTOPPM),
            {"-r", "254", "-gray", "-singlefile", Path(c.file), Path("pdf")});
        image.load(Path("pdf.pgm"));
        QVERIFY(!image.isNull());
        QVERIFY(std::abs(image.width() - mm.Width() * 10) <= 2);
#else
        qWarning("pdftoppm was not found: the PDF is not read back");
        continue;
#endif
      } else {
        QVERIFY(image.loadFromData(bytes, "PNG"));
        const double pixelsPerMm = image.dotsPerMeterX() / 1000.0;
        QVERIFY(std::abs(image.width() / pixelsPerMm - mm.Width()) < 0.05);
      }
      if (kHaveReaders) {
        QCOMPARE(ReadBoth(image), line);
      }
    }
    // The last style is the next window's.
    QCOMPARE(TBarcodePreview().Style(), plain);
  }

  void exportFailuresGoToTheErrorBoxAndWriteNothing() {
    const auto preview = Shown();
    QVERIFY(preview);
    preview->ShowLine(QStringLiteral("00000012345683"), 1);
    BarcodeStyle tooWide;
    tooWide.ratio = 3.5;
    const struct {
      ExportChoice choice;
      QString message;
    } cases[] = {
        {{BarcodeStyle(), Path("falta/x.svg")},
         "Cannot create file \"" + Path("falta/x.svg") +
             "\". No such file or directory."},
        {{tooWide, Path("x.svg")},
         "Configuração de exportação fora dos limites: módulo de 0,25 a 2 "
         "mm, razão de 2,25 a 3, altura de 5 a 100 mm."},
    };
    for (const auto& c : cases) {
      BoxSeen box;
      AnswerNextQtBox(&box, QMessageBox::Ok);
      Export(*preview, c.choice);
      QCOMPARE(box.title + ": " + box.text,
               QStringLiteral("Vantrel: ") + c.message);
      QVERIFY(!QFile::exists(c.choice.fileName));
      QCOMPARE(preview->Style(), BarcodeStyle());
    }
  }

  void cancelledOrInvalidExportWritesNothing() {
    const auto preview = Shown();
    QVERIFY(preview);
    preview->ShowLine(QStringLiteral("00000012345683"), 1);
    Export(*preview, std::nullopt);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());

    preview->ShowLine(QStringLiteral("00000012345687"), 1);
    bool asked = false;
    TExportDialog::SetNextAnswer([&](const ExportChoice& offered) {
      asked = true;
      return std::optional<ExportChoice>(offered);
    });
    preview->Export();  // the button is off, and so is the action
    TExportDialog::SetNextAnswer(nullptr);
    QVERIFY(!asked);
  }
};

QTEST_MAIN(PreviewTest)
#include "preview_test.moc"
