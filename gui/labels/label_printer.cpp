// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/label_printer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>
#include <stdexcept>

#include "gui/barcode/label_painter.h"

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

QPageSize PageSizeOf(const vantrel::LabelLayout& layout) {
  if (layout.pageWidthMm == vantrel::kA4WidthMm &&
      layout.pageHeightMm == vantrel::kA4HeightMm) {
    return QPageSize(QPageSize::A4);  // named, so that a driver knows it
  }
  // Whole points rounded up: the labels keep their places from the top
  // left corner and nothing is cut.
  const QSizeF points(std::ceil(layout.pageWidthMm * kPointsPerMm - 1e-6),
                      std::ceil(layout.pageHeightMm * kPointsPerMm - 1e-6));
  return QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

}  // namespace

void SetUpPrinter(QPrinter& printer, const vantrel::LabelLayout& layout) {
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(PageSizeOf(layout), QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
  printer.setColorMode(QPrinter::GrayScale);
  printer.setDocName(QStringLiteral("Etiquetas - Vantrel"));
  printer.setCreator(QStringLiteral("Vantrel I2of5"));
}

bool TLabelPrinter::Execute(QWidget* parent, QPrinter& printer,
                            const vantrel::LabelLayout& layout) {
  SetUpPrinter(printer, layout);
  if (const Answer answer = TakeNextAnswer()) {
    return answer(printer);
  }
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Imprimir etiquetas"));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  // The labels are laid out for this page: a size chosen in the dialog
  // would cut or misplace them.
  SetUpPrinter(printer, layout);
  return true;
}

void PaintLabelAt(QPainter& painter, const vantrel::LabelSettings& settings,
                  int index, std::string_view digits) {
  const vantrel::SymbolLayout& symbol = settings.Symbol();
  const vantrel::MmRect place =
      settings.Layout().SymbolIn(index, symbol.Width(), symbol.Height());
  PaintSymbol(painter, symbol, digits, QPointF(place.x, place.y));
}

PrinterLabels::PrinterLabels(QPrinter& printer,
                             const vantrel::LabelSettings& settings)
    : printer_(printer), settings_(settings) {
  if (!painter_.begin(&printer_)) {
    throw std::runtime_error("Não foi possível iniciar a impressão");
  }
  // Millimetres from the paper's top left corner.
  const double dotsPerMm = printer_.resolution() / 25.4;
  painter_.scale(dotsPerMm, dotsPerMm);
}

void PrinterLabels::Add(std::string_view digits) {
  std::vector<vantrel::MmRect> bars;
  settings_.Symbol().Bars(digits, bars);  // throws before a new page is begun
  const vantrel::LabelPlacement& placement = settings_.Placement();
  for (int copy = 0; copy < placement.Options().copies; ++copy) {
    const vantrel::LabelPlace at = placement.Place(labels_);
    if (at.page != page_) {
      if (!printer_.newPage()) {
        throw std::runtime_error("A impressora não aceitou uma nova página");
      }
      page_ = at.page;
    }
    PaintLabelAt(painter_, settings_, at.index, digits);
    ++labels_;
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
