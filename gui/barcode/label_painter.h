// SPDX-License-Identifier: GPL-3.0-or-later
// The core's symbol geometry drawn with a QPainter: on screen, into a PNG
// and on a printer's pages. Bars, bearers and the digits' outlines come
// from vantrel::SymbolLayout, so every output draws the same symbol as the
// PDF and SVG files.
#pragma once

#include <QPointF>
#include <QSizeF>

#include <string_view>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/label_style.h"
#include "core/labels/label_symbol.h"

class QPainter;

// Paints one symbol in pure black, its top left corner at topLeft, in the
// painter's units taken as millimetres (the caller scales the painter).
// The background is left alone. Throws std::invalid_argument for digits
// that make no symbol of the layout.
void PaintSymbol(QPainter& painter, const vantrel::SymbolLayout& symbol,
                 std::string_view digits, QPointF topLeft);

// The style as it can be drawn at pixelsPerModule whole device pixels for
// a narrow module: the wide bar, the quiet zones, the bar height and the
// bearers rounded to whole pixels, the bar-width reduction dropped (a
// screen does not spread ink). Drawn at PixelsPerMm(style, k) every edge
// of the bars falls on a pixel boundary.
vantrel::LabelStyle PixelStyle(const vantrel::LabelStyle& style,
                               int pixelsPerModule);
inline double PixelsPerMm(const vantrel::LabelStyle& style,
                          int pixelsPerModule) {
  return pixelsPerModule / style.moduleMm;
}

// The size in device pixels of the symbol of PixelStyle(style, k).
QSizeF SymbolPixels(const vantrel::LabelStyle& style, int pixelsPerModule);
