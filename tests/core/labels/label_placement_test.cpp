// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule of where a run's labels go: copies in a row, the skipped
// places of the first page, rows, columns or cut and stack (in blocks),
// across page breaks, and the page counts the window shows from the same
// rule.
#include "core/labels/label_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/labels/label_settings.h"
#include "core/labels/paper_choice.h"

using vantrel::FillOrder;
using vantrel::LabelLayout;
using vantrel::LabelPlace;
using vantrel::LabelPlacement;
using vantrel::PlacementOptions;

namespace {

// 3 columns x 10 rows: 30 places, numbered row by row.
const LabelLayout kSheet = vantrel::A4Sheet(3, 10);

PlacementOptions Options(int copies, int skip,
                         FillOrder order = FillOrder::kRows,
                         int stackSheets = 0) {
  PlacementOptions options;
  options.copies = copies;
  options.skip = skip;
  options.order = order;
  options.stackSheets = stackSheets;
  return options;
}

// Each page's places as LabelAt fills them: the label, or -1 for none.
std::vector<std::vector<long long>> Sheets(const LabelPlacement& placement,
                                           std::uint64_t lines) {
  const LabelPlacement job = placement.ForLines(lines);
  std::vector<std::vector<long long>> sheets;
  for (std::uint64_t page = 0; page < job.Pages(lines); ++page) {
    std::vector<long long>& sheet = sheets.emplace_back();
    for (int index = 0; index < job.PlacesPerPage(); ++index) {
      const std::optional<std::uint64_t> label = job.LabelAt({page, index});
      sheet.push_back(label ? static_cast<long long>(*label) : -1);
    }
  }
  return sheets;
}

}  // namespace

TEST(LabelPlacement, EachLabelsPageAndPlace) {
  const struct {
    const char* name;
    PlacementOptions options;
    std::uint64_t label;  // copies counted
    LabelPlace place;
  } cases[] = {
      {"one copy, no skip: the first place", Options(1, 0), 0, {0, 0}},
      {"the last place of the first page", Options(1, 0), 29, {0, 29}},
      {"the next page begins at its first place", Options(1, 0), 30, {1, 0}},
      // Copies 2, skip 5: line 0 in places 5 and 6 (the second row's last
      // and the third row's first), line 1 in 7 and 8, ...
      {"skip 5: the first label on place 5", Options(2, 5), 0, {0, 5}},
      {"its copy right after it", Options(2, 5), 1, {0, 6}},
      {"the second line's first copy", Options(2, 5), 2, {0, 7}},
      {"line 12's first copy fills the first page", Options(2, 5), 24, {0, 29}},
      // Line 12's second copy goes over the page break, and the second
      // page skips nothing.
      {"line 12's copy opens page 2 at its first place",
       Options(2, 5),
       25,
       {1, 0}},
      {"line 27's first copy: page 2's last place", Options(2, 5), 54, {1, 29}},
      {"its copy opens the third page", Options(2, 5), 55, {2, 0}},
      // Column by column: down the first column, then the next.
      {"columns: the first place",
       Options(1, 0, FillOrder::kColumns),
       0,
       {0, 0}},
      {"columns: the second label below the first",
       Options(1, 0, FillOrder::kColumns),
       1,
       {0, 3}},
      {"columns: the first column's bottom",
       Options(1, 0, FillOrder::kColumns),
       9,
       {0, 27}},
      {"columns: the second column's top",
       Options(1, 0, FillOrder::kColumns),
       10,
       {0, 1}},
      {"columns: the last place",
       Options(1, 0, FillOrder::kColumns),
       29,
       {0, 29}},
      {"columns, skip 5 and copies 2: the sixth row of column 1",
       Options(2, 5, FillOrder::kColumns),
       0,
       {0, 15}},
      {"columns, skip 5 and copies 2: a copy ends column 1",
       Options(2, 5, FillOrder::kColumns),
       4,
       {0, 27}},
      {"columns, skip 5 and copies 2: then column 2's top",
       Options(2, 5, FillOrder::kColumns),
       5,
       {0, 1}},
      {"columns, skip 5 and copies 2: page 2 from its top left",
       Options(2, 5, FillOrder::kColumns),
       25,
       {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LabelPlace place = LabelPlacement(kSheet, c.options).Place(c.label);
    EXPECT_EQ(place.page, c.place.page);
    EXPECT_EQ(place.index, c.place.index);
  }
}

// Where a view of one page starts: the first label placed on it.
TEST(LabelPlacement, EachPagesFirstLabel) {
  const LabelPlacement placement(kSheet, Options(2, 5));
  EXPECT_EQ(placement.FirstLabel(0), 0u);
  EXPECT_EQ(placement.FirstLabel(1), 25u);
  EXPECT_EQ(placement.FirstLabel(2), 55u);
  for (std::uint64_t page = 1; page < 4; ++page) {
    EXPECT_EQ(placement.Place(placement.FirstLabel(page)),
              (LabelPlace{page, 0}));
    EXPECT_EQ(placement.Place(placement.FirstLabel(page) - 1).page, page - 1);
  }
}

TEST(LabelPlacement, OneLabelAPageIsEveryLabelOnItsOwnPage) {
  const LabelPlacement roll(vantrel::RollLayout(100, 50), Options(3, 0));
  EXPECT_EQ(roll.Place(0), (LabelPlace{0, 0}));
  EXPECT_EQ(roll.Place(4), (LabelPlace{4, 0}));
  EXPECT_EQ(roll.Pages(7), 21u);
  // The default: one copy, one label a page.
  EXPECT_EQ(LabelPlacement().Place(9), (LabelPlace{9, 0}));
}

TEST(LabelPlacement, LabelsAndPagesCountCopiesAndSkip) {
  const struct {
    PlacementOptions options;
    std::uint64_t lines;
    std::uint64_t labels;
    std::uint64_t pages;
  } cases[] = {
      {Options(1, 0), 0, 0, 0},
      {Options(1, 0), 30, 30, 1},
      {Options(1, 0), 31, 31, 2},
      {Options(2, 5), 0, 0, 0},
      {Options(2, 5), 12, 24, 1},  // 5 + 24 = 29 places
      {Options(2, 5), 13, 26, 2},  // 5 + 26 = 31
      {Options(1, 29), 1, 1, 1},
      {Options(1, 29), 2, 2, 2},
      {Options(2, 5, FillOrder::kColumns), 13, 26, 2},
      // The largest run there is: a billion numbers, a thousand copies each.
      {Options(1000, 29), 1000000000, 1000000000000, 33333333335},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.options.copies << " copies, skip " << c.options.skip
                 << ", " << c.lines << " lines");
    const LabelPlacement placement(kSheet, c.options);
    EXPECT_EQ(placement.Labels(c.lines), c.labels);
    EXPECT_EQ(placement.Pages(c.lines), c.pages);
  }
}

TEST(LabelPlacement, ProblemsInTheUsersWords) {
  const struct {
    PlacementOptions options;
    LabelLayout layout;
    std::string problem;
  } cases[] = {
      {Options(1, 0), kSheet, ""},
      {Options(1000, 29, FillOrder::kColumns), kSheet, ""},
      {Options(0, 0), kSheet,
       "o número de cópias (0) está fora do intervalo de 1 a 1000"},
      {Options(1001, 0), kSheet,
       "o número de cópias (1001) está fora do intervalo de 1 a 1000"},
      {Options(1, 30), kSheet,
       "as etiquetas a pular (30) estão fora do intervalo de 0 a 29 (a folha "
       "tem 30 etiquetas)"},
      {Options(1, -1), kSheet,
       "as etiquetas a pular (-1) estão fora do intervalo de 0 a 29 (a folha "
       "tem 30 etiquetas)"},
      {Options(1, 1), vantrel::RollLayout(100, 50),
       "as etiquetas a pular (1) estão fora do intervalo de 0 a 0 (a página "
       "tem 1 etiqueta)"},
      {Options(3, 29, FillOrder::kStack, 100000), kSheet, ""},
      {Options(1, 0, FillOrder::kStack, 100001), kSheet,
       "as folhas por bloco (100001) estão fora do intervalo de 1 a 100000"},
      {Options(1, 0, FillOrder::kStack, -1), kSheet,
       "as folhas por bloco (-1) estão fora do intervalo de 1 a 100000"},
      {Options(1, 0, FillOrder::kRows, 2), kSheet,
       "as folhas por bloco valem só na ordem em pilhas (cortar e "
       "empilhar)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(vantrel::PlacementProblem(c.options, c.layout), c.problem);
  }
}

// The settings' one check takes the placement last, after the paper that
// says how many places a page has.
TEST(LabelPlacement, SettingsCheckItAgainstTheirPaper) {
  const vantrel::PaperChoice sheet = *vantrel::SheetFromId("a4:3x10");
  vantrel::LabelStyle narrow;
  narrow.moduleMm = 0.33;
  std::string problem;
  const auto good = vantrel::LabelSettings::Make(
      narrow, sheet, Options(2, 5, FillOrder::kColumns), problem);
  ASSERT_TRUE(good) << problem;
  EXPECT_EQ(good->Placement().Options(), Options(2, 5, FillOrder::kColumns));
  EXPECT_EQ(good->Placement().Place(0), (LabelPlace{0, 15}));

  EXPECT_FALSE(
      vantrel::LabelSettings::Make(narrow, sheet, Options(1, 30), problem));
  EXPECT_EQ(problem,
            "as etiquetas a pular (30) estão fora do intervalo de 0 a 29 (a "
            "folha tem 30 etiquetas)");
  // The fit is told first: the skip means nothing on a sheet that fails.
  EXPECT_FALSE(vantrel::LabelSettings::Make(vantrel::LabelStyle(), sheet,
                                            Options(1, 30), problem));
  EXPECT_EQ(problem,
            "o código (72,25 mm) não cabe na etiqueta (70 mm); cabe com o "
            "módulo estreito de até 0,48 mm");
}

// Cut and stack on a sheet of 2 x 2: the sheets as a shop lays them out,
// each place's pile read down the stack.
TEST(LabelPlacement, CutAndStackSheets) {
  const LabelLayout twoByTwo = vantrel::A4Sheet(2, 2);
  const auto stack = [&](int copies, int skip, int stackSheets) {
    return LabelPlacement(
        twoByTwo, Options(copies, skip, FillOrder::kStack, stackSheets));
  };
  using Pages = std::vector<std::vector<long long>>;
  const struct {
    const char* name;
    LabelPlacement placement;
    std::uint64_t lines;
    Pages sheets;
  } cases[] = {
      {"8 on 2 sheets: 0..1, 2..3, 4..5, 6..7 down the piles",
       stack(1, 0, 0),
       8,
       {{0, 2, 4, 6}, {1, 3, 5, 7}}},
      {"blocks of 2 sheets: 0..7, then 8..15",
       stack(1, 0, 2),
       16,
       {{0, 2, 4, 6}, {1, 3, 5, 7}, {8, 10, 12, 14}, {9, 11, 13, 15}}},
      {"a last, shorter block keeps the rule",
       stack(1, 0, 3),
       17,
       {{0, 3, 6, 9},
        {1, 4, 7, 10},
        {2, 5, 8, 11},
        {12, 14, 15, 16},
        {13, -1, -1, -1}}},
      {"a job short of its sheets leaves the last places of the last sheet",
       stack(1, 0, 0),
       5,
       {{0, 2, 3, 4}, {1, -1, -1, -1}}},
      {"one sheet is rows", stack(1, 0, 0), 3, {{0, 1, 2, -1}}},
      {"a skip leaves the first sheet's first places: those piles start a "
       "sheet later",
       stack(1, 1, 0),
       7,
       {{-1, 1, 3, 5}, {0, 2, 4, 6}}},
      {"a skip only in the first block",
       stack(1, 1, 1),
       7,
       {{-1, 0, 1, 2}, {3, 4, 5, 6}}},
      {"copies: each number's copies one after another in its pile",
       stack(2, 0, 0),
       4,
       {{0, 2, 4, 6}, {1, 3, 5, 7}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sheets(c.placement, c.lines), c.sheets);
  }
}

// Whatever the sheet, the job, the skip, the copies and the blocks: every
// label lands once, where Place says and LabelAt finds it; within a block
// each place's pile is a run of labels down the stack, the piles follow
// each other, and only the job's first sheet (the skip) and a block's
// last sheet have empty places, the last ones.
TEST(LabelPlacement, CutAndStackPilesAreRunsInEveryCase) {
  for (const auto& [columns, rows] :
       {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 10}, std::pair{4, 1}}) {
    const LabelLayout sheet = vantrel::A4Sheet(columns, rows);
    const int places = columns * rows;
    for (const int skip : {0, 1, places - 1}) {
      if (skip >= places) {
        continue;
      }
      for (const int stackSheets : {0, 1, 2, 3}) {
        for (const int copies : {1, 3}) {
          for (const std::uint64_t lines :
               std::initializer_list<std::uint64_t>{1, 2, 5, 29, 31, 64, 95}) {
            SCOPED_TRACE(::testing::Message()
                         << columns << "x" << rows << " skip " << skip
                         << " blocks " << stackSheets << " copies " << copies
                         << " lines " << lines);
            const LabelPlacement job =
                LabelPlacement(sheet, Options(copies, skip, FillOrder::kStack,
                                              stackSheets))
                    .ForLines(lines);
            const std::uint64_t labels = job.Labels(lines);
            const std::uint64_t pages = job.Pages(lines);
            ASSERT_EQ(job.JobPages(), pages);
            std::vector<bool> seen(labels, false);
            // Each place's pile in the block: its first and last label.
            std::map<int, std::pair<std::uint64_t, std::uint64_t>> piles;
            std::uint64_t blockFirst = 0;  // the block's first label
            for (std::uint64_t page = 0; page < pages; ++page) {
              const auto every = static_cast<std::uint64_t>(stackSheets);
              const bool blockEnds =
                  page + 1 == pages ||
                  (stackSheets != 0 && (page + 1) % every == 0);
              int held = 0;
              bool emptySeen = false;
              for (int index = 0; index < places; ++index) {
                const auto label = job.LabelAt({page, index});
                if (!label) {
                  // Empty: the skip's first places, or a block's last
                  // sheet's last places.
                  const bool skipped = page == 0 && index < skip;
                  EXPECT_TRUE(skipped || blockEnds) << page << ":" << index;
                  emptySeen = emptySeen || !skipped;
                  continue;
                }
                EXPECT_FALSE(emptySeen) << "a gap before " << *label;
                ++held;
                ASSERT_LT(*label, labels);
                EXPECT_FALSE(seen[*label]) << *label;
                seen[*label] = true;
                EXPECT_EQ(job.Place(*label), (LabelPlace{page, index}));
                const auto pile = piles.find(index);
                if (pile == piles.end()) {
                  piles[index] = {*label, *label};
                } else {
                  EXPECT_EQ(*label, pile->second.second + 1)
                      << page << ":" << index;
                  pile->second.second = *label;
                }
              }
              EXPECT_EQ(job.LabelsOn(page), held) << page;
              if (blockEnds) {
                // The piles follow each other from the block's first label.
                std::uint64_t next = blockFirst;
                for (const auto& [index, run] : piles) {
                  EXPECT_EQ(run.first, next) << "pile " << index;
                  next = run.second + 1;
                }
                blockFirst = next;
                piles.clear();
              }
            }
            EXPECT_EQ(blockFirst, labels);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
          }
        }
      }
    }
  }
}

// The pages a print dialog asks for, counted from 0 here and from 1 by the
// user: each page held once and in the job's order, whatever the ranges'
// order and overlaps; odd and even as the user numbers the job's pages.
TEST(PageSelection, HoldsTheRangesAndTheParityAsked) {
  using vantrel::PageParity;
  using vantrel::PageRange;
  constexpr std::uint64_t kAll = UINT64_MAX;
  const struct {
    const char* name;
    std::vector<PageRange> ranges;
    PageParity parity;
    std::vector<std::uint64_t> held;  // of a job of 6 pages
  } cases[] = {
      {"all", {}, PageParity::kAll, {0, 1, 2, 3, 4, 5}},
      {"2,4", {{1, 1}, {3, 3}}, PageParity::kAll, {1, 3}},
      {"1-2,5", {{0, 1}, {4, 4}}, PageParity::kAll, {0, 1, 4}},
      {"5,1-2 overlapping 2-3",
       {{4, 4}, {0, 1}, {1, 2}},
       PageParity::kAll,
       {0, 1, 2, 4}},
      {"odd", {}, PageParity::kOdd, {0, 2, 4}},
      {"even", {}, PageParity::kEven, {1, 3, 5}},
      {"odd of 2-5", {{1, 4}}, PageParity::kOdd, {2, 4}},
      {"even of 2-5", {{1, 4}}, PageParity::kEven, {1, 3}},
      {"odd of 2,4", {{1, 1}, {3, 3}}, PageParity::kOdd, {}},
      {"past the end", {{4, kAll}}, PageParity::kAll, {4, 5}},
      {"7-9", {{6, 8}}, PageParity::kAll, {}},
      {"backwards", {{3, 1}}, PageParity::kAll, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const vantrel::PageSelection selection(c.ranges, c.parity);
    std::vector<std::uint64_t> held;
    for (std::uint64_t page = 0; page < 6; ++page) {
      if (selection.Holds(page)) {
        held.push_back(page);
      }
    }
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(selection.CountIn(6), c.held.size());
    // Walking with NextFrom meets the same pages.
    std::vector<std::uint64_t> walked;
    for (auto next = selection.NextFrom(0); next && *next < 6;
         next = selection.NextFrom(*next + 1)) {
      walked.push_back(*next);
    }
    EXPECT_EQ(walked, c.held);
    EXPECT_EQ(selection.HoldsAnyOf(0, 5), !c.held.empty());
  }
  // Ranges to the last page of the widest job: no overflow at the end.
  const vantrel::PageSelection tail({{kAll - 2, kAll}}, PageParity::kAll);
  EXPECT_TRUE(tail.Holds(kAll));
  EXPECT_EQ(tail.NextFrom(kAll), kAll);
  EXPECT_FALSE(vantrel::PageSelection({{0, 0}}, PageParity::kAll).NextFrom(1));
  EXPECT_EQ(vantrel::PageSelection().CountIn(0), 0u);
}
