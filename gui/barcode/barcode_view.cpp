// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/barcode/barcode_view.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/labels/label_symbol.h"
#include "gui/barcode/label_painter.h"

namespace {

// A style of tall bars and a narrow module would ask for a window larger
// than a screen: below this the view takes fewer pixels per module.
constexpr QSize kLargestMinimum(1000, 600);

QSize Ceil(const QSizeF& size, qreal dpr) {
  return {static_cast<int>(std::ceil(size.width() / dpr)),
          static_cast<int>(std::ceil(size.height() / dpr))};
}

}  // namespace

TBarcodeView::TBarcodeView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TBarcodeView::SetSymbol(const QString& digits,
                             const vantrel::LabelStyle& style) {
  const bool resized = !(style == style_);
  digits_ = digits;
  style_ = style;
  if (resized) {
    updateGeometry();
  }
  update();
}

QSize TBarcodeView::minimumSizeHint() const {
  const qreal dpr = devicePixelRatioF();
  for (int k = kMinNarrowPixels; k > 1; --k) {
    const QSize size = Ceil(SymbolPixels(style_, k), dpr);
    if (size.width() <= kLargestMinimum.width() &&
        size.height() <= kLargestMinimum.height()) {
      return size;
    }
  }
  return Ceil(SymbolPixels(style_, 1), dpr).boundedTo(kLargestMinimum);
}

QSize TBarcodeView::sizeHint() const {
  return minimumSizeHint().expandedTo(
      Ceil(SymbolPixels(style_, 4), devicePixelRatioF())
          .boundedTo(kLargestMinimum));
}

void TBarcodeView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  narrowPx_ = 0;
  if (digits_.isEmpty()) {
    return;
  }
  // Whole device pixels per module, or the edges of the bars blur and
  // phone and webcam scanners misread them.
  const qreal dpr = devicePixelRatioF();
  const double width = this->width() * dpr;
  const double height = this->height() * dpr;
  int k = 1;
  while (k < 64) {
    const QSizeF next = SymbolPixels(style_, k + 1);
    if (next.width() > width || next.height() > height) {
      break;
    }
    ++k;
  }
  const QSizeF size = SymbolPixels(style_, k);
  origin_ = QPoint(
      static_cast<int>(std::max(0.0, std::floor((width - size.width()) / 2))),
      static_cast<int>(
          std::max(0.0, std::floor((height - size.height()) / 2))));
  painter.scale(1 / dpr, 1 / dpr);
  painter.translate(origin_);
  const double scale = PixelsPerMm(style_, k);
  painter.scale(scale, scale);
  try {
    PaintSymbol(painter, vantrel::SymbolLayout(PixelStyle(style_, k)),
                digits_.toStdString(), QPointF(0, 0));
    narrowPx_ = k;
  } catch (const std::exception&) {
    // Digits that make no symbol draw nothing; no exception may leave a
    // paint event.
  }
}
