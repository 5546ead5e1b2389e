// SPDX-License-Identifier: GPL-3.0-or-later
// The paper choice: the presets' names and sizes, --sheet's ids, the keys
// the window stores (and the places earlier versions stored), and the
// layout each choice gives.
#include "core/labels/paper_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using vantrel::LabelLayout;
using vantrel::PaperChoice;
using vantrel::PaperKind;

namespace {

const vantrel::SymbolLayout kSymbol{vantrel::LabelStyle{}};

}  // namespace

TEST(PaperChoice, PresetsGiveTheLabelsTheirNames) {
  ASSERT_FALSE(vantrel::A4SheetPresets().empty());
  for (const vantrel::SheetPreset& preset : vantrel::A4SheetPresets()) {
    const LabelLayout& layout = preset.layout;
    EXPECT_EQ(vantrel::LayoutProblem(layout), "") << preset.name;
    // The name is "A4 C x R, W x H mm" with a decimal comma.
    const auto mm = [](double v) {
      const long tenths = std::lround(v * 10);
      std::string text = std::to_string(tenths / 10);
      if (tenths % 10 != 0) {
        text.append(",").append(std::to_string(tenths % 10));
      }
      return text;
    };
    std::string name("A4 ");
    name.append(std::to_string(layout.columns))
        .append(" x ")
        .append(std::to_string(layout.rows))
        .append(", ")
        .append(mm(layout.LabelWidth()))
        .append(" x ")
        .append(mm(layout.LabelHeight()))
        .append(" mm");
    EXPECT_EQ(preset.name, name);
    // The last label ends where the margins begin.
    const vantrel::MmRect last = layout.Label(layout.LabelsPerPage() - 1);
    EXPECT_NEAR(last.x + last.width + layout.marginRightMm, 210, 1e-9);
    EXPECT_NEAR(last.y + last.height + layout.marginBottomMm, 297, 1e-9);
  }
  const LabelLayout sheet = vantrel::A4Sheet(3, 10);
  EXPECT_NEAR(sheet.LabelWidth(), 66.7, 1e-9);
  EXPECT_NEAR(sheet.LabelHeight(), 25.4, 1e-9);
  // Row by row from the top left.
  EXPECT_NEAR(sheet.Label(1).x, 4.95 + 66.7, 1e-9);
  EXPECT_NEAR(sheet.Label(3).y, 21.5 + 25.4, 1e-9);
  // A count with no preset: the page split evenly.
  const LabelLayout custom = vantrel::A4Sheet(4, 12);
  EXPECT_NEAR(custom.LabelWidth(), 52.5, 1e-9);
  EXPECT_NEAR(custom.LabelHeight(), 24.75, 1e-9);
}

TEST(PaperChoice, SheetIdsNameThePresetsOrSplitAnA4) {
  const struct {
    const char* id;
    PaperKind kind;
    int columns;
    int rows;
    double labelWidth;
  } cases[] = {
      {"a4:3x10", PaperKind::kSheetPreset, 3, 10, 66.7},
      {"A4:2X5", PaperKind::kSheetPreset, 2, 5, 99.1},
      {"a4:03x10", PaperKind::kSheetPreset, 3, 10, 66.7},
      {"a4:4x12", PaperKind::kCustomSheet, 4, 12, 52.5},
      // Out of the limits but of the form: the layout's check says why.
      {"a4:0x10", PaperKind::kCustomSheet, 0, 10, 0},
  };
  for (const auto& c : cases) {
    const auto choice = vantrel::SheetFromId(c.id);
    ASSERT_TRUE(choice.has_value()) << c.id;
    EXPECT_EQ(choice->kind, c.kind) << c.id;
    const LabelLayout layout = choice->Layout(kSymbol);
    EXPECT_EQ(layout.columns, c.columns) << c.id;
    EXPECT_EQ(layout.rows, c.rows) << c.id;
    EXPECT_EQ(layout.pageWidthMm, vantrel::kA4WidthMm) << c.id;
    if (c.columns > 0) {
      EXPECT_NEAR(layout.LabelWidth(), c.labelWidth, 1e-9) << c.id;
    }
  }
  for (const char* wrong :
       {"", "a4", "a4:", "a4:3", "a4:3x", "a4:x10", "letter:3x10", "a4:-3x10",
        "a4:3x10x2", "a4: 3x10", "a4:3,5x10", "3x10", "a5:3x10"}) {
    EXPECT_FALSE(vantrel::SheetFromId(wrong).has_value()) << wrong;
  }
}

// Every preset's id gives it back, and every entry of the window's list
// has a key that gives back a choice with that key.
TEST(PaperChoice, EveryIdAndKeyGoesRoundTrip) {
  const auto presets = vantrel::A4SheetPresets();
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const auto choice = vantrel::SheetFromId(presets[i].id);
    ASSERT_TRUE(choice.has_value()) << presets[i].id;
    EXPECT_EQ(choice->kind, PaperKind::kSheetPreset);
    EXPECT_EQ(choice->preset, i);
    EXPECT_EQ(vantrel::PaperKey(*choice), presets[i].id);
    EXPECT_EQ(choice->Layout(kSymbol), presets[i].layout);
  }
  const auto entries = vantrel::PaperEntries();
  ASSERT_EQ(entries.size(), presets.size() + 3);
  const LabelLayout figures = vantrel::A4Sheet(4, 12);
  for (const vantrel::PaperEntry& entry : entries) {
    const auto choice = vantrel::PaperFromKey(entry.key, figures);
    ASSERT_TRUE(choice.has_value()) << entry.key;
    EXPECT_EQ(vantrel::PaperKey(*choice), entry.key);
    EXPECT_EQ(choice->figures, figures) << entry.key;
  }
  for (const char* unknown : {"", "Symbol", "a4:4x12", "A4:3x10", "sheet"}) {
    EXPECT_FALSE(vantrel::PaperFromKey(unknown).has_value()) << unknown;
  }
}

// The order stays: earlier versions stored a choice as its place in the
// list.
TEST(PaperChoice, TheWindowsListKeepsItsOrder) {
  const auto entries = vantrel::PaperEntries();
  EXPECT_EQ(entries.front().key, "symbol");
  EXPECT_EQ(entries[1].key, "roll");
  EXPECT_EQ(entries[2].key, "a4:3x10");
  EXPECT_EQ(entries[2].name, "A4 3 x 10, 66,7 x 25,4 mm");
  EXPECT_EQ(entries.back().key, "custom");
  EXPECT_EQ(entries.back().name, "Folha personalizada");
}

TEST(PaperChoice, EachKindGivesItsLayout) {
  const LabelLayout sheet = vantrel::A4Sheet(4, 12);
  PaperChoice outOfTable{PaperKind::kSheetPreset, 99, sheet};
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
      {"a preset past the table", outOfTable,
       vantrel::SymbolPageLayout(kSymbol)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.choice.Layout(kSymbol), c.layout) << c.what;
  }
  EXPECT_EQ(vantrel::PaperKey(outOfTable), "symbol");
}
