// SPDX-License-Identifier: GPL-3.0-or-later
// The symbol on screen, drawn so that it scans from there.
#pragma once

#include <QString>
#include <QWidget>

#include "barcode_symbol.h"

// Draws the symbol at a whole number of device pixels per narrow module,
// as large as fits.
class TBarcodeView : public QWidget {
  Q_OBJECT
 public:
  explicit TBarcodeView(QWidget* parent = nullptr);

  void SetSymbol(const QString& digits, const BarcodeStyle& style);
  // Device pixels per narrow module as last drawn; 0 when nothing is.
  int NarrowPixels() const { return narrowPx_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString digits_;
  BarcodeStyle style_;
  int narrowPx_ = 0;
};
