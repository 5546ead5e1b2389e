// SPDX-License-Identifier: GPL-3.0-or-later
// "Exportar lista..." and "Imprimir..." from the window: the list's labels
// read back from the PDF (pages, geometry, readers), the invalid lines
// skipped or the export stopped, a cancel that leaves nothing, the same bars
// as vantrel-seq and the preview, and a printer's pages drawn to the same
// millimetres.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/label_symbol.h"
#include "core/labels/sheet_marks.h"
#include "core/sequence/line_check.h"
#include "core/sequence/sequence.h"
#include "gui/barcode/barcode_settings.h"
#include "gui/barcode/barcode_symbol.h"
#include "gui/labels/job_report.h"
#include "gui/labels/label_export_dialog.h"
#ifdef VANTREL_HAVE_CUPS
#include "gui/labels/cups_job.h"
#endif
#include "gui/labels/label_preview.h"
#include "gui/labels/label_printer.h"
#include "gui/modal/progress.h"
#include "gui/window/main.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/label_settings_fixture.h"
#ifdef VANTREL_HAVE_CUPS
#include "tests/support/cups_server.h"
#endif
#include "tests/support/pdf_reading.h"

namespace {

using vantrel::LabelStyle;

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string Line(std::int32_t value) { return vantrel::SequenceLine(value); }

// The list text of lines, CR LF after each.
QByteArray ListOf(const QStringList& lines) {
  QByteArray text;
  for (const QString& line : lines) {
    text += line.toLatin1() + "\r\n";
  }
  return text;
}

QStringList Range(std::int32_t first, std::int32_t count) {
  QStringList lines;
  for (std::int32_t v = first; v < first + count; ++v) {
    lines << QString::fromStdString(Line(v));
  }
  return lines;
}

LabelStyle SmallStyle() {
  LabelStyle style;
  style.moduleMm = 0.33;
  style.wideRatio = 2.25;
  style.barHeightMm = 12;
  style.bearer = vantrel::Bearer::kBox;
  return style;
}

// The page rasterised in gray at dpi, or a null image without pdftoppm.
QImage Rasterise(const QString& pdf, int page, int dpi, const QString& work) {
#ifdef VANTREL_PDFTOPPM
  const QString out = work + QStringLiteral("/page");
  QProcess::execute(
      QStringLiteral(VANTREL_PDFTOPPM),
      {"-r", QString::number(dpi), "-gray", "-singlefile", "-f",
       QString::number(page), "-l", QString::number(page), pdf, out});
  QImage image(out + QStringLiteral(".pgm"));
  QFile::remove(out + QStringLiteral(".pgm"));
  return image;
#else
  Q_UNUSED(pdf);
  Q_UNUSED(page);
  Q_UNUSED(dpi);
  Q_UNUSED(work);
  return {};
#endif
}

QImage Crop(const QImage& page, const vantrel::MmRect& mm, int dpi) {
  const double k = dpi / 25.4;
  return page.copy(
      QRectF(mm.x * k, mm.y * k, mm.width * k, mm.height * k).toAlignedRect());
}

// Dark runs across the row through the middle of a label's bars, in pixels.
QList<int> BarRuns(const QImage& gray, int y) {
  QList<int> runs;
  const uchar* p = gray.constScanLine(y);
  bool dark = false;
  for (int x = 0; x < gray.width(); ++x) {
    const bool d = p[x] < 128;
    if (d && !dark) {
      runs.append(0);
    }
    if (d) {
      ++runs.last();
    }
    dark = d;
  }
  return runs;
}

}  // namespace

#ifdef VANTREL_HAVE_CUPS
// The tests' own CUPS scheduler with its cups-pdf queue
// (tests/support/cups_server.h), in Qt's words; empty problem when it runs.
class PrivateCups {
 public:
  QString queue;
  QString problem;

  // Before anything asks CUPS for its server: the window prints in this
  // process, to the server CUPS_SERVER names.
  void Start() {
    server_ = std::make_unique<vantrel::test::CupsServer>();
    queue = QString::fromStdString(server_->Queue());
    problem = QString::fromStdString(server_->Problem());
    if (problem.isEmpty()) {
      const std::string server = server_->Environment();
      qputenv("CUPS_SERVER",
              QByteArray::fromStdString(server.substr(server.find('=') + 1)));
    }
  }

  // The file cups-pdf writes for a job sent at or after `since`. Its
  // names repeat from one run of the tests to the next (each scheduler
  // counts its jobs from 1), so a file left by an earlier run that stopped
  // halfway is told apart by its time, not by its name.
  QString WaitForFile(const QDateTime& since) const {
    const auto then =
        std::filesystem::file_time_type::clock::now() -
        std::chrono::milliseconds(since.msecsTo(QDateTime::currentDateTime()));
    return QString::fromStdString(server_->WaitForFile(then, "").string());
  }

 private:
  std::unique_ptr<vantrel::test::CupsServer> server_;
};
#endif

class ListLabelsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir settingsDir_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<TForm1> form_;

#ifdef VANTREL_HAVE_CUPS
  PrivateCups cups_;
#endif

  QString Path(const QString& name) const { return dir_->filePath(name); }

  void SetList(const QByteArray& text) {
    form_->Memo1->SetBytes(std::string_view(
        text.constData(), static_cast<std::size_t>(text.size())));
  }

  // The next dialog answered with job.
  static void Answer(const LabelJob& job) {
    TLabelExportDialog::SetNextAnswer(
        [job](const LabelProposal&, LabelPurpose) {
          return std::optional<LabelJob>(job);
        });
  }

  // The job as the dialog hands it out: settings only good ones make.
  static LabelJob Job(const LabelStyle& style, vantrel::PaperChoice paper,
                      const QString& file = {}) {
    return LabelJob{vantrel::test::GoodSettings(style, paper), false, file};
  }

  // The first sheet of the window's list, A4 3 x 10.
  static vantrel::PaperChoice FirstSheet() {
    return vantrel::CustomSheet(vantrel::test::Sheet3x10());
  }

  void ExportByKey() {
    QTest::keyClick(form_->Memo1, Qt::Key_E, Qt::ControlModifier);
  }

  // The next "Imprimir..." finds the print service running and a printer
  // installed, whatever the machine running the test has (Wine has none).
  static void PrinterInstalled() {
    TPrintService::SetNextAnswer([] { return true; });
    TInstalledPrinters::SetNextAnswer(
        [] { return QStringList{QStringLiteral("Etiquetas")}; });
  }

  // The next print goes to a PDF file, a printer being installed; choose
  // sets up the rest of what the user picks in the print dialog.
  static void PrintTo(const QString& file,
                      const std::function<void(QPrinter&)>& choose = {}) {
    PrinterInstalled();
    TLabelPrinter::SetNextAnswer([file, choose](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(file);
      if (choose) {
        choose(printer);
      }
      return true;
    });
  }

  // Acts on the next modal window of type T once it is up (polled: boxes
  // before it come and go).
  template <typename T>
  static void WhenModal(const std::function<void(T&)>& act, int tries = 500) {
    QTimer::singleShot(10, [act, tries] {
      if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
        act(*modal);
      } else if (tries > 0) {
        WhenModal<T>(act, tries - 1);
      }
    });
  }

  // The window's report of the last job.
  TJobReport* Report() const {
    const QList<TJobReport*> reports = form_->findChildren<TJobReport*>();
    return reports.isEmpty() ? nullptr : reports.last();
  }

  // Closes the last job's report and gives the keys back to the window:
  // Qt's offscreen platform leaves no window active once the report is
  // gone, where a desktop activates the main window again.
  void CloseReport() {
    if (TJobReport* report = Report()) {
      report->close();
      QTRY_VERIFY(!Report());
    }
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // The pages of a PDF from any writer, as qpdf counts them.
  static int PageCountOf(const QString& pdf) {
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf});
    qpdf.waitForFinished(30000);
    return qpdf.readAllStandardOutput().trimmed().toInt();
  }

  static int PageCount(const QByteArray& pdf) {
    return static_cast<int>(
        vantrel::test::ReadPdfPages(pdf.toStdString()).size());
  }
  // Pages as Qt's PDF writer writes them.
  static int QtPageCount(const QByteArray& pdf) {
    return static_cast<int>(pdf.count("/Type /Page\n") +
                            pdf.count("/Type /Page\r") +
                            pdf.count("/Type /Page "));
  }

  // Every label of the PDF read by both readers, page by page in order.
  void ExpectLabels(const QString& pdf, const vantrel::LabelLayout& layout,
                    const QStringList& lines) {
    const auto pages = vantrel::test::ReadPdfPages(ReadFile(pdf).toStdString());
    const auto perPage = static_cast<qsizetype>(layout.LabelsPerPage());
    QCOMPARE(static_cast<qsizetype>(pages.size()),
             (lines.size() + perPage - 1) / perPage);
    for (const auto& page : pages) {
      QVERIFY(std::abs(page.widthPt / vantrel::test::kPtPerMm -
                       layout.pageWidthMm) < 0.001);
      QVERIFY(std::abs(page.heightPt / vantrel::test::kPtPerMm -
                       layout.pageHeightMm) < 0.001);
      const auto ops = vantrel::test::ScanContent(page).operators;
      for (const char* colour : {"rg", "RG", "k", "K", "sc", "scn", "cs"}) {
        QVERIFY2(ops.count(colour) == 0, colour);
      }
    }
    QVERIFY(!ReadFile(pdf).contains("RGB"));
    if (!kHaveReaders) {
      return;
    }
    constexpr int kDpi = 300;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const auto onPage = static_cast<int>(i % perPage);
      if (onPage == 0) {
        current_ = Rasterise(pdf, static_cast<int>(i / perPage) + 1, kDpi,
                             dir_->path());
        if (current_.isNull()) {
          QSKIP("pdftoppm was not found: the PDF is not read back");
        }
      }
      QCOMPARE(ReadBoth(Crop(current_, layout.Label(onPage), kDpi)), lines[i]);
    }
  }
  QImage current_;

 private slots:
  void initTestCase() {
    QVERIFY(settingsDir_.isValid());
    SetUpTestApplication(settingsDir_.path());
    // An A4 page at 600 dpi is larger than Qt reads by default.
    QImageReader::setAllocationLimit(512);
#ifdef VANTREL_HAVE_CUPS
    // Before anything asks CUPS for its server.
    cups_.Start();
#endif
  }
  void init() {
    QSettings().clear();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    form_ = std::make_unique<TForm1>();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // The last test's job report went with its window, and the keys go to
    // the window that is active.
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  void cleanup() {
    TLabelExportDialog::SetNextAnswer(nullptr);
    TLabelPrinter::SetNextAnswer(nullptr);
    TInstalledPrinters::SetNextAnswer(nullptr);
    TPrintService::SetNextAnswer(nullptr);
    TOpenFolder::SetNextAnswer(nullptr);
    TPrintFileName::SetNextAnswer(nullptr);
    TMessageBox::SetNextAnswer(nullptr);
    ProgressBox::SetNextShown({}, nullptr);
    form_.reset();
  }

  // The list's context menu and the preview both lead to the two actions.
  void entriesInTheMenuAndThePreview() {
    std::unique_ptr<QMenu> menu(form_->Memo1->CreateContextMenu());
    const auto* exportAction =
        MenuEntry(*menu, QStringLiteral("exportLabelsAction"));
    const auto* printAction =
        MenuEntry(*menu, QStringLiteral("printLabelsAction"));
    QVERIFY(exportAction && printAction);
    QCOMPARE(exportAction->text(), QStringLiteral("Exportar lista..."));
    QCOMPARE(exportAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    QCOMPARE(printAction->text(), QStringLiteral("Imprimir..."));
    QCOMPARE(printAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

    const auto asked = [](LabelPurpose* purpose) {
      TLabelExportDialog::SetNextAnswer(
          [purpose](const LabelProposal&, LabelPurpose p) {
            *purpose = p;
            return std::optional<LabelJob>();
          });
    };
    LabelPurpose purpose = LabelPurpose::kPrint;
    asked(&purpose);
    ExportByKey();
    QCOMPARE(purpose, LabelPurpose::kExport);
    asked(&purpose);
    PrinterInstalled();
    QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(purpose, LabelPurpose::kPrint);

    form_->ShowPreview();
    asked(&purpose);
    QTest::mouseClick(form_->Preview->ExportListButton(), Qt::LeftButton);
    QCOMPARE(purpose, LabelPurpose::kExport);
    asked(&purpose);
    PrinterInstalled();
    QTest::mouseClick(form_->Preview->PrintButton(), Qt::LeftButton);
    QCOMPARE(purpose, LabelPurpose::kPrint);
    QVERIFY(!form_->Memo1->isReadOnly());
  }

  // On an A4 sheet and on a roll, every label is its line, in order.
  void exportsTheListReadBack() {
    const QStringList lines = Range(1234560, 64);
    SetList(ListOf(lines));
    const struct {
      vantrel::PaperChoice paper;
      qsizetype count;
    } cases[] = {
        {FirstSheet(), 64},  // A4 3 x 10: 3 pages
        {vantrel::RollPage(80, 30), 12},
    };
    const LabelStyle style = SmallStyle();
    for (const auto& c : cases) {
      const QString file =
          Path(QStringLiteral("lista%1").arg(static_cast<int>(c.paper.kind)));
      QStringList expected = lines.mid(0, c.count);
      if (c.count < lines.size()) {
        SetList(ListOf(expected));
      }
      Answer(Job(style, c.paper, file));
      ExportByKey();
      const LabelJob job = Job(style, c.paper, file);
      ExpectLabels(file + QStringLiteral(".pdf"), job.settings.Layout(),
                   expected);
    }
    // Remembered for the next export.
    QCOMPARE(LoadBarcodeStyle(), style);
  }

  // A roll one page past what a file every reader opens quickly holds:
  // the dialog's count says the files, the export writes them (whole
  // pages, numbered as the job's) and names each with its range.
  void exportsInVolumesPastTheReadersBound() {
    constexpr std::int32_t kLabels = 500'001;
    SetList(ListOf(Range(0, kLabels)));
    const LabelStyle style = SmallStyle();
    const QString file = Path(QStringLiteral("rolo"));
    Answer(Job(style, vantrel::RollPage(80, 30), file));
    std::optional<TMessageBox::Shown> said;
    TMessageBox::SetNextAnswer([&](const TMessageBox::Shown& shown) {
      said = shown;
      return QMessageBox::Ok;
    });
    ExportByKey();
    QVERIFY(said.has_value());
    QCOMPARE(said->icon, QMessageBox::Information);
    const auto line = [](std::int32_t n) {
      return QString::fromStdString(vantrel::SequenceLine(n));
    };
    QCOMPARE(said->text,
             QStringLiteral("As etiquetas foram gravadas em 2 arquivos, para "
                            "que todo leitor de PDF os abra depressa:\n") +
                 QDir::toNativeSeparators(Path("rolo-001.pdf")) +
                 QStringLiteral(": páginas 1 a 500000, de ") + line(0) +
                 QStringLiteral(" a ") + line(499'999) + QStringLiteral("\n") +
                 QDir::toNativeSeparators(Path("rolo-002.pdf")) +
                 QStringLiteral(": páginas 500001 a 500001, de ") +
                 line(500'000) + QStringLiteral(" a ") + line(500'000));
    QVERIFY(!QFile::exists(Path("rolo.pdf")));
    QVERIFY(QFile::exists(Path("rolo-001.pdf")));
    const auto last = vantrel::test::ReadPdfPages(
        ReadFile(Path("rolo-002.pdf")).toStdString());
    QCOMPARE(last.size(), std::size_t{1});
    const auto labels = vantrel::test::PaintedLabels(last[0]);
    QCOMPARE(labels.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(labels[0].digits), line(500'000));
  }

  // The window's export, vantrel-seq --labels and the preview's PDF draw
  // the same bars.
  void sameBarsAsTheCommandLineAndThePreview() {
    const QStringList lines = Range(5, 31);
    const QByteArray list = ListOf(lines);
    SetList(list);
    const LabelStyle style = SmallStyle();
    Answer(Job(style, FirstSheet(), Path("janela.pdf")));
    ExportByKey();
    QFile listFile(Path("lista.txt"));
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    listFile.write(list);
    listFile.close();
    QCOMPARE(
        QProcess::execute(
            QStringLiteral(VANTREL_SEQ_PATH),
            {"--labels", Path("cli.pdf"), "--sheet", "a4:3x10", "--margins",
             "21.5,4.95", "--module", "0.33", "--ratio", "2.25", "--height",
             "12", "--bearer", "box", "--from", Path("lista.txt")}),
        0);
    const auto window =
        vantrel::test::ReadPdfPages(ReadFile(Path("janela.pdf")).toStdString());
    const auto cli =
        vantrel::test::ReadPdfPages(ReadFile(Path("cli.pdf")).toStdString());
    QCOMPARE(window.size(), std::size_t{2});
    QCOMPARE(cli.size(), window.size());
    for (std::size_t p = 0; p < window.size(); ++p) {
      QCOMPARE(window[p].widthPt, cli[p].widthPt);
      QCOMPARE(window[p].heightPt, cli[p].heightPt);
      const auto a = vantrel::test::ScanContent(window[p]).rects;
      const auto b = vantrel::test::ScanContent(cli[p]).rects;
      QCOMPARE(a.size(), b.size());
      for (std::size_t i = 0; i < a.size(); ++i) {
        QCOMPARE(a[i].x, b[i].x);
        QCOMPARE(a[i].y, b[i].y);
        QCOMPARE(a[i].width, b[i].width);
        QCOMPARE(a[i].height, b[i].height);
      }
    }
    // The preview's single symbol: the first label's rectangles, moved to
    // the symbol's own page.
    const QByteArray single =
        ExportBarcode(lines[0], style, ExportFormat::kPdf);
    const auto own = vantrel::test::ScanContent(
                         vantrel::test::ReadPdfPages(single.toStdString())[0])
                         .rects;
    const auto first = vantrel::test::ScanContent(window[0]).rects;
    QVERIFY(own.size() <= first.size());
    const double dx = first[0].x - own[0].x;
    const double dy = first[0].y - own[0].y;
    for (std::size_t i = 0; i < own.size(); ++i) {
      QVERIFY(std::abs(first[i].x - dx - own[i].x) < 0.002);
      QVERIFY(std::abs(first[i].y - dy - own[i].y) < 0.002);
      QCOMPARE(first[i].width, own[i].width);
      QCOMPARE(first[i].height, own[i].height);
    }
  }

  void invalidLinesAreSkippedOrStopTheExport() {
    QStringList lines = Range(100, 10);
    lines[1] = QStringLiteral("00000000001000");  // wrong check digit
    lines[4] = QStringLiteral("abc");
    QStringList many = Range(200, 12);
    for (int i = 0; i < 7; ++i) {
      many[i] = QString();
    }
    const struct {
      QStringList list;
      QMessageBox::StandardButton answer;
      QString question;
      qsizetype labels;  // -1: no file
    } cases[] = {
        {lines, QMessageBox::Yes,
         "2 de 10 linhas não são linhas da sequência (linhas 2, 5).\n\n"
         "Deseja pular essas linhas e fazer as 8 etiquetas das outras 8 "
         "linhas?",
         8},
        {lines, QMessageBox::No, {}, -1},
        {many, QMessageBox::Yes,
         "7 de 12 linhas não são linhas da sequência (linhas 1, 2, 3, 4, 5 "
         "e outras).\n\nDeseja pular essas linhas e fazer as 5 etiquetas "
         "das outras 5 linhas?",
         5},
    };
    int n = 0;
    for (const auto& c : cases) {
      SetList(ListOf(c.list));
      const QString file = Path(QStringLiteral("v%1.pdf").arg(++n));
      Answer(Job(SmallStyle(), vantrel::SymbolPage(), file));
      BoxSeen box;
      AnswerNextBox(&box, c.answer);
      ExportByKey();
      QVERIFY(box.seen);
      QCOMPARE(box.icon, QMessageBox::Question);
      if (!c.question.isEmpty()) {
        QCOMPARE(box.text, c.question);
      }
      if (c.labels < 0) {
        QVERIFY(!QFile::exists(file));
        continue;
      }
      QStringList valid;
      for (const QString& line : c.list) {
        if (vantrel::CheckLine(line.toStdString()).Valid()) {
          valid << line;
        }
      }
      QCOMPARE(valid.size(), c.labels);
      ExpectLabels(
          file, vantrel::SymbolPageLayout(vantrel::SymbolLayout(SmallStyle())),
          valid);
    }

    // Nothing valid: said, and nothing written.
    SetList("Memo1\r\n");
    Answer(Job(SmallStyle(), vantrel::SymbolPage(), Path("nada.pdf")));
    BoxSeen none;
    AnswerNextBox(&none);
    ExportByKey();
    QCOMPARE(none.text,
             QStringLiteral("1 de 1 linhas não é uma linha da sequência "
                            "(linha 1).\n\nNão há etiquetas a fazer."));
    QVERIFY(!QFile::exists(Path("nada.pdf")));
  }

  // Cut and stack from the window: each page of the preview holds, place
  // by place, what the PDF holds, across blocks, with a skip, copies and
  // invalid lines left out of the piles.
  void cutAndStackPreviewShowsThePdfsPlaces() {
    QStringList lines = Range(500, 23);
    lines[3] = QStringLiteral("abc");
    lines[17] = QString();
    const QByteArray list = ListOf(lines);
    SetList(list);
    vantrel::PlacementOptions options;
    options.order = vantrel::FillOrder::kStack;
    options.stackSheets = 3;
    options.copies = 2;
    options.skip = 1;
    const vantrel::LabelLayout sheet = vantrel::A4Sheet(2, 2);
    const LabelJob job{vantrel::test::GoodSettings(
                           SmallStyle(), vantrel::CustomSheet(sheet), options),
                       false, Path("pilhas")};
    Answer(job);
    BoxSeen question;
    AnswerNextBox(&question, QMessageBox::Yes);
    ExportByKey();
    QVERIFY(question.seen);
    const auto pdf =
        vantrel::test::ReadPdfPages(ReadFile(Path("pilhas.pdf")).toStdString());
    // 21 lines twice from the second place: 43 places, 11 sheets.
    TLabelPreview preview(
        std::string_view(list.constData(),
                         static_cast<std::size_t>(list.size())),
        job.settings);
    QCOMPARE(preview.PageCount(), 11u);
    QCOMPARE(pdf.size(), std::size_t{11});
    const vantrel::SymbolLayout symbol(SmallStyle());
    std::set<std::string> seen;
    for (std::size_t p = 0; p < pdf.size(); ++p) {
      preview.ShowPage(p);
      std::vector<std::pair<int, std::string>> shown;
      for (const PageLabel& label : preview.ShownLabels()) {
        shown.emplace_back(label.index, std::string(label.digits));
        seen.insert(std::string(label.digits));
      }
      std::vector<std::pair<int, std::string>> printed;
      for (const auto& label : vantrel::test::PaintedLabels(pdf[p])) {
        for (int index = 0; index < 4; ++index) {
          const vantrel::MmRect place = sheet.SymbolIn(index, symbol).box;
          if (std::abs(label.x - place.x) < 0.001 &&
              std::abs(sheet.pageHeightMm - label.y - place.y) < 0.001) {
            printed.emplace_back(index, label.digits);
          }
        }
      }
      QVERIFY(shown == printed);
    }
    // Every valid line is there, and the first sheet's first place is
    // the skipped one.
    QCOMPARE(seen.size(), std::size_t{21});
    preview.ShowPage(0);
    QCOMPARE(preview.ShownLabels().front().index, 1);
  }

  // The paper is remembered by its key; a choice stored by an earlier
  // version as its place in the dialog's list comes back as that place's
  // paper, with its figures. A sheet an earlier version offered that no
  // product matches comes back as the symbol's page.
  // Copies set for one job start at 1 in the next dialog, even where an
  // earlier version stored them; the order the shop uses stays.
  void copiesStartAtOneInTheNextJob() {
    SetList(ListOf(Range(40, 2)));
    QSettings().setValue(QStringLiteral("labels/copies"), 3);
    vantrel::PlacementOptions placement;
    placement.copies = 4;
    placement.order = vantrel::FillOrder::kColumns;
    const auto proposedPlacement = [this] {
      vantrel::PlacementOptions proposed;
      TLabelExportDialog::SetNextAnswer(
          [&proposed](const LabelProposal& proposal, LabelPurpose) {
            proposed = proposal.placement;
            return std::optional<LabelJob>();
          });
      ExportByKey();
      return proposed;
    };
    QCOMPARE(proposedPlacement().copies, 1);

    Answer(LabelJob{
        vantrel::test::GoodSettings(SmallStyle(), FirstSheet(), placement),
        false, Path("quatro.pdf")});
    ExportByKey();
    QVERIFY(QFile::exists(Path("quatro.pdf")));
    const vantrel::PlacementOptions next = proposedPlacement();
    QCOMPARE(next.copies, 1);
    QVERIFY(next.order == vantrel::FillOrder::kColumns);
  }

  void remembersThePaper() {
    SetList(ListOf(Range(40, 2)));
    const auto product = [](const char* key) {
      return *vantrel::PaperFromKey(key);
    };
    const struct {
      const char* setting;  // "kind": a place; "paper": a key
      QVariant stored;
      vantrel::PaperChoice proposed;
    } cases[] = {
        {"kind", 3, product("Endisch 6406338x")},
        {"kind", 2, vantrel::SymbolPage()},
        {"kind", 1, vantrel::RollPage(80, 30)},
        {"kind", QStringLiteral("x"), vantrel::SymbolPage()},
        {"kind", 99, vantrel::SymbolPage()},
        {"paper", QStringLiteral("Avery L7160"), product("Avery L7160")},
        {"paper", QStringLiteral("a4:2x7"), product("Endisch 6409938x")},
        {"paper", QStringLiteral("a4:3x10"), vantrel::SymbolPage()},
        {"paper", QStringLiteral("Marca Nenhuma"), vantrel::SymbolPage()},
    };
    for (const auto& c : cases) {
      {
        QSettings settings;
        settings.remove(QStringLiteral("labels"));
        settings.beginGroup(QStringLiteral("labels"));
        settings.setValue(QString::fromLatin1(c.setting), c.stored);
        settings.setValue(QStringLiteral("pageWidthMm"), 80);
        settings.setValue(QStringLiteral("pageHeightMm"), 30);
      }
      vantrel::PaperChoice proposed;
      TLabelExportDialog::SetNextAnswer(
          [&proposed](const LabelProposal& proposal, LabelPurpose) {
            proposed = proposal.paper;
            return std::optional<LabelJob>();
          });
      ExportByKey();
      QCOMPARE(proposed.kind, c.proposed.kind);
      QCOMPARE(vantrel::PaperKey(proposed), vantrel::PaperKey(c.proposed));
      QCOMPARE(proposed.figures.pageWidthMm, 80.0);
    }
    Answer(Job(SmallStyle(), vantrel::RollPage(60, 25), Path("rolo.pdf")));
    ExportByKey();
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("labels/paper")).toString(),
             QStringLiteral("roll"));
    QVERIFY(!settings.contains(QStringLiteral("labels/kind")));
    QCOMPARE(LoadPaperChoice(), vantrel::RollPage(60, 25));
  }

  // Only the lines the selection touches, numbered as in the list.
  void selectedLinesOnly() {
    QStringList lines = Range(300, 8);
    lines[3] = QStringLiteral("x");
    SetList(ListOf(lines));
    // From the middle of line 3 to the start of line 7: lines 3 to 6.
    form_->Memo1->setSelection(2, 5, 6, 0);
    LabelJob job = Job(SmallStyle(), vantrel::SymbolPage(), Path("sel"));
    job.selectionOnly = true;
    Answer(job);
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::Yes);
    ExportByKey();
    QCOMPARE(box.text,
             QStringLiteral("1 de 4 linhas não é uma linha da sequência "
                            "(linha 4).\n\nDeseja pular essas linhas e fazer "
                            "as 3 etiquetas das outras 3 linhas?"));
    ExpectLabels(Path("sel.pdf"),
                 vantrel::SymbolPageLayout(vantrel::SymbolLayout(SmallStyle())),
                 {lines[2], lines[4], lines[5]});
  }

  // The next export's progress box handed to act once it is up, a block of
  // labels in: whatever the machine's speed, the export is still running.
  static void WhenExportShows(
      const std::function<void(QProgressDialog&)>& act) {
    ProgressBox::SetNextShown(QStringLiteral("Exportando"), act);
  }

  // Cancel during the writing, by "Cancelar" or by Escape: no file, no
  // temporary, an earlier file as it was.
  void cancelLeavesNothingBehind_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancelar") << false;
    QTest::newRow("Escape") << true;
  }
  void cancelLeavesNothingBehind() {
    QFETCH(bool, escape);
    const QString path = Path("grande.pdf");
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const QStringList before =
        QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden);
    // More than one block of labels between two reports.
    SetList(ListOf(Range(1000, 10000)));
    Answer(Job(SmallStyle(), FirstSheet(), path));
    QString label;
    bool readOnly = false;
    WhenExportShows([&](QProgressDialog& progress) {
      label = progress.labelText();
      readOnly = form_->Memo1->isReadOnly();  // the list is read in place
      if (escape) {
        // Escape is the box's while it has the keyboard, as it has on
        // coming up.
        progress.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&progress));
        QTest::keyClick(&progress, Qt::Key_Escape);
      } else {
        auto* cancel = progress.findChild<QPushButton*>();
        QVERIFY(cancel && cancel->text() == QStringLiteral("Cancelar"));
        QTest::mouseClick(cancel, Qt::LeftButton);
      }
    });
    ExportByKey();
    // Part-way: some labels made, not all.
    const QRegularExpressionMatch part =
        QRegularExpression(
            QStringLiteral("^Exportando ([0-9.]+) de 10\\.000 números \\("))
            .match(label);
    QVERIFY2(part.hasMatch(), qPrintable(label));
    const int done = part.captured(1).remove(u'.').toInt();
    QVERIFY2(done > 0 && done < 10000, qPrintable(label));
    QVERIFY(readOnly);
    QCOMPARE(ReadFile(path), QByteArray("earlier"));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), before);
    QVERIFY(!form_->Memo1->isReadOnly());
  }

  // Closing the window during an export asks first: yes cancels it, leaves
  // no file and closes; no lets it end, the window still there.
  void closeDuringExportAsks_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void closeDuringExportAsks() {
    QFETCH(bool, yes);
    const QString path = Path("fechar.pdf");
    SetList(ListOf(Range(1000, 10000)));
    Answer(Job(SmallStyle(), FirstSheet(), path));
    BoxSeen box;
    bool requested = false;
    WhenExportShows([&](QProgressDialog&) {
      AnswerNextBox(&box, yes ? QMessageBox::Yes : QMessageBox::No);
      requested = RequestClose(form_.get());
    });
    ExportByKey();
    QVERIFY(requested);
    QCOMPARE(box.text, QStringLiteral("Cancelar e fechar?"));
    if (yes) {
      QTRY_VERIFY(!form_->isVisible());
      QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden),
               QStringList());
      return;
    }
    QCoreApplication::processEvents();
    QVERIFY(form_->isVisible());
    QCOMPARE(vantrel::test::ReadPdfPages(ReadFile(path).toStdString()).size(),
             std::size_t{(10000 + 29) / 30});
  }

  // After a long generation, whose box took the keyboard, the window's own
  // keys work at once: the export starts from Ctrl+E.
  void exportByKeyAfterALongGeneration() {
    form_->JvUpDown1->SetPosition(0);
    form_->JvUpDown2->SetPosition(99);
    bool generating = false;
    ProgressBox::SetNextShown(QStringLiteral("Gerando"),
                              [&](QProgressDialog&) { generating = true; });
    form_->Button1Click();
    QVERIFY(generating);
    // Activation is handed over through the window system's queue.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    Answer(Job(SmallStyle(), FirstSheet(), Path("depois.pdf")));
    ExportByKey();
    QCOMPARE(
        vantrel::test::ReadPdfPages(ReadFile(Path("depois.pdf")).toStdString())
            .size(),
        std::size_t{4});
  }

  // Without a print service, or with no printer, "Imprimir..." says which
  // before the label dialog, and asks nothing more.
  void saysWhyItCannotPrintBeforeTheDialog() {
    SetList(ListOf(Range(10, 3)));
    const struct {
      bool service;
      QStringList printers;
      QMessageBox::Icon icon;
      QString text;
    } cases[] = {
        {false,
         {QStringLiteral("Etiquetas")},
         QMessageBox::Warning,
         QStringLiteral("O serviço de impressão do sistema (CUPS) não está "
                        "funcionando, e sem ele nenhuma impressora imprime. "
                        "Inicie-o, ou peça a quem cuida do computador, ou "
                        "grave as etiquetas num arquivo PDF com \"Exportar "
                        "lista...\".")},
        {true,
         {},
         QMessageBox::Information,
         QStringLiteral("Não há nenhuma impressora instalada. Instale uma "
                        "impressora, ou grave as etiquetas num arquivo PDF "
                        "com \"Exportar lista...\".")},
    };
    for (const auto& c : cases) {
      bool labelDialog = false;
      TLabelExportDialog::SetNextAnswer(
          [&](const LabelProposal&, LabelPurpose) {
            labelDialog = true;
            return std::optional<LabelJob>();
          });
      TPrintService::SetNextAnswer([&] { return c.service; });
      TInstalledPrinters::SetNextAnswer([&] { return c.printers; });
      std::optional<TMessageBox::Shown> said;
      TMessageBox::SetNextAnswer([&](const TMessageBox::Shown& shown) {
        said = shown;
        return QMessageBox::Ok;
      });
      QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
      QVERIFY(said.has_value());
      QCOMPARE(said->icon, c.icon);
      QCOMPARE(said->text, c.text);
      QVERIFY(!labelDialog);
      QVERIFY(!Report());
      TLabelExportDialog::SetNextAnswer(nullptr);
      TInstalledPrinters::SetNextAnswer(nullptr);
    }
#ifdef VANTREL_HAVE_CUPS
    // The service as the window finds it: the test's scheduler answers, a
    // socket nobody listens on does not.
    if (cups_.problem.isEmpty()) {
      QVERIFY(CupsServiceRunning(
          qEnvironmentVariable("CUPS_SERVER").toStdString()));
    }
    QVERIFY(
        !CupsServiceRunning(Path(QStringLiteral("nenhum.sock")).toStdString()));
#endif
  }

  // An export, and a print to a file, say what they wrote and where, and
  // open that folder when asked.
  void saysWhereTheFileIs() {
    SetList(ListOf(Range(70, 33)));
    Answer(Job(SmallStyle(), FirstSheet(), Path(QStringLiteral("feito"))));
    ExportByKey();
    TJobReport* report = Report();
    QVERIFY(report);
    QVERIFY(report->isVisible());
    const QString folder = QDir::toNativeSeparators(dir_->path());
    QCOMPARE(report->SentText(),
             QStringLiteral("\"feito.pdf\" gravado: 33 etiquetas em 2 "
                            "páginas, na pasta %1.")
                 .arg(folder));
    QString opened;
    TOpenFolder::SetNextAnswer([&](const QString& f) { opened = f; });
    auto* open = report->findChild<QPushButton*>(QStringLiteral("openFolder"));
    QVERIFY(open);
    QCOMPARE(open->text(), QStringLiteral("&Abrir pasta"));
    open->click();
    QCOMPARE(opened, folder);
    CloseReport();

    // Printed to a file, the second page only: its labels.
    Answer(Job(SmallStyle(), FirstSheet()));
    PrintTo(Path(QStringLiteral("pagina2.pdf")), [](QPrinter& printer) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(2, 2);
    });
    QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(Report());
    QCOMPARE(Report()->SentText(),
             QStringLiteral("\"pagina2.pdf\" gravado: 3 etiquetas em 1 "
                            "página, na pasta %1.")
                 .arg(folder));
  }

  // A page range prints those pages of the job, as the job places its
  // labels (copies and skip counted); a range past the end is cut at the
  // last page; a range that starts past it is refused with a message and
  // prints nothing.
  void printsThePagesAsked() {
    const QStringList lines = Range(300, 75);
    SetList(ListOf(lines));
    const struct {
      int copies;
      int skip;
      int from;
      int to;
      int pages;      // printed; 0: refused
      int firstLine;  // the first label printed
    } cases[] = {
        {1, 0, 2, 3, 2, 30},  // 3 pages of 30, 30, 15
        {1, 0, 3, 3, 1, 60}, {1, 0, 1, 1, 1, 0},
        {1, 0, 2, 9, 2, 30}, {1, 5, 2, 2, 1, 25},  // the first page holds 25
        {2, 0, 3, 4, 2, 30},                       // 150 labels on 5 pages
        {1, 0, 4, 4, 0, 0},
    };
    const vantrel::LabelLayout layout =
        Job(SmallStyle(), FirstSheet()).settings.Layout();
    for (const auto& c : cases) {
      const QString label = QStringLiteral("copies %1 skip %2 pages %3-%4")
                                .arg(c.copies)
                                .arg(c.skip)
                                .arg(c.from)
                                .arg(c.to);
      vantrel::PlacementOptions placement;
      placement.copies = c.copies;
      placement.skip = c.skip;
      Answer(
          {vantrel::test::GoodSettings(SmallStyle(), FirstSheet(), placement),
           false, Path("x")});
      const QString printed = Path(label + QStringLiteral(".pdf"));
      PrintTo(printed, [&](QPrinter& printer) {
        QCOMPARE(printer.fromPage(), 1);  // the job's pages are offered
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(c.from, c.to);
      });
      std::optional<TMessageBox::Shown> said;
      TMessageBox::SetNextAnswer([&](const TMessageBox::Shown& shown) {
        said = shown;
        return QMessageBox::Ok;
      });
      QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
      if (c.pages == 0) {
        QVERIFY2(said && said->text.contains(QStringLiteral("não existe")),
                 qPrintable(label));
        QVERIFY2(!QFile::exists(printed), qPrintable(label));
        continue;
      }
      TMessageBox::SetNextAnswer(nullptr);
      QVERIFY2(!said, qPrintable(label));
      QCOMPARE(PageCount(ReadFile(printed)), c.pages);
      if (!kHaveReaders) {
        continue;
      }
      const QImage first = Rasterise(printed, 1, 300, dir_->path());
      if (first.isNull()) {
        QSKIP("pdftoppm was not found: the pages are not read back");
      }
      const int firstPlace = c.from == 1 ? c.skip : 0;
      QVERIFY2(ReadBoth(Crop(first, layout.Label(firstPlace), 300)) ==
                   lines[c.firstLine],
               qPrintable(label));
    }
  }

  // "Print to file" left to the program (Windows' "Para arquivo") asks for
  // the file and writes it; cancelled, nothing is written anywhere.
  void printToFileAsksForTheFile() {
    const QStringList lines = Range(40, 4);
    SetList(ListOf(lines));
    for (const bool cancel : {true, false}) {
      Answer(Job(SmallStyle(), FirstSheet()));
      PrintTo(QStringLiteral("FILE:"));
      QString proposed;
      const QString chosen = Path(QStringLiteral("impresso.pdf"));
      TPrintFileName::SetNextAnswer([&](const QString& name) {
        proposed = name;
        return cancel ? QString() : chosen;
      });
      QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
      QCOMPARE(proposed, QStringLiteral("Etiquetas.prn"));
      QVERIFY(!QFile::exists(QStringLiteral("FILE:")));
      QCOMPARE(QFile::exists(chosen), !cancel);
    }
    QCOMPARE(PageCount(ReadFile(Path(QStringLiteral("impresso.pdf")))), 1);
  }

  // On Linux the job reaches a real CUPS queue (cups-pdf) as its own PDF:
  // gray only, every page 100 x 50 mm within 0.01 mm, every label read
  // back; a page range prints those pages.
  void printsThroughACupsQueue() {
#ifndef VANTREL_HAVE_CUPS
    QSKIP("printing goes through CUPS on Linux only");
#else
    if (!cups_.problem.isEmpty()) {
      QSKIP(qPrintable(QStringLiteral("no CUPS queue of the test's own: ") +
                       cups_.problem));
    }
    const QStringList lines = Range(4321, 3);
    SetList(ListOf(lines));
    const LabelJob job = Job(SmallStyle(), vantrel::RollPage(100, 50));
    const struct {
      int from;  // 0: all pages
      int to;
      QStringList printed;
    } cases[] = {{0, 0, lines}, {2, 3, lines.mid(1)}};
    for (const auto& c : cases) {
      // Whole seconds: some file systems keep no finer times.
      const QDateTime sent = QDateTime::currentDateTime().addSecs(-1);
      Answer(job);
      TInstalledPrinters::SetNextAnswer(
          [this] { return QStringList{cups_.queue}; });
      TLabelPrinter::SetNextAnswer([&](QPrinter& printer) {
        printer.setPrinterName(cups_.queue);
        printer.setOutputFormat(QPrinter::NativeFormat);
        if (c.from > 0) {
          printer.setPrintRange(QPrinter::PageRange);
          printer.setFromTo(c.from, c.to);
        }
        return true;
      });
      QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
      // The window says where the job went and follows it to its end.
      TJobReport* report = Report();
      QVERIFY(report);
      QCOMPARE(
          report->SentText(),
          QStringLiteral("Enviadas para a impressora \"%1\": %2.")
              .arg(cups_.queue, c.from == 0 ? QStringLiteral("3 etiquetas em 3 "
                                                             "páginas")
                                            : QStringLiteral("2 etiquetas em 2 "
                                                             "páginas")));
      QTRY_COMPARE_WITH_TIMEOUT(report->StateText(), QStringLiteral("Impressa"),
                                60000);
      QVERIFY(report->Finished());
      QVERIFY(!report->findChild<QPushButton*>(QStringLiteral("cancelPrint"))
                   ->isEnabled());
      CloseReport();
      // cups-pdf writes the file when the job is done.
      const QString written = cups_.WaitForFile(sent);
      QVERIFY2(!written.isEmpty(), "cups-pdf wrote no file in 60 s");
      const QString plain = Path(QStringLiteral("cups-plain.pdf"));
      QProcess::execute(
          QStringLiteral("qpdf"),
          {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
           written, plain});
      const QString text = QString::fromLatin1(ReadFile(plain));
      QFile::remove(written);
      QVERIFY2(!text.isEmpty(), "qpdf did not read the queue's file");
      QRegularExpressionMatchIterator boxes =
          QRegularExpression(
              QStringLiteral("/MediaBox\\s*\\[\\s*([-0-9.]+)\\s+([-0-9.]+)\\s+"
                             "([-0-9.]+)\\s+([-0-9.]+)\\s*\\]"))
              .globalMatch(text);
      int pages = 0;
      for (; boxes.hasNext(); ++pages) {
        const QRegularExpressionMatch box = boxes.next();
        const double width =
            (box.captured(3).toDouble() - box.captured(1).toDouble()) /
            vantrel::test::kPtPerMm;
        const double height =
            (box.captured(4).toDouble() - box.captured(2).toDouble()) /
            vantrel::test::kPtPerMm;
        QVERIFY2(
            std::abs(width - 100) <= 0.01 && std::abs(height - 50) <= 0.01,
            qPrintable(QStringLiteral("%1 x %2 mm").arg(width).arg(height)));
      }
      QCOMPARE(pages, static_cast<int>(c.printed.size()));
      // Gray only: no RGB or CMYK colour, no colour space but gray.
      const QRegularExpression colour(QStringLiteral(
          "(^|\\s)(rg|RG|k|K|sc|SC|scn|SCN|cs|CS)(\\s|$)|DeviceRGB|DeviceCMYK"
          "|ICCBased"));
      QVERIFY2(!colour.match(text).hasMatch(),
               qPrintable(colour.match(text).captured(0)));
      if (!kHaveReaders) {
        continue;
      }
      for (int page = 0; page < pages; ++page) {
        const QImage image = Rasterise(plain, page + 1, 300, dir_->path());
        if (image.isNull()) {
          QSKIP("pdftoppm was not found: the pages are not read back");
        }
        QCOMPARE(ReadBoth(Crop(image, job.settings.Layout().Label(0), 300)),
                 c.printed[page]);
      }
    }
#endif
  }

  // A job waiting on a paused queue is said to be stopped, and "Cancelar
  // impressão" cancels it in CUPS (the state shown is the scheduler's).
  void cancelsAJobInCups() {
#ifndef VANTREL_HAVE_CUPS
    QSKIP("printing goes through CUPS on Linux only");
#else
    if (!cups_.problem.isEmpty()) {
      QSKIP(qPrintable(QStringLiteral("no CUPS queue of the test's own: ") +
                       cups_.problem));
    }
    QCOMPARE(QProcess::execute(QStringLiteral("/usr/sbin/cupsdisable"),
                               {cups_.queue}),
             0);
    const auto enable = qScopeGuard([this] {
      QProcess::execute(QStringLiteral("/usr/sbin/cupsenable"), {cups_.queue});
    });
    SetList(ListOf(Range(8080, 2)));
    Answer(Job(SmallStyle(), vantrel::RollPage(100, 50)));
    TInstalledPrinters::SetNextAnswer(
        [this] { return QStringList{cups_.queue}; });
    TLabelPrinter::SetNextAnswer([&](QPrinter& printer) {
      printer.setPrinterName(cups_.queue);
      printer.setOutputFormat(QPrinter::NativeFormat);
      printer.setCopyCount(2);
      return true;
    });
    QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
    TJobReport* report = Report();
    QVERIFY(report);
    QCOMPARE(report->SentText(),
             QStringLiteral("Enviadas para a impressora \"%1\": 2 etiquetas "
                            "em 2 páginas, 2 cópias.")
                 .arg(cups_.queue));
    QTRY_VERIFY_WITH_TIMEOUT(
        report->StateText().startsWith(QStringLiteral(
            "Parada: a impressora está pausada, e a impressão espera na "
            "fila")),
        30000);
    auto* cancel =
        report->findChild<QPushButton*>(QStringLiteral("cancelPrint"));
    QVERIFY(cancel && cancel->isEnabled());
    QCOMPARE(cancel->text(), QStringLiteral("&Cancelar impressão"));
    cancel->click();
    QTRY_COMPARE_WITH_TIMEOUT(report->StateText(), QStringLiteral("Cancelada"),
                              30000);
    QVERIFY(report->Finished());
    QVERIFY(!cancel->isEnabled());
#endif
  }

  // Qt's own print dialog, its page choices made as a user makes them, to
  // the test's CUPS queue: a 5-page job (one label a page) prints exactly
  // the pages asked, each once, in order; odd pages count from the job's
  // first page also in a range that starts on an even page; collated
  // copies repeat the pages asked.
  void printsThePageChoicesOfThePrintDialog() {
#ifndef VANTREL_HAVE_CUPS
    QSKIP("printing goes through CUPS on Linux only");
#else
    if (!cups_.problem.isEmpty()) {
      QSKIP(qPrintable(QStringLiteral("no CUPS queue of the test's own: ") +
                       cups_.problem));
    }
    const QStringList lines = Range(6100, 5);
    SetList(ListOf(lines));
    const LabelJob job = Job(SmallStyle(), vantrel::RollPage(100, 50));
    const struct {
      const char* pages;  // "": all
      int parity;         // the dialog's page set: 0 all, 1 odd, 2 even
      int copies;
      bool reverse;
      QList<int> printed;  // the lines, page by page
    } cases[] = {
        {"2,4", 0, 1, false, {1, 3}},       {"", 1, 1, false, {0, 2, 4}},
        {"1-2,5", 0, 1, false, {0, 1, 4}},  {"2-5", 1, 1, false, {2, 4}},
        {"2,4", 0, 2, false, {1, 3, 1, 3}}, {"", 2, 1, true, {3, 1}},
    };
    for (const auto& c : cases) {
      const QString label = QStringLiteral("pages \"%1\" set %2 copies %3")
                                .arg(QString::fromLatin1(c.pages))
                                .arg(c.parity)
                                .arg(c.copies);
      const QDateTime sent = QDateTime::currentDateTime().addSecs(-1);
      Answer(job);
      TInstalledPrinters::SetNextAnswer(
          [this] { return QStringList{cups_.queue}; });
      bool chosen = false;
      WhenModal<QPrintDialog>([&](QPrintDialog& dialog) {
        auto* printers =
            dialog.findChild<QComboBox*>(QStringLiteral("printers"));
        auto* ranges =
            dialog.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
        auto* pages =
            dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
        auto* set =
            dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo"));
        auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
        auto* collate = dialog.findChild<QCheckBox*>(QStringLiteral("collate"));
        auto* reverse = dialog.findChild<QCheckBox*>(QStringLiteral("reverse"));
        if (!printers || !ranges || !pages || !set || !copies || !collate ||
            !reverse) {
          dialog.reject();
          return;
        }
        printers->setCurrentIndex(printers->findText(cups_.queue));
        if (*c.pages != 0) {
          ranges->setChecked(true);
          pages->setText(QString::fromLatin1(c.pages));
        }
        set->setCurrentIndex(c.parity);
        copies->setValue(c.copies);
        collate->setChecked(true);
        reverse->setChecked(c.reverse);
        chosen = true;
        dialog.accept();
      });
      // The window's keys are its own again once the last dialog is gone.
      CloseReport();
      QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
      QVERIFY2(chosen, "Qt's print dialog has not the fields looked for");
      const QString written = cups_.WaitForFile(sent);
      QVERIFY2(!written.isEmpty(), qPrintable(label));
      const QByteArray bytes = ReadFile(written);
      QFile::remove(written);
      const QString copy = Path(QStringLiteral("cups-choice.pdf"));
      QFile file(copy);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
      file.close();
      QCOMPARE(PageCountOf(copy), static_cast<int>(c.printed.size()));
      if (!kHaveReaders) {
        continue;
      }
      for (qsizetype page = 0; page < c.printed.size(); ++page) {
        const QImage image =
            Rasterise(copy, static_cast<int>(page) + 1, 300, dir_->path());
        if (image.isNull()) {
          QSKIP("pdftoppm was not found: the pages are not read back");
        }
        QVERIFY2(ReadBoth(Crop(image, job.settings.Layout().Label(0), 300)) ==
                     lines[c.printed[page]],
                 qPrintable(label + QStringLiteral(" page %1").arg(page + 1)));
      }
    }
#endif
  }

  // With invalid lines and copies 2 the dialog, the question, the preview
  // and the printed file count the same labels: the valid lines' twice.
  void countsAgreeWithInvalidLinesAndCopies() {
    QStringList lines = Range(700, 8);
    for (const int bad : {2, 5, 7}) {
      lines[bad] = QStringLiteral("x");
    }
    SetList(ListOf(lines));
    QString dialogCount;
    QString previewCount;
    WhenModal<TLabelExportDialog>([&](TLabelExportDialog& dialog) {
      dialog.Paper()->setCurrentIndex(
          dialog.Paper()->findData(QStringLiteral("symbol")));
      dialog.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
      dialogCount = dialog.CountText();
      WhenModal<TLabelPreview>([&](TLabelPreview& preview) {
        previewCount = preview.PageText();
        preview.reject();
      });
      dialog.Preview();
      dialog.accept();
    });
    BoxSeen box;
    AnswerNextBox(&box, QMessageBox::Yes);
    const QString printed = Path(QStringLiteral("contagem.pdf"));
    PrintTo(printed);
    QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(dialogCount, QStringLiteral("10 etiquetas em 10 páginas"));
    QVERIFY2(
        previewCount.endsWith(QStringLiteral("10 etiquetas em 10 páginas")),
        qPrintable(previewCount));
    QCOMPARE(box.text,
             QStringLiteral("3 de 8 linhas não são linhas da sequência "
                            "(linhas 3, 6, 8).\n\nDeseja pular essas linhas e "
                            "fazer as 10 etiquetas das outras 5 linhas?"));
    QCOMPARE(PageCount(ReadFile(printed)), 10);
  }

  // The page a printer is given: exact millimetres for a driver (which
  // takes tenths of a millimetre), named as it is; A4 by its name; whole
  // points rounded up for Qt's PDF writer, which knows no finer size.
  void givesThePrinterTheExactPage() {
    const struct {
      double width;
      double height;
      QPrinter::OutputFormat format;
      QPageSize::PageSizeId id;
      QString name;
      QSizeF size;
      QPageSize::Unit unit;
    } cases[] = {
        {100,
         50,
         QPrinter::NativeFormat,
         QPageSize::Custom,
         QStringLiteral("100 x 50 mm"),
         {100, 50},
         QPageSize::Millimeter},
        {80.3,
         30.15,
         QPrinter::NativeFormat,
         QPageSize::Custom,
         QStringLiteral("80,3 x 30,15 mm"),
         {80.3, 30.15},
         QPageSize::Millimeter},
        {210,
         297,
         QPrinter::NativeFormat,
         QPageSize::A4,
         {},
         {210, 297},
         QPageSize::Millimeter},
        {100,
         50,
         QPrinter::PdfFormat,
         QPageSize::Custom,
         {},
         {284, 142},
         QPageSize::Point},
    };
    for (const auto& c : cases) {
      vantrel::LabelLayout layout;
      layout.pageWidthMm = c.width;
      layout.pageHeightMm = c.height;
      const QPageSize size = PrinterPageSize(layout, c.format);
      QCOMPARE(size.id(), c.id);
      QCOMPARE(size.definitionUnits(), c.unit);
      QCOMPARE(size.definitionSize(), c.size);
      if (!c.name.isEmpty()) {
        QCOMPARE(size.name(), c.name);
      }
    }
  }

  // Qt's painting path (the printer where CUPS is not used) prints the
  // pages of the range as the job places them.
  void paintsThePagesOfTheRange() {
    const QStringList lines = Range(900, 75);  // 3 pages of 30, 30, 15
    const vantrel::LabelSettings settings =
        Job(SmallStyle(), FirstSheet()).settings;
    const struct {
      vantrel::PageRange range;
      int pages;
    } cases[] = {{{0, 2}, 3}, {{1, 1}, 1}, {{1, 2}, 2}, {{2, 9}, 1}};
    for (const auto& c : cases) {
      const QString file = Path(
          QStringLiteral("qt%1-%2.pdf").arg(c.range.first).arg(c.range.last));
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(file);
      SetUpPrinter(printer, settings.Layout());
      PrinterLabels target(printer, settings, c.range);
      for (const QString& line : lines) {
        target.Add(line.toStdString());
      }
      target.Finish();
      QCOMPARE(QtPageCount(ReadFile(file)), c.pages);
    }
  }

  // Printed to a file, the labels are the export's pages: exact sizes,
  // gray, every bar where the PDF has it (to a pixel at 600 dpi), every
  // label read back.
  void printsTheSamePages() {
    const QStringList lines = Range(77, 7);
    SetList(ListOf(lines));
    const LabelStyle style = SmallStyle();
    for (const vantrel::PaperChoice& paper :
         {FirstSheet(), vantrel::RollPage(80.3, 30.1)}) {
      const LabelJob job = Job(style, paper, Path("ref"));
      Answer(job);
      ExportByKey();
      const QString printed = Path("impresso.pdf");
      Answer(job);
      PrintTo(printed);
      QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
      const vantrel::LabelLayout& layout = job.settings.Layout();
      // Exact pages, gray only, every label read back.
      ExpectLabels(printed, layout, lines);
      constexpr int kDpi = 600;
      const QImage a = Rasterise(Path("ref.pdf"), 1, kDpi, dir_->path());
      const QImage b = Rasterise(printed, 1, kDpi, dir_->path());
      if (a.isNull()) {
        QSKIP("pdftoppm was not found: the pages are not compared");
      }
      const vantrel::SymbolLayout symbol(style);
      const int labels = std::min<int>(layout.LabelsPerPage(), 7);
      for (int i = 0; i < labels; ++i) {
        const vantrel::MmRect place =
            layout.SymbolIn(i, symbol.Width(), symbol.Height());
        const int y = static_cast<int>(
            (place.y + symbol.BarsTop() + symbol.BarHeight() / 2) * kDpi /
            25.4);
        const vantrel::MmRect row{place.x, 0, symbol.Width(), 0};
        const QImage ca = Crop(a, {row.x, 0, row.width, 300}, kDpi);
        const QImage cb = Crop(b, {row.x, 0, row.width, 300}, kDpi);
        const QList<int> ra =
            BarRuns(ca.convertToFormat(QImage::Format_Grayscale8), y);
        const QList<int> rb =
            BarRuns(cb.convertToFormat(QImage::Format_Grayscale8), y);
        QCOMPARE(rb.size(), ra.size());
        for (qsizetype r = 0; r < ra.size(); ++r) {
          QVERIFY2(std::abs(ra[r] - rb[r]) <= 1,
                   qPrintable(QStringLiteral("label %1 run %2: %3 / %4")
                                  .arg(i)
                                  .arg(r)
                                  .arg(ra[r])
                                  .arg(rb[r])));
        }
        if (kHaveReaders) {
          QCOMPARE(ReadBoth(Crop(b, layout.Label(i), kDpi)), lines[i]);
        }
      }
    }
  }

  // A cut-and-stack sheet's cut marks and slug, from the one rule of the
  // core: the printer's pages (Qt's painting) and the preview draw a mark
  // wherever the PDF has one and nothing else in the margins but the slug,
  // and the printer's slug reads as the PDF's.
  void marksAndSlugWhereThePdfHasThem() {
    const QStringList lines = Range(0, 8);
    const QByteArray list = ListOf(lines);
    SetList(list);
    vantrel::PlacementOptions options;
    options.order = vantrel::FillOrder::kStack;
    vantrel::SheetMarks marks;
    marks.cropMarks = true;
    marks.slug = true;
    marks.name = "Rifas";
    const vantrel::LabelLayout layout =
        vantrel::WithMarginsAndGaps(vantrel::A4Sheet(2, 2), 12, 10, 0, 0);
    std::string problem;
    const auto made = vantrel::LabelSettings::Make(
        SmallStyle(), vantrel::CustomSheet(layout), options, marks, problem);
    QVERIFY2(made, problem.c_str());
    const LabelJob job{*made, false, Path("rifas")};
    Answer(job);
    ExportByKey();
    const auto pdf =
        vantrel::test::ReadPdfPages(ReadFile(Path("rifas.pdf")).toStdString());
    QCOMPARE(pdf.size(), std::size_t{2});

    // The printer's pages, as Qt paints them where CUPS is not used.
    const QString painted = Path(QStringLiteral("pintado.pdf"));
    {
      const vantrel::LabelSettings settings = made->ForLines(8);
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(painted);
      SetUpPrinter(printer, layout);
      PrinterLabels target(printer, settings);
      const vantrel::LabelPlacement& placement = settings.Placement();
      for (std::uint64_t page = 0; page < 2; ++page) {
        for (int index = 0; index < 4; ++index) {
          if (const auto label = placement.LabelAt({page, index})) {
            target.AddAt(*label, Line(static_cast<std::int32_t>(*label)));
          }
        }
      }
      target.Finish();
    }
    TLabelPreview preview(
        std::string_view(list.constData(),
                         static_cast<std::size_t>(list.size())),
        job.settings);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto* zoom = preview.findChild<QComboBox*>(QStringLiteral("zoom"));
    zoom->setCurrentIndex(zoom->findData(400));

    const vantrel::SheetMarkPlaces places =
        vantrel::PlaceSheetMarks(layout, marks);
    QVERIFY(places.hasSlug);
    // The slug's band: its baseline, the letters above it.
    const vantrel::MmRect slug{
        places.slugX, places.slugBaseline - vantrel::kSlugSizeMm,
        layout.pageWidthMm - places.slugX, vantrel::kSlugSizeMm * 1.3};
    const auto inside = [](const vantrel::MmRect& r, double x, double y,
                           double slack) {
      return x >= r.x - slack && x <= r.x + r.width + slack &&
             y >= r.y - slack && y <= r.y + r.height + slack;
    };
    // Every mark of the PDF dark on the image (k pixels a mm), and every
    // dark pixel of the margins on a mark or in the slug's band.
    const auto expectMarks = [&](const QImage& image, double k,
                                 const vantrel::test::PdfPage& page,
                                 const char* what) {
      const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
      std::vector<vantrel::MmRect> fromPdf;
      for (const auto& rect : vantrel::test::ScanContent(page).rects) {
        if (std::min(rect.width, rect.height) < 0.11) {
          fromPdf.push_back({rect.x, layout.pageHeightMm - rect.y - rect.height,
                             rect.width, rect.height});
        }
      }
      QCOMPARE(fromPdf.size(), places.marks.size());
      for (const vantrel::MmRect& mark : fromPdf) {
        const int x = static_cast<int>((mark.x + mark.width / 2) * k);
        const int y = static_cast<int>((mark.y + mark.height / 2) * k);
        QVERIFY2(qGray(gray.pixel(x, y)) < 160,
                 qPrintable(QStringLiteral("%1: no mark at %2, %3 mm")
                                .arg(QLatin1String(what))
                                .arg(mark.x)
                                .arg(mark.y)));
      }
      const vantrel::MmRect labels{
          layout.marginLeftMm, layout.marginTopMm,
          layout.pageWidthMm - layout.marginLeftMm - layout.marginRightMm,
          layout.pageHeightMm - layout.marginTopMm - layout.marginBottomMm};
      bool slugInked = false;
      const double pixel = 1.5 / k;
      for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
          const double mx = (x + 0.5) / k;
          const double my = (y + 0.5) / k;
          if (row[x] >= 160 || inside(labels, mx, my, -pixel)) {
            continue;
          }
          if (inside(slug, mx, my, 0)) {
            slugInked = true;
            continue;
          }
          QVERIFY2(std::any_of(fromPdf.begin(), fromPdf.end(),
                               [&](const vantrel::MmRect& mark) {
                                 return inside(mark, mx, my, pixel);
                               }),
                   qPrintable(QStringLiteral("%1: ink at %2, %3 mm")
                                  .arg(QLatin1String(what))
                                  .arg(mx)
                                  .arg(my)));
        }
      }
      QVERIFY2(slugInked, what);
    };
    constexpr int kDpi = 400;
    for (std::size_t p = 0; p < pdf.size(); ++p) {
      preview.ShowPage(p);
      const QImage shown =
          preview.findChild<QWidget*>(QStringLiteral("page"))->grab().toImage();
      expectMarks(shown, preview.PixelsPerMm(), pdf[p], "preview");
      const QImage printed =
          Rasterise(painted, static_cast<int>(p) + 1, kDpi, dir_->path());
      if (printed.isNull()) {
        QSKIP("pdftoppm was not found: the printer's pages are not read");
      }
      expectMarks(printed, kDpi / 25.4, pdf[p], "printer");
    }
#ifndef _WIN32
    const QString pdftotext = QStringLiteral("/usr/bin/pdftotext");
    if (!QFile::exists(pdftotext)) {
      QSKIP("pdftotext was not found: the slugs are not read");
    }
    const auto text = [&](const QString& file) {
      QProcess reader;
      reader.start(pdftotext, {file, QStringLiteral("-")});
      reader.waitForFinished(30000);
      return QString::fromUtf8(reader.readAllStandardOutput());
    };
    const QString fromPdf = text(Path("rifas.pdf"));
    const QString fromPrinter = text(painted);
    for (const QString& expected :
         {QStringLiteral("Rifas · Folha 1 de 2 · %1 a %2")
              .arg(lines[0], lines[6]),
          QStringLiteral("Rifas · Folha 2 de 2 · %1 a %2")
              .arg(lines[1], lines[7])}) {
      QVERIFY2(fromPdf.contains(expected), qPrintable(fromPdf));
      QVERIFY2(fromPrinter.contains(expected), qPrintable(fromPrinter));
    }
#endif
  }

  // The job's copies, skip and order reach the printer's pages as they
  // reach the PDF: 13 lines twice from the sixth place of a 3 x 10 sheet
  // make two pages, the first five places empty, line 12's copy alone on
  // the second page. The order is remembered; the copies and the skip,
  // that job's, are not.
  void printsAndRemembersTheJob() {
    const QStringList lines = Range(500, 13);
    SetList(ListOf(lines));
    vantrel::PlacementOptions placement;
    placement.copies = 2;
    placement.skip = 5;
    placement.order = vantrel::FillOrder::kColumns;
    const LabelJob job{
        vantrel::test::GoodSettings(SmallStyle(), FirstSheet(), placement),
        false, Path("x")};
    Answer(job);
    const QString printed = Path("copias.pdf");
    PrintTo(printed);
    QTest::keyClick(form_->Memo1, Qt::Key_P, Qt::ControlModifier);
    const QByteArray bytes = ReadFile(printed);
    QVERIFY(bytes.startsWith("%PDF"));
    QCOMPARE(PageCount(bytes), 2);
    const vantrel::PlacementOptions remembered = LoadPlacementOptions();
    QCOMPARE(remembered.copies, 1);
    QCOMPARE(remembered.skip, 0);
    QVERIFY(remembered.order == vantrel::FillOrder::kColumns);

    constexpr int kDpi = 300;
    const QImage first = Rasterise(printed, 1, kDpi, dir_->path());
    const QImage second = Rasterise(printed, 2, kDpi, dir_->path());
    if (first.isNull()) {
      QSKIP("pdftoppm was not found: the pages are not read back");
    }
    const vantrel::LabelLayout& layout = job.settings.Layout();
    const auto blank = [&](const QImage& page, int index) {
      const QImage cell = Crop(page, layout.Label(index), kDpi)
                              .convertToFormat(QImage::Format_Grayscale8);
      for (int y = 0; y < cell.height(); ++y) {
        const uchar* row = cell.constScanLine(y);
        for (int x = 0; x < cell.width(); ++x) {
          if (row[x] < 128) {
            return false;
          }
        }
      }
      return true;
    };
    // Column by column: the skipped places are the first column's top five.
    for (const int skipped : {0, 3, 6, 9, 12}) {
      QVERIFY2(blank(first, skipped), qPrintable(QString::number(skipped)));
    }
    QVERIFY(!blank(first, 15));
    QVERIFY(!blank(second, 0));
    QVERIFY(blank(second, 1));
    QVERIFY(blank(second, 3));
    if (kHaveReaders) {
      const vantrel::LabelPlacement& at = job.settings.Placement();
      for (std::uint64_t n = 0; n < 26; ++n) {
        const vantrel::LabelPlace place = at.Place(n);
        QCOMPARE(ReadBoth(Crop(place.page == 0 ? first : second,
                               layout.Label(place.index), kDpi)),
                 lines[static_cast<qsizetype>(n / 2)]);
      }
    }
  }
};

QTEST_MAIN(ListLabelsTest)
#include "list_labels_test.moc"
