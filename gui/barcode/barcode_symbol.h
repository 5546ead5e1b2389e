// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of one exported symbol. SVG and PDF come from the core's label
// writers (exact millimetres, pure black, digits as outlines); PNG is drawn
// by Qt at whole pixels per module, and PlanPng tells what that costs.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

#include "core/labels/label_style.h"

enum class ExportFormat { kSvg, kPdf, kPng };

// What a PNG of a style is in pixels: a narrow module of narrowPx and a wide
// one of widePx at dotsPerMm, which the file carries. Pixels are whole, so
// the ratio and the size may differ a little from the style's.
struct PngPlan {
  int narrowPx = 0;
  int widePx = 0;
  double dotsPerMm = 0;
  QSize pixels;
  double ratio = 0;    // widePx / narrowPx
  double widthMm = 0;  // printed at dotsPerMm
  double heightMm = 0;
  double wantedWidthMm = 0;  // the style's, as SVG and PDF have it
  double wantedHeightMm = 0;

  // Whether the ratio is the style's and both sides are within a pixel.
  bool Exact(double wantedRatio) const;
  bool SizeHeld(double got, double wanted) const;
};

// About 600 dpi; among the nearby whole numbers of pixels per module the
// first that holds the ratio exactly.
PngPlan PlanPng(const vantrel::LabelStyle& style);

// What the dialog says of a PNG: its pixels and resolution, and where whole
// pixels cannot hold the ratio or the size, the figures it will get.
QString PngNote(const vantrel::LabelStyle& style);

// The bytes of an exported file. Throws vantrel::LabelSettingsError for a
// style outside its limits and std::invalid_argument for digits that make
// no symbol (14 digits).
QByteArray ExportBarcode(const QString& digits,
                         const vantrel::LabelStyle& style, ExportFormat format);

// The format a file name asks for by its extension; empty for another one.
std::optional<ExportFormat> ExportFormatOf(const QString& fileName);
