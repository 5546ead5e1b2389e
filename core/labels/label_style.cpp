// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/label_style.h"

#include "core/labels/in_range.h"
#include "core/labels/itf.h"
#include "core/labels/label_symbol.h"
#include "core/labels/number_text.h"
#include "core/labels/printer_dots.h"

namespace vantrel {

namespace {

std::string Outside(const char* what, double value, double low, double high,
                    const char* unit) {
  return std::string(what) + " (" + GivenText(value) + unit +
         ") está fora do intervalo de " + MmText(low) + " a " + MmText(high) +
         unit;
}

std::string Dots(int count) {
  return std::to_string(count) + (count == 1 ? " ponto" : " pontos");
}

}  // namespace

LabelStyle Itf14LogisticsStyle() {
  LabelStyle style;
  style.moduleMm = 0.5;
  style.wideRatio = 2.5;
  style.barHeightMm = 31.75;
  style.quietZoneModules = 12.0;
  style.bearer = Bearer::kBox;
  style.bearerMm = 4.83;
  style.barReductionMm = 0.0;
  style.digits = true;
  style.itf14 = true;
  return style;
}

std::string StyleProblem(const LabelStyle& style) {
  if (!InRange(style.moduleMm, kMinModuleMm, kMaxModuleMm)) {
    return Outside("o módulo estreito", style.moduleMm, kMinModuleMm,
                   kMaxModuleMm, " mm");
  }
  if (!InRange(style.wideRatio, kMinPrintWideRatio, kMaxWideRatio)) {
    return Outside("a razão largo:estreito", style.wideRatio,
                   kMinPrintWideRatio, kMaxWideRatio, "");
  }
  if (!InRange(style.barHeightMm, kMinBarHeightMm, kMaxBarHeightMm)) {
    return Outside("a altura das barras", style.barHeightMm, kMinBarHeightMm,
                   kMaxBarHeightMm, " mm");
  }
  if (!InRange(style.quietZoneModules, kMinQuietZoneModules,
               kMaxQuietZoneModules)) {
    return Outside("a zona de silêncio", style.quietZoneModules,
                   kMinQuietZoneModules, kMaxQuietZoneModules, " módulos");
  }
  if (style.bearer != Bearer::kNone && style.bearer != Bearer::kTopBottom &&
      style.bearer != Bearer::kBox) {
    return "barras de proteção desconhecidas";
  }
  if (style.bearer != Bearer::kNone &&
      !InRange(style.bearerMm, kMinBearerMm, kMaxBearerMm)) {
    return Outside("a espessura das barras de proteção", style.bearerMm,
                   kMinBearerMm, kMaxBearerMm, " mm");
  }
  if (!InRange(style.barReductionMm, 0.0, style.moduleMm / 2)) {
    return Outside("a redução das barras", style.barReductionMm, 0.0,
                   style.moduleMm / 2, " mm") +
           " (metade do módulo estreito)";
  }
  if (style.printerDpi != 0 &&
      !InRange(style.printerDpi, kMinPrinterDpi, kMaxPrinterDpi)) {
    return PrinterDpiProblem(std::to_string(style.printerDpi));
  }
  return {};
}

void CheckStyle(const LabelStyle& style) {
  if (std::string problem = StyleProblem(style); !problem.empty()) {
    throw LabelSettingsError(problem);
  }
}

std::vector<std::string> StyleWarnings(const LabelStyle& style) {
  std::vector<std::string> warnings;
  if (style.itf14 && style.moduleMm < kLogisticsMinModuleMm) {
    warnings.push_back("o módulo estreito (" + MmText(style.moduleMm) +
                       " mm) está abaixo de " + MmText(kLogisticsMinModuleMm) +
                       " mm, o mínimo do ITF-14 na logística");
  }
  const SymbolLayout symbol(style);
  if (style.printerDpi != 0) {
    // What the dots make of the widths asked for, since it is not quite
    // what was typed.
    const DotWidths dots = SnapToDots(style.moduleMm, style.wideRatio,
                                      style.barReductionMm, style.printerDpi);
    const double dot = DotMm(style.printerDpi);
    std::string note = "a " + std::to_string(style.printerDpi) +
                       " dpi, o módulo estreito fica com " + Dots(dots.narrow) +
                       " (" + MmText(dots.narrow * dot) +
                       " mm) e o largo com " + std::to_string(dots.wide) +
                       " (razão " + MmText(dots.Ratio()) + ")";
    if (dots.reduction > 0) {
      note += "; a redução, " + Dots(dots.reduction) + " (" +
              MmText(dots.reduction * dot) + " mm)";
    }
    warnings.push_back(note);
  }
  const double width = symbol.Width();
  if (style.barHeightMm < kMinHeightShare * width) {
    warnings.push_back("a altura das barras (" + MmText(style.barHeightMm) +
                       " mm) está abaixo de 15 % da largura do código (" +
                       MmText(width) + " mm): recomenda-se ao menos " +
                       MmText(kMinHeightShare * width) + " mm");
  }
  return warnings;
}

}  // namespace vantrel
