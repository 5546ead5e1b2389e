// SPDX-License-Identifier: GPL-3.0-or-later
#include "barcode_settings.h"

#include <QSettings>

#include <stdexcept>

namespace keys = barcode_settings;

BarcodeStyle LoadBarcodeStyle() {
  const QSettings settings;
  BarcodeStyle style;
  const BarcodeStyle defaults;
  style.narrowMm =
      settings.value(keys::kNarrowMm, defaults.narrowMm).toDouble();
  style.ratio = settings.value(keys::kRatio, defaults.ratio).toDouble();
  style.heightMm =
      settings.value(keys::kHeightMm, defaults.heightMm).toDouble();
  const int bearer =
      settings.value(keys::kBearer, static_cast<int>(defaults.bearer)).toInt();
  style.bearer = bearer >= 0 && bearer <= 2 ? static_cast<BearerStyle>(bearer)
                                            : defaults.bearer;
  style.text = settings.value(keys::kText, defaults.text).toBool();
  // A hand-edited or damaged setting falls back to the defaults.
  try {
    CheckStyle(style);
  } catch (const std::invalid_argument&) {
    style = defaults;
  }
  return style;
}

void SaveBarcodeStyle(const BarcodeStyle& style) {
  QSettings settings;
  settings.setValue(keys::kNarrowMm, style.narrowMm);
  settings.setValue(keys::kRatio, style.ratio);
  settings.setValue(keys::kHeightMm, style.heightMm);
  settings.setValue(keys::kBearer, static_cast<int>(style.bearer));
  settings.setValue(keys::kText, style.text);
}

QByteArray LoadPreviewGeometry() {
  return QSettings().value(keys::kGeometry).toByteArray();
}

void SavePreviewGeometry(const QByteArray& geometry) {
  QSettings().setValue(keys::kGeometry, geometry);
}
