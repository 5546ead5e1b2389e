// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of a run of labels, checked once on their way in: the style
// within its limits, the paper's layout sound, the symbol fitting its
// label, and the copies and the places skipped fitting the page. Make is the
// only way to get one, so whatever holds one (a writer, a printer's job, the
// window's job) has nothing left to check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/labels/label_layout.h"
#include "core/labels/label_placement.h"
#include "core/labels/label_style.h"
#include "core/labels/label_symbol.h"
#include "core/labels/paper_choice.h"
#include "core/labels/sheet_marks.h"

namespace vantrel {

class LabelSettings {
 public:
  // The settings, or nothing with problem set to the first thing wrong, in
  // the words the user reads: the style's problem (StyleProblem) first,
  // then the layout's or the fit's (FitProblem). A symbol that does not fit
  // its label is told with the largest module that fits it, where one does.
  static std::optional<LabelSettings> Make(const LabelStyle& style,
                                           const PaperChoice& paper,
                                           std::string& problem);
  // The same with copies, a skip and an order, checked last
  // (PlacementProblem).
  static std::optional<LabelSettings> Make(const LabelStyle& style,
                                           const PaperChoice& paper,
                                           const PlacementOptions& options,
                                           std::string& problem);
  // The same with the sheet's cut marks and slug: marks need the room
  // CropMarksProblem asks, checked after the placement.
  static std::optional<LabelSettings> Make(const LabelStyle& style,
                                           const PaperChoice& paper,
                                           const PlacementOptions& options,
                                           const SheetMarks& marks,
                                           std::string& problem);

  // The same settings for a job of that many lines (what cut and stack
  // and the slug's "Folha 12 de 250" need): see LabelPlacement::ForLines.
  LabelSettings ForLines(std::uint64_t lines) const;

  const LabelStyle& Style() const { return style_; }
  // The paper as chosen, which the window remembers.
  const PaperChoice& Paper() const { return paper_; }
  // The paper's layout for this symbol: where the labels go.
  const LabelLayout& Layout() const { return layout_; }
  const SymbolLayout& Symbol() const { return symbol_; }
  // Whether the symbol goes turned a quarter turn in its labels (decided
  // once, by TurnsSymbol), and where it goes in the index-th label of a
  // page: what every writer, the printer and the preview draw by.
  bool Turned() const { return turned_; }
  SymbolPlace SymbolAt(int index) const {
    return layout_.SymbolIn(index, symbol_, turned_);
  }
  // Where each label goes on the layout's pages.
  const LabelPlacement& Placement() const { return placement_; }
  const SheetMarks& Marks() const { return marks_; }

 private:
  LabelSettings(const LabelStyle& style, const PaperChoice& paper,
                const SymbolLayout& symbol, const LabelLayout& layout,
                const PlacementOptions& options, const SheetMarks& marks);

  LabelStyle style_;
  PaperChoice paper_;
  SymbolLayout symbol_;
  LabelLayout layout_;
  bool turned_;
  LabelPlacement placement_;
  SheetMarks marks_;
};

// The largest narrow module, in whole hundredths of a millimetre, within its
// limits and below the style's own, with which the rest of the style still
// holds and the symbol fits the paper's label (turned as rotation allows);
// nothing when none does.
std::optional<double> LargestFittingModule(const LabelStyle& style,
                                           const PaperChoice& paper,
                                           Rotation rotation = Rotation::kAuto);

}  // namespace vantrel
