// SPDX-License-Identifier: GPL-3.0-or-later
// The paper choice: --sheet's ids (products, even A4 and Carta sheets, and
// the ids of earlier versions), the keys the window stores (and the places
// earlier versions stored), and the layout each choice gives.
#include "core/labels/paper_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "core/labels/sheet_catalog.h"

using vantrel::LabelLayout;
using vantrel::PaperChoice;
using vantrel::PaperKind;

namespace {

const vantrel::SymbolLayout kSymbol{vantrel::LabelStyle{}};

}  // namespace

TEST(PaperChoice, EvenSheetsSplitThePageWithMarginsAndGapsIfAny) {
  const LabelLayout a4 = vantrel::A4Sheet(4, 12);
  EXPECT_NEAR(a4.LabelWidth(), 52.5, 1e-9);
  EXPECT_NEAR(a4.LabelHeight(), 24.75, 1e-9);
  EXPECT_NEAR(a4.Label(5).x, 52.5, 1e-9);
  EXPECT_NEAR(a4.Label(5).y, 24.75, 1e-9);
  // 215.9 - 2 x 5 - 2 x 2.5 = 200.9 for three columns; 279.4 - 2 x 10 for
  // ten rows.
  const LabelLayout carta = vantrel::WithMarginsAndGaps(
      vantrel::EvenSheet(vantrel::kCartaWidthMm, vantrel::kCartaHeightMm, 3,
                         10),
      10, 5, 2.5, 0);
  EXPECT_NEAR(carta.LabelWidth(), 200.9 / 3, 1e-9);
  EXPECT_NEAR(carta.LabelHeight(), 25.94, 1e-9);
  EXPECT_EQ(carta.marginRightMm, 5);
  EXPECT_EQ(carta.marginBottomMm, 10);
  EXPECT_NEAR(carta.Label(1).x, 5 + 200.9 / 3 + 2.5, 1e-9);
}

TEST(PaperChoice, SheetIdsNameProductsOrSplitAPaper) {
  const struct {
    const char* id;
    PaperKind kind;
    double pageWidth;
    int columns;
    int rows;
    double labelWidth;
  } cases[] = {
      {"Zweckform 3474", PaperKind::kProductSheet, 210, 3, 8, 70},
      {"avery 5160", PaperKind::kProductSheet, 215.9, 3, 10, 66.675},
      // An id an earlier version offered, and the product it matches.
      {"a4:3x7", PaperKind::kProductSheet, 210, 3, 7, 63.5},
      {"A4:2X5", PaperKind::kProductSheet, 210, 2, 5, 99.1},
      // "a4:3x10" (66,7 x 25,4 mm) matched no A4 product: an even sheet.
      {"a4:3x10", PaperKind::kCustomSheet, 210, 3, 10, 70},
      {"a4:03x10", PaperKind::kCustomSheet, 210, 3, 10, 70},
      {"a4:4x12", PaperKind::kCustomSheet, 210, 4, 12, 52.5},
      {"carta:3x10", PaperKind::kCustomSheet, 215.9, 3, 10, 215.9 / 3},
      {"Letter:2x5", PaperKind::kCustomSheet, 215.9, 2, 5, 107.95},
      // Out of the limits but of the form: the layout's check says why.
      {"a4:0x10", PaperKind::kCustomSheet, 210, 0, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto choice = vantrel::SheetFromId(c.id);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->kind, c.kind);
    const LabelLayout layout = choice->Layout(kSymbol);
    EXPECT_EQ(layout.columns, c.columns);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.pageWidthMm, c.pageWidth);
    if (c.columns > 0) {
      EXPECT_NEAR(layout.LabelWidth(), c.labelWidth, 0.001);
    }
  }
  for (const char* wrong :
       {"", "a4", "a4:", "a4:3", "a4:3x", "a4:x10", "a4:-3x10", "a4:3x10x2",
        "a4: 3x10", "a4:3,5x10", "3x10", "a5:3x10", "Avery", "L7160",
        "Avery L6015"}) {
    EXPECT_FALSE(vantrel::SheetFromId(wrong).has_value()) << wrong;
  }
}

// The ids an earlier version offered stand for a product only where one
// matches within 0.05 mm: its labels, first corner and pitch.
TEST(PaperChoice, EarlierIdsMatchTheirProducts) {
  const struct {
    const char* id;
    double side, top, gapX, width, height;
  } earlier[] = {
      {"a4:3x7", 7.25, 15.15, 2.5, 63.5, 38.1},
      {"a4:3x8", 7.25, 12.9, 2.5, 63.5, 33.9},
      {"a4:2x7", 4.65, 15.15, 2.5, 99.1, 38.1},
      {"a4:2x8", 4.65, 12.9, 2.5, 99.1, 33.9},
      {"a4:2x5", 4.65, 6, 2.5, 99.1, 57},
  };
  for (const auto& e : earlier) {
    SCOPED_TRACE(e.id);
    const auto choice = vantrel::PaperFromKey(e.id);
    ASSERT_TRUE(choice.has_value());
    ASSERT_EQ(choice->kind, PaperKind::kProductSheet);
    const LabelLayout layout = choice->Layout(kSymbol);
    const vantrel::MmRect first = layout.Label(0);
    const vantrel::MmRect next = layout.Label(1);
    EXPECT_NEAR(first.x, e.side, 0.05);
    EXPECT_NEAR(first.y, e.top, 0.05);
    EXPECT_NEAR(first.width, e.width, 0.05);
    EXPECT_NEAR(first.height, e.height, 0.05);
    EXPECT_NEAR(next.x - first.x, e.width + e.gapX, 0.05);
  }
}

// Every entry of the window's list has a key that gives back a choice with
// that key and the figures it was given.
TEST(PaperChoice, EveryKeyGoesRoundTrip) {
  const auto entries = vantrel::PaperEntries();
  ASSERT_EQ(entries.size(), vantrel::SheetTemplates().size() + 3);
  EXPECT_EQ(entries[0].key, "symbol");
  EXPECT_EQ(entries[1].key, "roll");
  EXPECT_EQ(entries[2].key, "custom");
  EXPECT_EQ(entries[2].name, "Folha personalizada");
  const LabelLayout figures = vantrel::A4Sheet(4, 12);
  for (const vantrel::PaperEntry& entry : entries) {
    const auto choice = vantrel::PaperFromKey(entry.key, figures);
    ASSERT_TRUE(choice.has_value()) << entry.key;
    EXPECT_EQ(vantrel::PaperKey(*choice), entry.key);
    EXPECT_EQ(choice->figures, figures) << entry.key;
  }
  const auto zweckform = vantrel::PaperFromKey("Zweckform 3474");
  ASSERT_TRUE(zweckform.has_value());
  EXPECT_EQ(zweckform->Layout(kSymbol),
            vantrel::SheetLayout(*vantrel::FindSheet("Zweckform 3474")));
  // An earlier id is stored again under its product's key.
  EXPECT_EQ(vantrel::PaperKey(*vantrel::PaperFromKey("a4:3x7")),
            "Endisch 6406338x");
  for (const char* unknown :
       {"", "Symbol", "a4:4x12", "a4:3x10", "sheet", "Avery L6015"}) {
    EXPECT_FALSE(vantrel::PaperFromKey(unknown).has_value()) << unknown;
  }
}

// Earlier versions stored a choice as its place in their list; the places
// keep their meaning, and a sheet no product matches names no choice.
TEST(PaperChoice, PlacesStoredByEarlierVersions) {
  const struct {
    int place;
    const char* key;
    bool choice;
  } places[] = {
      {0, "symbol", true}, {1, "roll", true},   {2, "a4:3x10", false},
      {3, "a4:3x7", true}, {7, "a4:2x5", true}, {8, "custom", true},
  };
  for (const auto& p : places) {
    const auto key = vantrel::KeyOfEarlierPlace(p.place);
    ASSERT_TRUE(key.has_value()) << p.place;
    EXPECT_EQ(*key, p.key);
    EXPECT_EQ(vantrel::PaperFromKey(*key).has_value(), p.choice) << p.key;
  }
  EXPECT_FALSE(vantrel::KeyOfEarlierPlace(-1).has_value());
  EXPECT_FALSE(vantrel::KeyOfEarlierPlace(9).has_value());
}

TEST(PaperChoice, EachKindGivesItsLayout) {
  const LabelLayout sheet = vantrel::A4Sheet(4, 12);
  PaperChoice outOfTable{PaperKind::kProductSheet,
                         vantrel::SheetTemplates().size(), sheet};
  const struct {
    const char* what;
    PaperChoice choice;
    LabelLayout layout;
  } cases[] = {
      {"symbol", vantrel::SymbolPage(), vantrel::SymbolPageLayout(kSymbol)},
      {"roll", vantrel::RollPage(80.5, 30), vantrel::RollLayout(80.5, 30)},
      // A roll takes the page size alone from figures kept for a sheet.
      {"roll of a sheet's figures", PaperChoice{PaperKind::kRollPage, 0, sheet},
       vantrel::RollLayout(210, 297)},
      {"custom", vantrel::CustomSheet(sheet), sheet},
      {"a sheet past the table", outOfTable,
       vantrel::SymbolPageLayout(kSymbol)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.choice.Layout(kSymbol), c.layout) << c.what;
  }
  EXPECT_EQ(vantrel::PaperKey(outOfTable), "symbol");
}
