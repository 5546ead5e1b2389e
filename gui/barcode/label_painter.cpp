// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/barcode/label_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

#include "core/labels/digit_outlines.h"

namespace {

// The ten digits as paths in font units, y down as QPainter has it; made
// once, placed by a transform per digit.
const std::array<QPainterPath, 10>& DigitPaths() {
  static const std::array<QPainterPath, 10> paths = [] {
    std::array<QPainterPath, 10> made;
    for (std::size_t d = 0; d < made.size(); ++d) {
      const vantrel::DigitOutline& outline = vantrel::kDigitOutlines[d];
      QPainterPath& path = made[d];
      path.setFillRule(Qt::WindingFill);
      std::size_t at = 0;
      const auto point = [&] {
        const vantrel::OutlinePoint& p = outline.points[at++];
        return QPointF(p.x, -p.y);
      };
      for (const char verb : outline.verbs) {
        switch (verb) {
          case 'M':
            path.moveTo(point());
            break;
          case 'L':
            path.lineTo(point());
            break;
          case 'C': {
            const QPointF c1 = point();
            const QPointF c2 = point();
            path.cubicTo(c1, c2, point());
            break;
          }
          default:
            path.closeSubpath();
            break;
        }
      }
    }
    return made;
  }();
  return paths;
}

double RoundTo(double value, double unit) {
  return std::round(value / unit) * unit;
}

}  // namespace

void PaintSymbol(QPainter& painter, const vantrel::SymbolLayout& symbol,
                 std::string_view digits, QPointF topLeft) {
  thread_local std::vector<vantrel::MmRect> bars;
  symbol.Bars(digits, bars);  // throws before anything is drawn
  const QBrush black(Qt::black);
  const auto fill = [&](const vantrel::MmRect& r) {
    painter.fillRect(
        QRectF(topLeft.x() + r.x, topLeft.y() + r.y, r.width, r.height), black);
  };
  for (const vantrel::MmRect& bearer : symbol.Bearers()) {
    fill(bearer);
  }
  for (const vantrel::MmRect& bar : bars) {
    fill(bar);
  }
  if (!symbol.HasDigits()) {
    return;
  }
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(black);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const auto& paths = DigitPaths();
  const QTransform base = painter.transform();
  for (std::size_t i = 0; i < digits.size(); ++i) {
    QTransform place;
    place.translate(topLeft.x() + symbol.DigitX(i),
                    topLeft.y() + symbol.DigitBaseline());
    place.scale(symbol.DigitScale(), symbol.DigitScale());
    painter.setTransform(place * base);
    painter.drawPath(paths[static_cast<std::size_t>(digits[i] - '0')]);
  }
  painter.restore();
}

vantrel::LabelStyle PixelStyle(const vantrel::LabelStyle& style,
                               int pixelsPerModule) {
  const double k = pixelsPerModule;
  const double pixel = style.moduleMm / k;  // one pixel in mm
  vantrel::LabelStyle snapped = style;
  snapped.wideRatio = std::max(1.0, std::round(style.wideRatio * k)) / k;
  snapped.quietZoneModules = std::round(style.quietZoneModules * k) / k;
  snapped.barHeightMm = std::max(pixel, RoundTo(style.barHeightMm, pixel));
  snapped.bearerMm = std::max(pixel, RoundTo(style.bearerMm, pixel));
  snapped.barReductionMm = 0;
  // A screen or a PNG has its own grid, made here; a printer's is not it.
  snapped.printerDpi = 0;
  return snapped;
}

QSizeF SymbolPixels(const vantrel::LabelStyle& style, int pixelsPerModule) {
  const vantrel::SymbolLayout symbol(PixelStyle(style, pixelsPerModule));
  const double scale = PixelsPerMm(style, pixelsPerModule);
  return {symbol.Width() * scale, symbol.Height() * scale};
}
