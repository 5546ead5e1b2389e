// SPDX-License-Identifier: GPL-3.0-or-later
#include "barcode_view.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TBarcodeView::TBarcodeView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TBarcodeView::SetSymbol(const QString& digits, const BarcodeStyle& style) {
  digits_ = digits;
  style_ = style;
  update();
}

QSize TBarcodeView::sizeHint() const {
  const BarcodeLayout layout = BarcodeLayoutPixels(style_, 3);
  const qreal dpr = devicePixelRatioF();
  return QSize(static_cast<int>(std::ceil(layout.Width() / dpr)),
               static_cast<int>(std::ceil(layout.Height() / dpr)));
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
    const BarcodeLayout next = BarcodeLayoutPixels(style_, k + 1);
    if (next.Width() > width || next.Height() > height) {
      break;
    }
    ++k;
  }
  const BarcodeLayout layout = BarcodeLayoutPixels(style_, k);
  painter.scale(1 / dpr, 1 / dpr);
  painter.translate(std::max(0.0, std::floor((width - layout.Width()) / 2)),
                    std::max(0.0, std::floor((height - layout.Height()) / 2)));
  PaintBarcode(painter, digits_, layout);
  narrowPx_ = k;
}
