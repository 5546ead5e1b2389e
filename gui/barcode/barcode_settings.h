// SPDX-License-Identifier: GPL-3.0-or-later
// What the barcode windows remember between runs: the print style, the
// labels' layout and the preview window's place, in the program's
// QSettings.
#pragma once

#include <QByteArray>

#include "core/labels/label_layout.h"
#include "core/labels/label_style.h"

// The keys, for whoever reads or writes them (the tests among them).
namespace barcode_settings {
inline constexpr char kModuleMm[] = "barcode/moduleMm";
inline constexpr char kRatio[] = "barcode/ratio";
inline constexpr char kHeightMm[] = "barcode/heightMm";
inline constexpr char kQuietZone[] = "barcode/quietZoneModules";
inline constexpr char kBearer[] = "barcode/bearer";
inline constexpr char kBearerMm[] = "barcode/bearerMm";
inline constexpr char kReductionMm[] = "barcode/barReductionMm";
inline constexpr char kDigits[] = "barcode/digits";
inline constexpr char kGeometry[] = "barcode/geometry";
inline constexpr char kLayoutGroup[] = "labels";
}  // namespace barcode_settings

// The stored style; the defaults where none is stored or a stored one is
// damaged or out of the limits.
vantrel::LabelStyle LoadBarcodeStyle();
void SaveBarcodeStyle(const vantrel::LabelStyle& style);

// The labels' layout last used, by the kind of paper chosen (an index the
// export dialog gives meaning to) and its figures; nothing stored gives
// kind 0 and an empty layout.
struct StoredLayout {
  int kind = 0;
  vantrel::LabelLayout layout;
};
StoredLayout LoadLabelLayout();
void SaveLabelLayout(const StoredLayout& stored);

// The preview window's place and size as QWidget::saveGeometry gives them.
QByteArray LoadPreviewGeometry();
void SavePreviewGeometry(const QByteArray& geometry);
