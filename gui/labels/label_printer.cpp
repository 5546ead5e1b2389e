// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/label_printer.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "gui/barcode/label_painter.h"
#include "gui/modal/message_box.h"
#include "gui/modal/save_file_dialog.h"
#include "gui/modal/save_folders.h"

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

// The pages the printer was asked for, within the job's; nothing when the
// range holds none of them.
std::optional<vantrel::PageRange> AskedPages(const QPrinter& printer,
                                             std::uint64_t pages) {
  vantrel::PageRange span;
  span.last = pages == 0 ? 0 : pages - 1;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    const auto from = static_cast<std::uint64_t>(printer.fromPage());
    const auto to = static_cast<std::uint64_t>(
        std::max(printer.fromPage(), printer.toPage()));
    if (from > pages) {
      return std::nullopt;
    }
    span.first = from - 1;
    span.last = std::min(span.last, to - 1);
  }
  return span;
}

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

void SetUpPrinter(QPrinter& printer, const vantrel::LabelLayout& layout) {
  printer.setFullPage(true);
  printer.setPageLayout(
      QPageLayout(PrinterPageSize(layout, printer.outputFormat()),
                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setColorMode(QPrinter::GrayScale);
  printer.setDocName(QStringLiteral("Etiquetas - Vantrel"));
  printer.setCreator(QStringLiteral("Vantrel I2of5"));
}

std::optional<vantrel::PageRange> TLabelPrinter::Execute(
    QWidget* parent, QPrinter& printer, const vantrel::LabelLayout& layout,
    std::uint64_t pages) {
  if (TInstalledPrinters::Names().isEmpty()) {
    TMessageBox::Show(
        parent, QMessageBox::Information,
        QStringLiteral("Não há nenhuma impressora instalada. Instale uma "
                       "impressora, ou grave as etiquetas num arquivo PDF "
                       "com \"Exportar lista...\"."),
        QMessageBox::Ok);
    return std::nullopt;
  }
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
  const std::optional<vantrel::PageRange> span = AskedPages(printer, pages);
  if (!span) {
    TMessageBox::Show(parent, QMessageBox::Warning,
                      QStringLiteral("As etiquetas ocupam %1 páginas: a "
                                     "página %2 não existe.")
                          .arg(pages)
                          .arg(printer.fromPage()),
                      QMessageBox::Ok);
  }
  return span;
}

void PaintLabelAt(QPainter& painter, const vantrel::LabelSettings& settings,
                  int index, std::string_view digits) {
  const vantrel::SymbolLayout& symbol = settings.Symbol();
  const vantrel::MmRect place = settings.Layout().SymbolIn(index, symbol);
  PaintSymbol(painter, symbol, digits, QPointF(place.x, place.y));
}

PrinterLabels::PrinterLabels(QPrinter& printer,
                             const vantrel::LabelSettings& settings,
                             vantrel::PageRange pages)
    : printer_(printer), settings_(settings), pages_(pages) {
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
  if (placement.Place(labels_).page > pages_.last ||
      placement.Place(labels_ + static_cast<std::uint64_t>(copies) - 1).page <
          pages_.first) {
    labels_ += static_cast<std::uint64_t>(copies);  // none on a page asked
    return;
  }
  std::vector<vantrel::MmRect> bars;
  settings_.Symbol().Bars(digits, bars);  // throws before a new page is begun
  for (int copy = 0; copy < copies; ++copy) {
    const vantrel::LabelPlace at = placement.Place(labels_++);
    if (!pages_.Holds(at.page)) {
      continue;
    }
    // The printer starts on a page of its own: the first page printed.
    if (page_ && at.page != *page_ && !printer_.newPage()) {
      throw std::runtime_error("A impressora não aceitou uma nova página");
    }
    page_ = at.page;
    PaintLabelAt(painter_, settings_, at.index, digits);
  }
}

PrinterLabels::~PrinterLabels() {
  // Never a part of the job that could pass for all of it.
  if (painter_.isActive()) {
    Abort();
  }
}

void PrinterLabels::Finish() {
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
