// SPDX-License-Identifier: GPL-3.0-or-later
// What the barcode preview remembers between runs: the export style and
// the preview window's place, in the program's QSettings.
#pragma once

#include <QByteArray>

#include "barcode_symbol.h"

// The keys, for whoever reads or writes them (the tests among them).
namespace barcode_settings {
inline constexpr char kNarrowMm[] = "barcode/narrowMm";
inline constexpr char kRatio[] = "barcode/ratio";
inline constexpr char kHeightMm[] = "barcode/heightMm";
inline constexpr char kBearer[] = "barcode/bearer";
inline constexpr char kText[] = "barcode/text";
inline constexpr char kGeometry[] = "barcode/geometry";
}  // namespace barcode_settings

// The stored style; the defaults where none is stored or a stored one is
// damaged or out of the limits.
BarcodeStyle LoadBarcodeStyle();
void SaveBarcodeStyle(const BarcodeStyle& style);

// The preview window's place and size as QWidget::saveGeometry gives them.
QByteArray LoadPreviewGeometry();
void SavePreviewGeometry(const QByteArray& geometry);
