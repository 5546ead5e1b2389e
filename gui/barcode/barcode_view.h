// SPDX-License-Identifier: GPL-3.0-or-later
// The symbol on screen, drawn so that it scans from there.
#pragma once

#include <QString>
#include <QWidget>

#include "core/labels/label_style.h"

// Draws the symbol at a whole number of device pixels per narrow module,
// as large as fits, from the core's geometry.
class TBarcodeView : public QWidget {
  Q_OBJECT
 public:
  explicit TBarcodeView(QWidget* parent = nullptr);

  void SetSymbol(const QString& digits, const vantrel::LabelStyle& style);
  // Device pixels per narrow module as last drawn; 0 when nothing is.
  int NarrowPixels() const { return narrowPx_; }
  // The symbol's top left corner as last drawn, in device pixels.
  QPoint Origin() const { return origin_; }

  // The fewest pixels per module a symbol is drawn at when the window is
  // at its smallest: enough for its digits to be read.
  static constexpr int kMinNarrowPixels = 3;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString digits_;
  vantrel::LabelStyle style_;
  int narrowPx_ = 0;
  QPoint origin_;
};
