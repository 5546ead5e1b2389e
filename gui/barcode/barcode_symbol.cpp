// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/barcode/barcode_symbol.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/labels/label_settings.h"
#include "core/labels/label_symbol.h"
#include "core/labels/number_text.h"
#include "core/labels/paper_choice.h"
#include "core/output/output_sink.h"
#include "core/output/pdf_writer.h"
#include "core/output/svg_writer.h"
#include "gui/barcode/label_painter.h"

namespace {

constexpr double kPngDotsPerMm = 600 / 25.4;
// How far from 600 dpi a resolution may go to hold the ratio exactly.
constexpr int kMaxExtraPixels = 3;

QString Mm(double mm) { return QString::fromStdString(vantrel::MmText(mm)); }

}  // namespace

bool PngPlan::Exact(double wantedRatio) const {
  return std::abs(ratio - wantedRatio) < 1e-9 &&
         SizeHeld(widthMm, wantedWidthMm) && SizeHeld(heightMm, wantedHeightMm);
}

bool PngPlan::SizeHeld(double got, double wanted) const {
  // The digits' outlines end anywhere in a pixel: within one pixel is as
  // close as whole pixels come.
  return std::abs(got - wanted) < 1 / dotsPerMm;
}

PngPlan PlanPng(const vantrel::LabelStyle& style) {
  const int nearest = std::max(
      1, static_cast<int>(std::lround(style.moduleMm * kPngDotsPerMm)));
  int narrow = nearest;
  for (int n = nearest; n <= nearest + kMaxExtraPixels; ++n) {
    const double wide = style.wideRatio * n;
    if (std::abs(wide - std::round(wide)) < 1e-9) {
      narrow = n;
      break;
    }
  }
  PngPlan plan;
  plan.narrowPx = narrow;
  plan.widePx = static_cast<int>(std::lround(style.wideRatio * narrow));
  plan.ratio = static_cast<double>(plan.widePx) / narrow;
  // A PNG carries whole dots per metre: the module comes out exact to a
  // thousandth of a percent.
  plan.dotsPerMm = std::round(narrow / style.moduleMm * 1000) / 1000;
  const QSizeF pixels = SymbolPixels(style, narrow);
  plan.pixels = QSize(static_cast<int>(std::ceil(pixels.width() - 1e-6)),
                      static_cast<int>(std::ceil(pixels.height() - 1e-6)));
  plan.widthMm = plan.pixels.width() / plan.dotsPerMm;
  plan.heightMm = plan.pixels.height() / plan.dotsPerMm;
  const vantrel::SymbolLayout wanted(style);
  plan.wantedWidthMm = wanted.Width();
  plan.wantedHeightMm = wanted.Height();
  return plan;
}

QString PngNote(const vantrel::LabelStyle& style) {
  const PngPlan plan = PlanPng(style);
  const QString pixels =
      QStringLiteral(
          "PNG: %1 x %2 pixels a %3 dpi, módulo estreito de %4 px e "
          "largo de %5 px")
          .arg(plan.pixels.width())
          .arg(plan.pixels.height())
          .arg(static_cast<int>(std::lround(plan.dotsPerMm * 25.4)))
          .arg(plan.narrowPx)
          .arg(plan.widePx);
  if (plan.Exact(style.wideRatio)) {
    return pixels + QStringLiteral(": medidas exatas.");
  }
  QStringList off;
  if (std::abs(plan.ratio - style.wideRatio) >= 1e-9) {
    off << QStringLiteral("razão %1 em vez de %2")
               .arg(QString::fromStdString(
                        vantrel::DecimalText(plan.ratio, 2, ',')),
                    QString::fromStdString(
                        vantrel::DecimalText(style.wideRatio, 3, ',')));
  }
  const auto side = [&](const char* what, double got, double wanted) {
    if (!plan.SizeHeld(got, wanted)) {
      off << QStringLiteral("%1 %2 mm em vez de %3 mm (%4%5 %)")
                 .arg(QString::fromUtf8(what), Mm(got), Mm(wanted),
                      got > wanted ? QStringLiteral("+") : QString(),
                      QString::fromStdString(vantrel::DecimalText(
                          (got - wanted) / wanted * 100, 1, ',')));
    }
  };
  side("largura", plan.widthMm, plan.wantedWidthMm);
  side("altura", plan.heightMm, plan.wantedHeightMm);
  return pixels +
         QStringLiteral(
             ". Pixels inteiros não comportam estas "
             "medidas: ") +
         off.join(QStringLiteral("; ")) +
         QStringLiteral(". Para medidas exatas, use SVG ou PDF.");
}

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

QByteArray ExportBarcode(const QString& digits,
                         const vantrel::LabelStyle& style,
                         ExportFormat format) {
  // One symbol on a page of its own size: only the style can be wrong.
  std::string problem;
  const std::optional<vantrel::LabelSettings> settings =
      vantrel::LabelSettings::Make(style, vantrel::SymbolPage(), problem);
  if (!settings) {
    throw vantrel::LabelSettingsError(problem);
  }
  const std::string line = digits.toStdString();
  const vantrel::SymbolLayout& symbol = settings->Symbol();
  if (format != ExportFormat::kPng) {
    vantrel::StringSink sink;
    if (format == ExportFormat::kSvg) {
      const std::string_view lines[] = {line};
      vantrel::WriteLabelsSvg(sink, *settings, lines);
    } else {
      vantrel::PdfLabelWriter pdf(sink, *settings);
      pdf.Add(line);
      pdf.Finish();
    }
    return QByteArray::fromStdString(sink.Bytes());
  }

  const PngPlan plan = PlanPng(style);
  std::vector<vantrel::MmRect> bars;
  symbol.Bars(line, bars);  // throws before any drawing
  QImage image(plan.pixels, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    const double scale = PixelsPerMm(style, plan.narrowPx);
    painter.scale(scale, scale);
    PaintSymbol(painter,
                vantrel::SymbolLayout(PixelStyle(style, plan.narrowPx)), line,
                QPointF(0, 0));
  }
  image = image.convertToFormat(QImage::Format_Grayscale8);
  const auto dotsPerMetre =
      static_cast<int>(std::lround(plan.dotsPerMm * 1000));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    throw std::runtime_error("Não foi possível gerar a imagem PNG");
  }
  return bytes;
}
