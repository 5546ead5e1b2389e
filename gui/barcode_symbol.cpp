// SPDX-License-Identifier: GPL-3.0-or-later
#include "barcode_symbol.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "sequence.h"

namespace {

// Bearer bars three modules thick; quiet zones of ten modules, the least
// that readers are made for.
constexpr double kBearerModules = 3;
constexpr double kQuietModules = 10;

// About 600 dpi, rounded to whole pixels per narrow module.
constexpr double kPngDotsPerMm = 600 / 25.4;
// Vector output in hundredths of a millimetre.
constexpr double kVectorUnitsPerMm = 100;

bool InRange(double value, double low, double high) {
  return value >= low && value <= high;  // false for NaN
}

}  // namespace

void CheckStyle(const BarcodeStyle& style) {
  if (!InRange(style.narrowMm, kMinNarrowMm, kMaxNarrowMm) ||
      !InRange(style.ratio, kMinRatio, kMaxRatio) ||
      !InRange(style.heightMm, kMinHeightMm, kMaxHeightMm)) {
    throw std::invalid_argument(
        "Configuração de exportação fora dos limites: módulo de 0,25 a 2 mm, "
        "razão de 2,25 a 3, altura de 5 a 100 mm");
  }
}

double BarcodeLayout::Width() const {
  // The core counts the symbol in narrow modules, a + b * ratio: a narrow
  // modules and b wide elements. Taken apart, a layout in whole pixels
  // stays whole.
  static const double narrowModules =
      vantrel::ItfSymbolModules(vantrel::kLineChars, 0);
  static const double wideElements =
      vantrel::ItfSymbolModules(vantrel::kLineChars, 1) - narrowModules;
  const double symbol = narrowModules * narrow + wideElements * wide;
  return symbol + 2 * quiet + (box ? 2 * bearer : 0);
}

double BarcodeLayout::Height() const {
  // Room below the digits' baseline for the face's descent.
  return bars + 2 * bearer + (text > 0 ? gap + text * 1.25 : 0);
}

BarcodeLayout BarcodeLayoutMm(const BarcodeStyle& style, double unitsPerMm) {
  BarcodeLayout layout;
  layout.narrow = style.narrowMm * unitsPerMm;
  layout.wide = layout.narrow * style.ratio;
  layout.quiet = kQuietModules * layout.narrow;
  layout.bars = style.heightMm * unitsPerMm;
  layout.bearer =
      style.bearer == BearerStyle::kNone ? 0 : kBearerModules * layout.narrow;
  layout.box = style.bearer == BearerStyle::kBox;
  layout.text = style.text ? std::max(2.0 * unitsPerMm, 6 * layout.narrow) : 0;
  layout.gap = style.text ? 2 * layout.narrow : 0;
  return layout;
}

BarcodeLayout BarcodeLayoutPixels(const BarcodeStyle& style, int narrowPx) {
  BarcodeLayout layout;
  const double k = std::max(1, narrowPx);
  layout.narrow = k;
  layout.wide = std::round(k * style.ratio);
  layout.quiet = kQuietModules * k;
  layout.bars = std::round(style.heightMm / style.narrowMm * k);
  layout.bearer = style.bearer == BearerStyle::kNone ? 0 : kBearerModules * k;
  layout.box = style.bearer == BearerStyle::kBox;
  layout.text = style.text ? std::max(12.0, 6 * k) : 0;
  layout.gap = style.text ? 2 * k : 0;
  return layout;
}

void PaintBarcode(QPainter& painter, const QString& digits,
                  const BarcodeLayout& layout) {
  const std::string pattern = vantrel::ItfPattern(digits.toStdString());
  const double width = layout.Width();
  const QColor black(Qt::black);
  painter.fillRect(QRectF(0, 0, width, layout.Height()), Qt::white);

  const double left = layout.box ? layout.bearer : 0;
  const double top = layout.bearer;
  double x = left + layout.quiet;
  bool bar = true;
  for (const char element : pattern) {
    const double w = element == 'w' ? layout.wide : layout.narrow;
    if (bar) {
      painter.fillRect(QRectF(x, top, w, layout.bars), black);
    }
    x += w;
    bar = !bar;
  }

  if (layout.bearer > 0) {
    const double bottom = top + layout.bars;
    painter.fillRect(QRectF(0, 0, width, layout.bearer), black);
    painter.fillRect(QRectF(0, bottom, width, layout.bearer), black);
    if (layout.box) {
      painter.fillRect(QRectF(0, 0, layout.bearer, bottom + layout.bearer),
                       black);
      painter.fillRect(QRectF(width - layout.bearer, 0, layout.bearer,
                              bottom + layout.bearer),
                       black);
    }
  }

  if (layout.text > 0) {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(layout.text))));
    painter.setFont(font);
    painter.setPen(black);
    const double y = top + layout.bars + layout.bearer + layout.gap;
    painter.drawText(QRectF(0, y, width, layout.Height() - y),
                     Qt::AlignHCenter | Qt::AlignTop, digits);
  }
}

namespace {

// Paints the symbol on a file's device; false when the device would not
// take it.
bool PaintOn(QPaintDevice& device, const QString& digits,
             const BarcodeLayout& layout) {
  QPainter painter;
  if (!painter.begin(&device)) {
    return false;
  }
  PaintBarcode(painter, digits, layout);
  return painter.end();
}

}  // namespace

std::optional<ExportFormat> ExportFormatOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("svg")) {
    return ExportFormat::kSvg;
  }
  if (suffix == QLatin1String("pdf")) {
    return ExportFormat::kPdf;
  }
  if (suffix == QLatin1String("png")) {
    return ExportFormat::kPng;
  }
  return std::nullopt;
}

QByteArray ExportBarcode(const QString& digits, const BarcodeStyle& style,
                         ExportFormat format) {
  CheckStyle(style);
  vantrel::ItfPattern(digits.toStdString());  // throws before any output
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);

  if (format == ExportFormat::kPng) {
    const auto narrowPx = std::max(
        1, static_cast<int>(std::lround(style.narrowMm * kPngDotsPerMm)));
    const BarcodeLayout layout = BarcodeLayoutPixels(style, narrowPx);
    QImage image(static_cast<int>(std::ceil(layout.Width())),
                 static_cast<int>(std::ceil(layout.Height())),
                 QImage::Format_RGB32);
    {
      QPainter painter(&image);
      PaintBarcode(painter, digits, layout);
    }
    image = image.convertToFormat(QImage::Format_Grayscale8);
    // Printed at its own resolution, a module is the chosen size exactly.
    const auto dotsPerMetre =
        static_cast<int>(std::lround(narrowPx / style.narrowMm * 1000));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    if (!image.save(&buffer, "PNG")) {
      throw std::runtime_error("Não foi possível gerar a imagem PNG");
    }
    return bytes;
  }

  const BarcodeLayout layout = BarcodeLayoutMm(style, kVectorUnitsPerMm);
  const double widthMm = layout.Width() / kVectorUnitsPerMm;
  const double heightMm = layout.Height() / kVectorUnitsPerMm;
  const int dpi = static_cast<int>(std::lround(kVectorUnitsPerMm * 25.4));
  bool painted = false;
  if (format == ExportFormat::kSvg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(dpi);
    const QSize size(static_cast<int>(std::ceil(layout.Width())),
                     static_cast<int>(std::ceil(layout.Height())));
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(digits);
    painted = PaintOn(svg, digits, layout);
  } else {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(dpi);
    pdf.setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter,
                              QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    pdf.setCreator(QStringLiteral("Vantrel I2of5"));
    pdf.setTitle(digits);
    painted = PaintOn(pdf, digits, layout);
  }
  if (!painted || bytes.isEmpty()) {
    throw std::runtime_error(format == ExportFormat::kSvg
                                 ? "Não foi possível gerar o SVG"
                                 : "Não foi possível gerar o PDF");
  }
  return bytes;
}
