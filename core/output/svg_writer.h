// SPDX-License-Identifier: GPL-3.0-or-later
// Labels to SVG: one page (a single symbol, or the first labels of a
// sheet), sized in millimetres, bars as rectangles and the digits as
// outlines, each digit's path written once and placed with <use>. No font
// for the labels: they look the same wherever the file is opened. The
// sheet's cut marks and slug come when the settings' marks ask for them,
// where the core places them; the slug is the one text, in Helvetica (or
// the viewer's sans serif), outside the labels.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/labels/label_settings.h"
#include "core/output/output_sink.h"

namespace vantrel {

// Writes lines (SymbolLayout::kLabelDigits digits each) as one page, each
// line as many times as the settings' copies, at the places their
// placement gives; a single symbol on a page of its own size is the
// symbol's page (SymbolPage()). Throws std::invalid_argument for a line
// that is not a symbol's digits or for labels past the first page; nothing
// is written then.
void WriteLabelsSvg(OutputSink& sink, const LabelSettings& settings,
                    std::span<const std::string_view> lines);

}  // namespace vantrel
