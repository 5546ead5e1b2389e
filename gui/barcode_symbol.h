// SPDX-License-Identifier: GPL-3.0-or-later
// The barcode of a sequence line as it is printed: its style, where each
// part goes, the drawing on any QPainter, and the bytes of an exported
// file (SVG, PDF, PNG). Knows no widget; the symbol itself comes from the
// core (itf.h).
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include "itf.h"

class QPainter;

enum class BearerStyle { kNone, kTopBottom, kBox };

// The style's limits, as the export dialog offers them and as a stored
// setting is held to. The ratio is the core's printable range.
inline constexpr double kMinNarrowMm = 0.25;
inline constexpr double kMaxNarrowMm = 2.0;
inline constexpr double kMinRatio = vantrel::kMinPrintWideRatio;
inline constexpr double kMaxRatio = vantrel::kMaxWideRatio;
inline constexpr double kMinHeightMm = 5.0;
inline constexpr double kMaxHeightMm = 100.0;

// How a symbol is printed. The defaults suit the label printers in use.
struct BarcodeStyle {
  double narrowMm = 0.5;  // kMinNarrowMm .. kMaxNarrowMm
  double ratio = 2.5;     // wide:narrow, kMinRatio .. kMaxRatio
  double heightMm = 15;   // bars, kMinHeightMm .. kMaxHeightMm
  BearerStyle bearer = BearerStyle::kTopBottom;
  bool text = true;  // the digits under the bars

  bool operator==(const BarcodeStyle&) const = default;
};

// std::invalid_argument for a style outside the limits above (NaN too).
void CheckStyle(const BarcodeStyle& style);

// Where everything goes, in the units of the device drawn on; made from a
// style by BarcodeLayoutMm (export) or BarcodeLayoutPixels (screen, PNG).
struct BarcodeLayout {
  double narrow = 1;
  double wide = 2.5;
  double quiet = 10;  // each side of the symbol, inside any box
  double bars = 30;   // height
  double bearer = 0;  // thickness; 0 for none
  bool box = false;   // bearer on the left and right too
  double text = 0;    // height of the digits; 0 for none
  double gap = 0;     // between the bars (or bearer) and the digits

  // Of the symbol of a sequence line, quiet zones and bearers included.
  double Width() const;
  double Height() const;
};

// In millimetres times unitsPerMm.
BarcodeLayout BarcodeLayoutMm(const BarcodeStyle& style, double unitsPerMm);
// In whole pixels: narrowPx for a narrow module, the wide one rounded.
BarcodeLayout BarcodeLayoutPixels(const BarcodeStyle& style, int narrowPx);

// Paints the symbol of an even number of digits with its top left corner at
// the painter's origin, on white.
void PaintBarcode(QPainter& painter, const QString& digits,
                  const BarcodeLayout& layout);

enum class ExportFormat { kSvg, kPdf, kPng };

// The bytes of an exported file. SVG and PDF are sized in millimetres; a
// PNG has whole pixels per module at about 600 dpi and carries the
// resolution that prints it at the chosen size. Throws std::invalid_argument
// for a style outside the limits or digits that make no symbol.
QByteArray ExportBarcode(const QString& digits, const BarcodeStyle& style,
                         ExportFormat format);

// The format a file name asks for by its extension; empty for another one.
std::optional<ExportFormat> ExportFormatOf(const QString& fileName);
