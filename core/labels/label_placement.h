// SPDX-License-Identifier: GPL-3.0-or-later
// Where each label of a run goes: every line as many times in a row as
// the copies ask, the first places of the first page left empty (a sheet
// already partly used), the places of a page taken row by row or column by
// column, or pile by pile for a guillotine (cut and stack). The PDF and SVG
// writers, the printer and the counts the window shows all ask this one
// rule, so what is counted is what is printed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/labels/label_layout.h"

namespace vantrel {

enum class FillOrder {
  kRows,     // left to right, then the next row down
  kColumns,  // top to bottom, then the next column to the right
  // Cut and stack: the sheets printed, stacked and cut leave one pile a
  // place, each a run of consecutive labels, the piles one after another.
  // With S sheets, place k (row by row) of sheet s holds label k*S + s.
  // So that every pile stays a run, a job that does not fill its sheets
  // leaves the last places of its last sheet empty (the last piles are a
  // sheet lower), and a skip leaves the first places of its first sheet
  // empty (those piles start a sheet later): no sheet but the first and
  // the last has a gap, as in rows.
  kStack,
};

struct PlacementOptions {
  int copies = 1;  // labels of each line, one after another
  // Places of the first page left empty, in fill order (row by row for
  // cut and stack): only the job's first sheet is the one partly used.
  int skip = 0;
  FillOrder order = FillOrder::kRows;
  // Cut and stack in blocks of so many sheets, each block stacked and cut
  // on its own, so that each pile of a block is one book; 0: the whole job
  // is one block. A last, shorter block follows the same rule.
  int stackSheets = 0;
  // The symbol turned in its label or not (TurnsSymbol decides auto).
  Rotation rotation = Rotation::kAuto;

  bool operator==(const PlacementOptions&) const = default;
};

inline constexpr int kMaxCopies = 1000;
// A block thicker than any guillotine's lift is still a block; the bound
// only keeps the arithmetic far from overflow.
inline constexpr int kMaxStackSheets = 100000;

// Why copies (as given) are refused: "o número de cópias (0) está fora do
// intervalo de 1 a 1000".
std::string CopiesProblem(std::string_view given);
// Why a skip (as given) is refused on a page of perPage labels: "as
// etiquetas a pular (30) estão fora do intervalo de 0 a 29 (a folha tem 30
// etiquetas)".
std::string SkipProblem(std::string_view given, int perPage);
// Why sheets a block (as given) are refused: "as folhas por bloco (0) estão
// fora do intervalo de 1 a 100000".
std::string StackSheetsProblem(std::string_view given);

// What is wrong with the options on that layout, in the words the user
// reads; empty when nothing.
std::string PlacementProblem(const PlacementOptions& options,
                             const LabelLayout& layout);

// A label's page (from 0) and its place there, as LabelLayout::Label
// numbers them (row by row from the top left).
struct LabelPlace {
  std::uint64_t page = 0;
  int index = 0;

  bool operator==(const LabelPlace&) const = default;
};

// Pages of a job, from 0, both ends included: all of them, or those asked
// for again (a page that jammed in the printer).
struct PageRange {
  std::uint64_t first = 0;
  std::uint64_t last = UINT64_MAX;

  bool Holds(std::uint64_t page) const { return page >= first && page <= last; }
  bool operator==(const PageRange&) const = default;
};

// Odd or even pages as the user counts them, from 1: the job's first page
// (0 here) is odd.
enum class PageParity { kAll, kOdd, kEven };

// The pages of a job to print, as a print dialog asks for them: some
// ranges ("2,4", "1-2,5"), odd or even pages, or both (the odd pages of
// 2-5 are 3 and 5). Each page is printed once, in the job's order, however
// the ranges overlap or are ordered.
class PageSelection {
 public:
  // Every page.
  PageSelection() = default;
  // The pages of one range; a range is a selection.
  PageSelection(PageRange range);  // NOLINT(google-explicit-constructor)
  // The pages of any of ranges (no range at all: every page) that are of
  // parity. A range whose last page is below its first holds none.
  PageSelection(const std::vector<PageRange>& ranges, PageParity parity);

  bool Holds(std::uint64_t page) const;
  // The first page held from page on; nothing when there is none.
  std::optional<std::uint64_t> NextFrom(std::uint64_t page) const;
  // Whether a page from first to last is held.
  bool HoldsAnyOf(std::uint64_t first, std::uint64_t last) const;
  // How many of a job's first pages are held.
  std::uint64_t CountIn(std::uint64_t pages) const;

  bool operator==(const PageSelection&) const = default;

 private:
  bool OfParity(std::uint64_t page) const;

  std::vector<PageRange> ranges_{PageRange()};  // in order, apart
  PageParity parity_ = PageParity::kAll;
};

class LabelPlacement {
 public:
  // One copy, nothing skipped, row by row, one label a page.
  LabelPlacement() = default;
  // Options that PlacementProblem passes; others are brought into range
  // so that nothing is ever placed off the page.
  LabelPlacement(const LabelLayout& layout, const PlacementOptions& options);

  const PlacementOptions& Options() const { return options_; }
  int PlacesPerPage() const { return columns_ * rows_; }
  // The same placement for a job of that many lines: cut and stack needs
  // the job's size, since a sheet holds labels from every pile. Rows and
  // columns then also know where the job ends.
  LabelPlacement ForLines(std::uint64_t lines) const;
  // Whether the labels are made page by page (AddAt, LabelAt) rather than
  // line by line: cut and stack, whose sheet takes labels from the whole
  // job.
  bool PageByPage() const { return options_.order == FillOrder::kStack; }

  // The place of the label-th label made (from 0, every copy counted). In
  // cut and stack, for a label of the job ForLines gave.
  LabelPlace Place(std::uint64_t label) const;
  // The label (copies counted) at a place of a page; nothing for a place
  // skipped, left empty or past the job's end (when the job is known).
  std::optional<std::uint64_t> LabelAt(LabelPlace place) const;
  // How many labels a page holds: the page's places less those skipped or
  // left empty (with a known job; else the first page less the skip).
  int LabelsOn(std::uint64_t page) const;
  // The first label (copies counted) that a page holds when labels reach
  // it: what a view of one page starts from. Rows and columns only.
  std::uint64_t FirstLabel(std::uint64_t page) const;
  // The labels that many lines make, and the pages they fill (none for no
  // line).
  std::uint64_t Labels(std::uint64_t lines) const;
  std::uint64_t Pages(std::uint64_t lines) const;
  // The pages of the job ForLines gave; nothing when it is not known.
  std::optional<std::uint64_t> JobPages() const;

 private:
  // A block of cut and stack: its first sheet and label, its sheets, the
  // places its first sheet skips and the labels it holds.
  struct Block {
    std::uint64_t firstPage = 0;
    std::uint64_t firstLabel = 0;
    std::uint64_t sheets = 0;
    std::uint64_t skip = 0;
    std::uint64_t labels = 0;

    // Places of the last sheet left empty.
    std::uint64_t Empty(std::uint64_t perPage) const {
      return sheets * perPage - skip - labels;
    }
  };

  std::uint64_t PerPage() const;
  Block BlockNumber(std::uint64_t block) const;
  std::uint64_t BlockOfLabel(std::uint64_t label) const;
  // The labels of a block before its pile (place) k.
  std::uint64_t PileStart(const Block& block, std::uint64_t k) const;
  // A place in fill order, 0 for the page's first, and back.
  int IndexOf(int n) const;
  int FillPosition(int index) const;

  int columns_ = 1;
  int rows_ = 1;
  PlacementOptions options_;
  std::optional<std::uint64_t> labels_;  // the job's, when known
};

}  // namespace vantrel
