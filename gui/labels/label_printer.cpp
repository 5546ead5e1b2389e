// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/label_printer.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "gui/barcode/label_painter.h"
#ifdef VANTREL_HAVE_CUPS
#include "gui/labels/cups_job.h"
#endif
#include "gui/labels/sheet_marks_painter.h"
#include "gui/modal/message_box.h"
#include "gui/modal/save_file_dialog.h"
#include "gui/modal/save_folders.h"
#include "gui/modal/screen_fit.h"

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

QString MmText(double mm) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil)
      .toString(mm, 'f', 2)
      .remove(QRegularExpression(QStringLiteral(",?0+$")));
}

}  // namespace

QPageSize PrinterPageSize(const vantrel::LabelLayout& layout,
                          QPrinter::OutputFormat format) {
  if (layout.pageWidthMm == vantrel::kA4WidthMm &&
      layout.pageHeightMm == vantrel::kA4HeightMm) {
    return QPageSize(QPageSize::A4);  // named, so that a driver knows it
  }
  if (format == QPrinter::PdfFormat) {
    // Qt's PDF writer sizes its pages in whole points: rounded up, the
    // labels keep their places from the top left corner and nothing is cut.
    const QSizeF points(std::ceil(layout.pageWidthMm * kPointsPerMm - 1e-6),
                        std::ceil(layout.pageHeightMm * kPointsPerMm - 1e-6));
    return QPageSize(points, QPageSize::Point, QString(),
                     QPageSize::ExactMatch);
  }
  // A printer driver takes tenths of a millimetre: defined in millimetres,
  // the size reaches it exactly (in points it would be rounded to whole
  // points first), and the dialog names it as it is.
  return QPageSize(
      QSizeF(layout.pageWidthMm, layout.pageHeightMm), QPageSize::Millimeter,
      QStringLiteral("%1 x %2 mm")
          .arg(MmText(layout.pageWidthMm), MmText(layout.pageHeightMm)),
      QPageSize::ExactMatch);
}

namespace {

// Where Qt's print dialog on Unix leaves its CUPS options: names and
// values in turn on the print engine (QCUPSSupport's key; no other engine
// answers to it).
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Odd or even pages as the user chose them. Qt's dialog sets CUPS's
// "page-set" for a program that sends only the pages of its range, so it
// counts from the range's first page: for a range starting on an even page
// it swaps the two. Swapped back, the choice counts from the job's first
// page, as the user sees them numbered.
vantrel::PageParity AskedParity(const QPrinter& printer) {
  const QStringList options =
      printer.printEngine()->property(kCupsOptions).toStringList();
  vantrel::PageParity parity = vantrel::PageParity::kAll;
  for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
    if (options[i] == QLatin1String("page-set")) {
      if (options[i + 1] == QLatin1String("odd")) {
        parity = vantrel::PageParity::kOdd;
      } else if (options[i + 1] == QLatin1String("even")) {
        parity = vantrel::PageParity::kEven;
      }
    }
  }
  if (parity != vantrel::PageParity::kAll &&
      printer.printRange() == QPrinter::PageRange &&
      printer.fromPage() % 2 == 0) {
    parity = parity == vantrel::PageParity::kOdd ? vantrel::PageParity::kEven
                                                 : vantrel::PageParity::kOdd;
  }
  return parity;
}

}  // namespace

vantrel::PageSelection AskedPages(const QPrinter& printer) {
  std::vector<vantrel::PageRange> ranges;
  if (printer.printRange() == QPrinter::PageRange) {
    // Every range of "2,4" or "1-2,5", not only the first to the last.
    for (const QPageRanges::Range& range : printer.pageRanges().toRangeList()) {
      if (range.from > 0 && range.to >= range.from) {
        ranges.push_back({static_cast<std::uint64_t>(range.from - 1),
                          static_cast<std::uint64_t>(range.to - 1)});
      }
    }
    if (ranges.empty() && printer.fromPage() > 0) {
      ranges.push_back(
          {static_cast<std::uint64_t>(printer.fromPage() - 1),
           static_cast<std::uint64_t>(
               std::max(printer.fromPage(), printer.toPage()) - 1)});
    }
  }
  return vantrel::PageSelection(ranges, AskedParity(printer));
}

namespace {

SaveFileRequest PrintFileRequest() {
  SaveFileRequest request;
  request.title = QStringLiteral("Imprimir para arquivo");
  request.filters = {QStringLiteral("Arquivo de impressão (*.prn)"),
                     QStringLiteral("Documento PDF (*.pdf)")};
  request.suffixes = {QStringLiteral("prn"), QStringLiteral("pdf")};
  request.fileName = QStringLiteral("Etiquetas.prn");
  request.folderKey = save_folders::kLabels;
  return request;
}

// What Windows' print dialog leaves as the file of "Para arquivo": the
// spooler would ask for the name, but not every one does (Wine's writes
// nothing), so the program asks itself.
constexpr char kAskedFile[] = "FILE:";

}  // namespace

QStringList TInstalledPrinters::Names() {
  if (const Answer answer = TakeNextAnswer()) {
    return answer();
  }
  return QPrinterInfo::availablePrinterNames();
}

bool TPrintService::Running() {
  if (const Answer answer = TakeNextAnswer()) {
    return answer();
  }
#ifdef VANTREL_HAVE_CUPS
  return CupsServiceRunning();
#else
  return true;
#endif
}

bool CanPrint(QWidget* parent) {
  // Without the service no printer is listed: it is named first, so that
  // a user is not sent to install a printer that is there.
  if (!TPrintService::Running()) {
    TMessageBox::Show(
        parent, QMessageBox::Warning,
        QStringLiteral("O serviço de impressão do sistema (CUPS) não está "
                       "funcionando, e sem ele nenhuma impressora imprime. "
                       "Inicie-o, ou peça a quem cuida do computador, ou "
                       "grave as etiquetas num arquivo PDF com \"Exportar "
                       "lista...\"."),
        QMessageBox::Ok);
    return false;
  }
  if (TInstalledPrinters::Names().isEmpty()) {
    TMessageBox::Show(
        parent, QMessageBox::Information,
        QStringLiteral("Não há nenhuma impressora instalada. Instale uma "
                       "impressora, ou grave as etiquetas num arquivo PDF "
                       "com \"Exportar lista...\"."),
        QMessageBox::Ok);
    return false;
  }
  return true;
}

std::optional<QString> TPrintFileName::Ask(QWidget* parent) {
  const SaveFileRequest request = PrintFileRequest();
  if (const Answer answer = TakeNextAnswer()) {
    const QString name = answer(request.fileName);
    if (name.isEmpty()) {
      return std::nullopt;
    }
    return TakeAnsweredFileName(request, name);
  }
  const std::optional<SaveFileChoice> choice = AskSaveFileName(parent, request);
  if (!choice) {
    return std::nullopt;
  }
  return choice->fileName;
}

void FitPrintDialog(QPrintDialog& dialog) {
  // "Opções >>" makes the dialog taller where it stands: on a small screen
  // its buttons would go below the screen's edge.
  KeepOnScreen(dialog);
}

void SetUpPrinter(QPrinter& printer, const vantrel::LabelLayout& layout) {
  printer.setFullPage(true);
  printer.setPageLayout(
      QPageLayout(PrinterPageSize(layout, printer.outputFormat()),
                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setColorMode(QPrinter::GrayScale);
  printer.setDocName(QStringLiteral("Etiquetas - Vantrel"));
  printer.setCreator(QStringLiteral("Vantrel I2of5"));
}

std::optional<vantrel::PageSelection> TLabelPrinter::Execute(
    QWidget* parent, QPrinter& printer, const vantrel::LabelLayout& layout,
    std::uint64_t pages) {
  SetUpPrinter(printer, layout);
  const int lastPage = static_cast<int>(
      std::min<std::uint64_t>(std::max<std::uint64_t>(pages, 1), INT_MAX));
  printer.setPrintRange(QPrinter::AllPages);
  printer.setFromTo(1, lastPage);
  if (const Answer answer = TakeNextAnswer()) {
    if (!answer(printer)) {
      return std::nullopt;
    }
  } else {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir etiquetas"));
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setMinMax(1, lastPage);
    FitPrintDialog(dialog);
    if (dialog.exec() != QDialog::Accepted) {
      return std::nullopt;
    }
  }
  if (printer.outputFileName() == QLatin1String(kAskedFile)) {
    const std::optional<QString> file = TPrintFileName::Ask(parent);
    if (!file) {
      return std::nullopt;
    }
    printer.setOutputFileName(*file);  // a .pdf name gets Qt's PDF writer
  }
  // The labels are laid out for this page: a size chosen in the dialog
  // would cut or misplace them.
  SetUpPrinter(printer, layout);
  const vantrel::PageSelection asked = AskedPages(printer);
  if (asked.CountIn(pages) == 0) {
    const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    const QString held = pages == 1
                             ? QStringLiteral("As etiquetas ocupam 1 página")
                             : QStringLiteral("As etiquetas ocupam %1 páginas")
                                   .arg(locale.toString(qulonglong{pages}));
    TMessageBox::Show(
        parent, QMessageBox::Warning,
        printer.fromPage() > 0 &&
                static_cast<std::uint64_t>(printer.fromPage()) > pages
            ? held + QStringLiteral(": a página %1 não existe.")
                         .arg(locale.toString(printer.fromPage()))
            : held + QStringLiteral(", e nenhuma delas é das páginas pedidas."),
        QMessageBox::Ok);
    return std::nullopt;
  }
  return asked;
}

void PaintLabelAt(QPainter& painter, const vantrel::LabelSettings& settings,
                  int index, std::string_view digits) {
  const vantrel::SymbolTransform to = settings.SymbolAt(index).Transform();
  const QTransform page = painter.transform();
  painter.setTransform(QTransform(to.a, to.b, to.c, to.d, to.e, to.f) * page);
  // The page's own transform back whatever happens: a bad line throws.
  try {
    PaintSymbol(painter, settings.Symbol(), digits, QPointF(0, 0));
  } catch (...) {
    painter.setTransform(page);
    throw;
  }
  painter.setTransform(page);
}

PrinterLabels::PrinterLabels(QPrinter& printer,
                             const vantrel::LabelSettings& settings,
                             vantrel::PageSelection pages)
    : printer_(printer), settings_(settings), pages_(std::move(pages)) {
  if (!painter_.begin(&printer_)) {
    throw std::runtime_error("Não foi possível iniciar a impressão");
  }
  // Millimetres from the paper's top left corner.
  const double dotsPerMm = printer_.resolution() / 25.4;
  painter_.scale(dotsPerMm, dotsPerMm);
}

void PrinterLabels::Add(std::string_view digits) {
  const vantrel::LabelPlacement& placement = settings_.Placement();
  const int copies = placement.Options().copies;
  if (!pages_.HoldsAnyOf(
          placement.Place(labels_).page,
          placement.Place(labels_ + static_cast<std::uint64_t>(copies) - 1)
              .page)) {
    labels_ += static_cast<std::uint64_t>(copies);  // none on a page asked
    return;
  }
  std::vector<vantrel::MmRect> bars;
  settings_.Symbol().Bars(digits, bars);  // throws before a new page is begun
  for (int copy = 0; copy < copies; ++copy) {
    const vantrel::LabelPlace at = placement.Place(labels_++);
    if (pages_.Holds(at.page)) {
      Paint(at, digits);
    }
  }
}

void PrinterLabels::AddAt(std::uint64_t label, std::string_view digits) {
  const vantrel::LabelPlace at = settings_.Placement().Place(label);
  ++labels_;
  if (!pages_.Holds(at.page)) {
    return;
  }
  std::vector<vantrel::MmRect> bars;
  settings_.Symbol().Bars(digits, bars);  // throws before a new page is begun
  Paint(at, digits);
}

void PrinterLabels::Paint(const vantrel::LabelPlace& at,
                          std::string_view digits) {
  TurnTo(at.page);
  if (firstOnPage_.empty()) {
    firstOnPage_ = digits;
  }
  lastOnPage_ = digits;
  PaintLabelAt(painter_, settings_, at.index, digits);
}

void PrinterLabels::TurnTo(std::uint64_t page) {
  if (page_ && page == *page_) {
    return;
  }
  // The printer starts on a page of its own: the first page printed.
  if (page_) {
    EndPage();
    if (!printer_.newPage()) {
      throw std::runtime_error("A impressora não aceitou uma nova página");
    }
  }
  page_ = page;
}

void PrinterLabels::EndPage() {
  PaintSheetMarks(painter_, settings_,
                  SheetSlugText(settings_, *page_, firstOnPage_, lastOnPage_));
  firstOnPage_.clear();
  lastOnPage_.clear();
}

PrinterLabels::~PrinterLabels() {
  // Never a part of the job that could pass for all of it.
  if (painter_.isActive()) {
    Abort();
  }
}

void PrinterLabels::Finish() {
  if (page_ && painter_.isActive()) {
    EndPage();
  }
  if (painter_.isActive() && !painter_.end()) {
    throw std::runtime_error("A impressão não pôde ser concluída");
  }
}

void PrinterLabels::Abort() {
  printer_.abort();
  if (painter_.isActive()) {
    painter_.end();
  }
}
