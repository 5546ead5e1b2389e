// SPDX-License-Identifier: GPL-3.0-or-later
// The sheets of real products as the user looks for them: by brand and
// code ("Avery L7160", in any case), by words ("L7160", "70 x 37"), and as
// the layout the labels go on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/sheet_templates.h"

namespace vantrel {

// "Avery L7160": what --sheet takes and the window stores.
std::string SheetKey(const SheetTemplate& sheet);

// "Avery L7160: A4, 3 x 7 etiquetas de 63,994 x 38,1 mm", as the window
// lists it.
std::string SheetTitle(const SheetTemplate& sheet);

// "63,994 x 38,1 mm": the label's size to a thousandth of a millimetre.
std::string SheetLabelSizeText(const SheetTemplate& sheet);

// The sheet of that brand and code, in any case and with any spaces
// between them; nothing when no sheet has it.
const SheetTemplate* FindSheet(std::string_view brandAndCode);

// Whether text holds every word of the query, in any case: "l7160",
// "zweckform a4", "70 x 37" or "70x37" (a size is one word either way),
// "63.5" or "63,5". A size also finds the sizes in text within half a
// millimetre of it each way, in either order: "25,4 x 66,7" finds
// "66,675 x 25,4". Every text holds an empty query.
bool HoldsEveryWord(std::string_view text, std::string_view query);

// The sheets whose title (SheetTitle) holds every word of the query.
std::vector<const SheetTemplate*> SearchSheets(std::string_view query);

// Where the labels go: the page, the template's columns and rows, the
// margins from the first label's corner and the gaps from the pitch, so
// that the layout's labels are the template's to 0.001 mm. A template
// rounded so that its last label ends a hair past the page ends at the
// edge.
LabelLayout SheetLayout(const SheetTemplate& sheet);

}  // namespace vantrel
