// SPDX-License-Identifier: GPL-3.0-or-later
// The label sheets of real products, as gLabels' template database gives
// them (read at build time by scripts/generate-sheet-templates.py): the
// figures as the maker states them, in millimetres.
#pragma once

#include <span>
#include <string_view>

namespace vantrel {

struct SheetTemplate {
  std::string_view brand;         // "Avery"
  std::string_view code;          // "L7160"
  std::string_view equivalentOf;  // the code it is sold as the same as, or ""
  std::string_view paper;         // "A4", "Carta", or "W x H mm"
  double pageWidthMm;
  double pageHeightMm;
  double labelWidthMm;
  double labelHeightMm;
  double originXMm;  // the first label's top left corner
  double originYMm;
  double pitchXMm;  // from one label to the next, across and down
  double pitchYMm;
  int columns;
  int rows;
};

// Every sheet, sorted by brand and code regardless of case; no two share a
// brand and code in any case.
std::span<const SheetTemplate> SheetTemplates();

}  // namespace vantrel
