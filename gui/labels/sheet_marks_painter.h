// SPDX-License-Identifier: GPL-3.0-or-later
// A sheet's cut marks and slug drawn with a QPainter, for the printer's
// pages and the preview's: where they go and what the slug says come from
// the core (vantrel::PlaceSheetMarks, vantrel::SlugText), as the PDF and
// SVG files have them; only the drawing is here.
#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

#include "core/labels/label_settings.h"

class QPainter;

// The slug of a page (from 0) of the job whose first and last labels
// painted there hold first and last; empty when the settings ask for none
// or the sheet has no room for it.
QString SheetSlugText(const vantrel::LabelSettings& settings,
                      std::uint64_t page, std::string_view first,
                      std::string_view last);

// Paints the marks and, when slug is not empty, the slug, in pure black,
// in the painter's units taken as millimetres from the page's top left
// corner (the caller scales the painter).
void PaintSheetMarks(QPainter& painter, const vantrel::LabelSettings& settings,
                     const QString& slug);
