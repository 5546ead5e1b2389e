// SPDX-License-Identifier: GPL-3.0-or-later
// Cut marks and the slug: where they go on a sheet (never on a label,
// never off the page), when a sheet has no room for them, and the slug's
// words.
#include "core/labels/sheet_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "core/labels/paper_choice.h"

using vantrel::LabelLayout;
using vantrel::MmRect;
using vantrel::SheetMarks;

namespace {

bool Overlap(const MmRect& a, const MmRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
         b.y < a.y + a.height;
}

SheetMarks Marks(bool cropMarks, bool slug) {
  SheetMarks marks;
  marks.cropMarks = cropMarks;
  marks.slug = slug;
  return marks;
}

}  // namespace

TEST(SheetMarks, ASheetWithoutRoomSaysWhichMargin) {
  const struct {
    LabelLayout layout;
    std::string problem;
  } cases[] = {
      {vantrel::A4Sheet(2, 2),
       "as marcas de corte precisam de 3 mm de margem em cada lado da folha, "
       "e a margem de cima tem 0 mm"},
      {vantrel::WithMarginsAndGaps(vantrel::A4Sheet(3, 8), 10, 2.99, 0, 0),
       "as marcas de corte precisam de 3 mm de margem em cada lado da folha, "
       "e a margem da esquerda tem 2,99 mm"},
      {vantrel::WithMarginsAndGaps(vantrel::A4Sheet(3, 8), 3, 3, 0, 0), ""},
      {vantrel::RollLayout(100, 50),
       "as marcas de corte precisam de 3 mm de margem em cada lado da folha, "
       "e a margem de cima tem 0 mm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    EXPECT_EQ(vantrel::CropMarksProblem(c.layout), c.problem);
  }
}

// Every edge of every label gets a mark on both sides of the sheet, in the
// margins only; gaps between labels give each edge its own cut.
TEST(SheetMarks, MarksAtEveryLabelEdgeAndNeverOnALabel) {
  for (const double gap : {0.0, 4.0}) {
    SCOPED_TRACE(gap);
    const LabelLayout sheet =
        vantrel::WithMarginsAndGaps(vantrel::A4Sheet(3, 8), 12, 8, gap, gap);
    for (const bool slug : {false, true}) {
      const vantrel::SheetMarkPlaces places =
          vantrel::PlaceSheetMarks(sheet, Marks(true, slug));
      const std::size_t columnEdges = gap > 0 ? 6u : 4u;
      const std::size_t rowEdges = gap > 0 ? 16u : 9u;
      ASSERT_EQ(places.marks.size(), 2 * (columnEdges + rowEdges));
      for (const MmRect& mark : places.marks) {
        EXPECT_GE(mark.x, 0);
        EXPECT_GE(mark.y, 0);
        EXPECT_LE(mark.x + mark.width, sheet.pageWidthMm);
        EXPECT_LE(mark.y + mark.height, sheet.pageHeightMm);
        EXPECT_GE(std::max(mark.width, mark.height), vantrel::kMinCropMarkMm);
        EXPECT_NEAR(std::min(mark.width, mark.height),
                    vantrel::kCropMarkWidthMm, 1e-9);
        for (int index = 0; index < sheet.LabelsPerPage(); ++index) {
          EXPECT_FALSE(Overlap(mark, sheet.Label(index))) << index;
        }
      }
      // The first column's left edge: a mark above and one below, in line
      // with it.
      int onEdge = 0;
      for (const MmRect& mark : places.marks) {
        onEdge +=
            std::abs(mark.x + mark.width / 2 - sheet.marginLeftMm) < 1e-9 &&
                    mark.height > mark.width
                ? 1
                : 0;
      }
      EXPECT_EQ(onEdge, 2);
      // The slug's band stays clear of the marks below the labels.
      if (slug) {
        ASSERT_TRUE(places.hasSlug);
        const double capTop = places.slugBaseline - vantrel::kSlugSizeMm;
        for (const MmRect& mark : places.marks) {
          EXPECT_FALSE(mark.y < places.slugBaseline &&
                       capTop < mark.y + mark.height &&
                       mark.height > mark.width)
              << mark.x << "," << mark.y;
        }
      }
    }
  }
}

TEST(SheetMarks, TheSlugTakesTheBottomMarginElseTheTopOne) {
  const struct {
    const char* name;
    double top;
    double bottom;
    bool cropMarks;
    bool hasSlug;
    bool below;
  } cases[] = {
      {"bottom", 10, 10, false, true, true},
      {"bottom too narrow: top", 10, 2, false, true, false},
      {"no margin", 0, 0, false, false, false},
      {"marks leave the slug its band below", 10, 6, true, true, true},
      {"marks take a 5 mm margin: the top one", 6, 5, true, true, false},
      {"marks leave no room anywhere", 5, 5, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LabelLayout sheet = vantrel::A4Sheet(2, 5);
    sheet.marginTopMm = c.top;
    sheet.marginBottomMm = c.bottom;
    sheet.marginLeftMm = sheet.marginRightMm = 5;
    const SheetMarks marks = Marks(c.cropMarks, true);
    const vantrel::SheetMarkPlaces places =
        vantrel::PlaceSheetMarks(sheet, marks);
    EXPECT_EQ(places.hasSlug, c.hasSlug);
    EXPECT_EQ(vantrel::SlugWarning(sheet, marks).empty(), c.hasSlug);
    if (places.hasSlug) {
      const double bandTop =
          c.below ? sheet.pageHeightMm - vantrel::kSlugBandMm : 0;
      EXPECT_GT(places.slugBaseline, bandTop);
      EXPECT_LT(places.slugBaseline, bandTop + vantrel::kSlugBandMm);
      EXPECT_EQ(places.slugX, 5);
    }
  }
  LabelLayout bare = vantrel::A4Sheet(2, 2);
  EXPECT_EQ(vantrel::SlugWarning(bare, Marks(false, true)),
            "a folha não tem margem para a identificação de cada folha (3 mm "
            "embaixo ou em cima): ela fica de fora");
  EXPECT_EQ(vantrel::SlugWarning(bare, Marks(false, false)), "");
}

TEST(SheetMarks, SlugText) {
  const struct {
    const char* name;
    std::uint64_t page;
    std::optional<std::uint64_t> pages;
    const char* first;
    const char* last;
    std::string text;
  } cases[] = {
      {"Rifas", 12, 250, "00000000000123", "00000000000456",
       "Rifas · Folha 12 de 250 · 00000000000123 a 00000000000456"},
      {"", 1, 1, "00000000000017", "00000000000017",
       "Folha 1 de 1 · 00000000000017"},
      {"Cliente Ação", 3, std::nullopt, "", "", "Cliente Ação · Folha 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vantrel::SlugText(c.name, c.page, c.pages, c.first, c.last),
              c.text);
  }
}
