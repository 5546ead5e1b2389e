// SPDX-License-Identifier: GPL-3.0-or-later
// The paper the labels go on, as the user chooses it in the window or on
// the command line: one label per page of the symbol's own size, one label
// per page of a given size (a roll, a label printer), the sheet of a real
// product, or a sheet of any figures.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/labels/label_layout.h"
#include "core/labels/label_symbol.h"
#include "core/labels/sheet_templates.h"

namespace vantrel {

// A sheet of that paper split evenly into columns x rows, with no margins
// and no gaps.
LabelLayout EvenSheet(double pageWidthMm, double pageHeightMm, int columns,
                      int rows);
LabelLayout A4Sheet(int columns, int rows);

// The sheet with margins and gaps: the bottom and right margins as the top
// and left ones, the labels sharing what is left.
LabelLayout WithMarginsAndGaps(LabelLayout sheet, double topMm, double leftMm,
                               double gapXMm, double gapYMm);

enum class PaperKind {
  kSymbolPage,    // one label per page, the page the symbol's size
  kRollPage,      // one label per page of the figures' page size
  kProductSheet,  // one of SheetTemplates()
  kCustomSheet,   // the figures as they are
};

struct PaperChoice {
  PaperKind kind = PaperKind::kSymbolPage;
  std::size_t sheet = 0;  // kProductSheet: its place in SheetTemplates()
  // kRollPage: the page's size; kCustomSheet: the whole sheet. The other
  // kinds keep them too, so that the window shows them again when the user
  // comes back to a roll or a custom sheet.
  LabelLayout figures;

  // The layout the labels go on. A sheet out of the table's range is the
  // symbol's page, never a read past the table.
  LabelLayout Layout(const SymbolLayout& symbol) const;

  bool operator==(const PaperChoice&) const = default;
};

PaperChoice SymbolPage();
PaperChoice RollPage(double widthMm, double heightMm);
PaperChoice CustomSheet(const LabelLayout& sheet);
PaperChoice ProductSheet(const SheetTemplate& sheet);

// The sheet of "PAPER:COLUMNSxROWS" (PAPER a4, carta or letter in any
// case), split evenly with no margins; nothing when it is not of that form.
// Limits are the layout's to check.
std::optional<LabelLayout> EvenSheetFromId(std::string_view id);

// --sheet's value: a product's brand and code ("Avery L7160", any case),
// or "PAPER:COLUMNSxROWS" as EvenSheetFromId takes it. A few ids of earlier
// versions name the product they match within 0.05 mm ("a4:3x7" is
// Endisch 6406338x); the others are the even sheet. Nothing when it is
// none of these.
std::optional<PaperChoice> SheetFromId(std::string_view id);

// One line of the window's paper list: what it shows, and a key that names
// the choice for good (what the window stores).
struct PaperEntry {
  std::string name;
  std::string key;  // "symbol", "roll", "custom", a product's "Brand Code"
};

// Every choice in the order the window lists them: the symbol's page, the
// roll, the custom sheet, then every product by brand and code.
std::span<const PaperEntry> PaperEntries();

// The key earlier versions meant by a place in their list, which they
// stored; nothing for a place that list did not have.
std::optional<std::string_view> KeyOfEarlierPlace(int place);

// The key of a choice, and the choice of a key with the figures it keeps;
// nothing for a key that names no choice (such as a sheet an earlier
// version offered that no product matches).
std::string PaperKey(const PaperChoice& choice);
std::optional<PaperChoice> PaperFromKey(std::string_view key,
                                        const LabelLayout& figures = {});

}  // namespace vantrel
