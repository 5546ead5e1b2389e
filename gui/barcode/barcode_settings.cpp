// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/barcode/barcode_settings.h"

#include <QSettings>

#include <string>
#include <string_view>

namespace keys = barcode_settings;

vantrel::LabelStyle LoadBarcodeStyle() {
  const QSettings settings;
  const vantrel::LabelStyle defaults;
  vantrel::LabelStyle style;
  const auto number = [&](const char* key, double fallback) {
    return settings.value(key, fallback).toDouble();
  };
  style.moduleMm = number(keys::kModuleMm, defaults.moduleMm);
  style.wideRatio = number(keys::kRatio, defaults.wideRatio);
  style.barHeightMm = number(keys::kHeightMm, defaults.barHeightMm);
  style.quietZoneModules = number(keys::kQuietZone, defaults.quietZoneModules);
  style.bearerMm = number(keys::kBearerMm, defaults.bearerMm);
  style.barReductionMm = number(keys::kReductionMm, defaults.barReductionMm);
  const int bearer =
      settings.value(keys::kBearer, static_cast<int>(defaults.bearer)).toInt();
  style.bearer = bearer >= 0 && bearer <= 2
                     ? static_cast<vantrel::Bearer>(bearer)
                     : defaults.bearer;
  style.digits = settings.value(keys::kDigits, defaults.digits).toBool();
  style.itf14 = settings.value(keys::kItf14, defaults.itf14).toBool();
  style.printerDpi =
      settings.value(keys::kPrinterDpi, defaults.printerDpi).toInt();
  // A hand-edited or damaged setting falls back to the defaults.
  return vantrel::StyleProblem(style).empty() ? style : defaults;
}

void SaveBarcodeStyle(const vantrel::LabelStyle& style) {
  QSettings settings;
  settings.setValue(keys::kModuleMm, style.moduleMm);
  settings.setValue(keys::kRatio, style.wideRatio);
  settings.setValue(keys::kHeightMm, style.barHeightMm);
  settings.setValue(keys::kQuietZone, style.quietZoneModules);
  settings.setValue(keys::kBearer, static_cast<int>(style.bearer));
  settings.setValue(keys::kBearerMm, style.bearerMm);
  settings.setValue(keys::kReductionMm, style.barReductionMm);
  settings.setValue(keys::kDigits, style.digits);
  settings.setValue(keys::kItf14, style.itf14);
  settings.setValue(keys::kPrinterDpi, style.printerDpi);
}

vantrel::PaperChoice LoadPaperChoice() {
  QSettings settings;
  settings.beginGroup(QLatin1String(keys::kLayoutGroup));
  vantrel::LabelLayout l;
  l.pageWidthMm = settings.value("pageWidthMm", 0.0).toDouble();
  l.pageHeightMm = settings.value("pageHeightMm", 0.0).toDouble();
  l.columns = settings.value("columns", 1).toInt();
  l.rows = settings.value("rows", 1).toInt();
  l.marginLeftMm = settings.value("marginLeftMm", 0.0).toDouble();
  l.marginRightMm = settings.value("marginRightMm", 0.0).toDouble();
  l.marginTopMm = settings.value("marginTopMm", 0.0).toDouble();
  l.marginBottomMm = settings.value("marginBottomMm", 0.0).toDouble();
  l.gapXMm = settings.value("gapXMm", 0.0).toDouble();
  l.gapYMm = settings.value("gapYMm", 0.0).toDouble();
  std::string key = settings.value(keys::kPaper).toString().toStdString();
  if (!settings.contains(keys::kPaper)) {
    bool number = false;
    const int index = settings.value(keys::kPaperIndex).toInt(&number);
    if (const auto earlier = vantrel::KeyOfEarlierPlace(index);
        number && earlier) {
      key = *earlier;
    }
  }
  // A damaged or unknown choice starts where a fresh one does.
  vantrel::PaperChoice fresh;
  fresh.figures = l;
  return vantrel::PaperFromKey(key, l).value_or(fresh);
}

void SavePaperChoice(const vantrel::PaperChoice& paper) {
  QSettings settings;
  settings.beginGroup(QLatin1String(keys::kLayoutGroup));
  const vantrel::LabelLayout& l = paper.figures;
  const std::string key = vantrel::PaperKey(paper);
  settings.setValue(
      keys::kPaper,
      QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
  settings.remove(keys::kPaperIndex);
  settings.setValue("pageWidthMm", l.pageWidthMm);
  settings.setValue("pageHeightMm", l.pageHeightMm);
  settings.setValue("columns", l.columns);
  settings.setValue("rows", l.rows);
  settings.setValue("marginLeftMm", l.marginLeftMm);
  settings.setValue("marginRightMm", l.marginRightMm);
  settings.setValue("marginTopMm", l.marginTopMm);
  settings.setValue("marginBottomMm", l.marginBottomMm);
  settings.setValue("gapXMm", l.gapXMm);
  settings.setValue("gapYMm", l.gapYMm);
}

vantrel::PlacementOptions LoadPlacementOptions() {
  QSettings settings;
  settings.beginGroup(QLatin1String(keys::kLayoutGroup));
  vantrel::PlacementOptions options;
  const QString order = settings.value(keys::kOrder).toString();
  if (order == QLatin1String("columns")) {
    options.order = vantrel::FillOrder::kColumns;
  } else if (order == QLatin1String("stack")) {
    options.order = vantrel::FillOrder::kStack;
    bool number = false;
    const int sheets = settings.value(keys::kStackSheets, 0).toInt(&number);
    if (number && sheets >= 0 && sheets <= vantrel::kMaxStackSheets) {
      options.stackSheets = sheets;
    }
  }
  return options;
}

void SavePlacementOptions(const vantrel::PlacementOptions& options) {
  QSettings settings;
  settings.beginGroup(QLatin1String(keys::kLayoutGroup));
  settings.setValue(keys::kOrder, options.order == vantrel::FillOrder::kColumns
                                      ? QStringLiteral("columns")
                                  : options.order == vantrel::FillOrder::kStack
                                      ? QStringLiteral("stack")
                                      : QStringLiteral("rows"));
  settings.setValue(keys::kStackSheets, options.stackSheets);
}

QByteArray LoadPreviewGeometry() {
  return QSettings().value(keys::kGeometry).toByteArray();
}

void SavePreviewGeometry(const QByteArray& geometry) {
  QSettings().setValue(keys::kGeometry, geometry);
}
