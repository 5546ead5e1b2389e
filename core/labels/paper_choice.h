// SPDX-License-Identifier: GPL-3.0-or-later
// The paper the labels go on, as the user chooses it in the window or on
// the command line: one label per page of the symbol's own size, one label
// per page of a given size (a roll, a label printer), a known A4 sheet, or
// a sheet of any figures. The known sheets are one table, with the name
// the window shows, the id the command line takes and their geometry.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/labels/label_layout.h"
#include "core/labels/label_symbol.h"

namespace vantrel {

// A label sheet as the shops ask for it.
struct SheetPreset {
  std::string_view id;    // "a4:3x10", as --sheet takes it
  std::string_view name;  // "A4 3 x 10, 66,7 x 25,4 mm", as the window shows
  LabelLayout layout;
};

// The A4 sheets common in Brazil.
std::span<const SheetPreset> A4SheetPresets();

// The A4 preset with that many columns and rows, or else an A4 sheet of
// them with no margins and no gaps.
LabelLayout A4Sheet(int columns, int rows);

enum class PaperKind {
  kSymbolPage,   // one label per page, the page the symbol's size
  kRollPage,     // one label per page of the figures' page size
  kSheetPreset,  // one of A4SheetPresets()
  kCustomSheet,  // the figures as they are
};

struct PaperChoice {
  PaperKind kind = PaperKind::kSymbolPage;
  std::size_t preset = 0;  // kSheetPreset: its place in A4SheetPresets()
  // kRollPage: the page's size; kCustomSheet: the whole sheet. The other
  // kinds keep them too, so that the window shows them again when the user
  // comes back to a roll or a custom sheet.
  LabelLayout figures;

  // The layout the labels go on. A preset out of the table's range is the
  // symbol's page, never a read past the table.
  LabelLayout Layout(const SymbolLayout& symbol) const;

  bool operator==(const PaperChoice&) const = default;
};

PaperChoice SymbolPage();
PaperChoice RollPage(double widthMm, double heightMm);
PaperChoice CustomSheet(const LabelLayout& sheet);

// --sheet's value: "a4:COLUMNSxROWS" (A4 in either case). A count with a
// preset is that preset; any other count is an A4 sheet split evenly (its
// limits are the layout's to check). Nothing when it is not of that form.
std::optional<PaperChoice> SheetFromId(std::string_view id);

// One line of the window's paper list: what it shows, and a key that names
// the choice for good (what the window stores).
struct PaperEntry {
  std::string_view name;
  std::string_view key;  // "symbol", "roll", a preset's id, "custom"
};

// Every choice in the order the window lists them: the symbol's page, the
// roll, the presets, the custom sheet. Earlier versions stored a choice as
// its place in this list, so the order stays.
std::span<const PaperEntry> PaperEntries();

// The key of a choice, and the choice of a key with the figures it keeps;
// nothing for a key that names no choice.
std::string_view PaperKey(const PaperChoice& choice);
std::optional<PaperChoice> PaperFromKey(std::string_view key,
                                        const LabelLayout& figures = {});

}  // namespace vantrel
