// SPDX-License-Identifier: GPL-3.0-or-later
// The sheets of real products: known products with the figures of gLabels'
// templates, found by brand and code in any case and by words, laid out
// where the templates put them; labels of other shapes are not offered.
#include "core/labels/sheet_catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

using vantrel::LabelLayout;
using vantrel::SheetTemplate;

namespace {

constexpr double kPt = 25.4 / 72;

// Every label of the layout against the template's grid.
void ExpectTemplatePlaces(const SheetTemplate& sheet) {
  const LabelLayout layout = vantrel::SheetLayout(sheet);
  ASSERT_EQ(vantrel::LayoutProblem(layout), "") << vantrel::SheetKey(sheet);
  for (int i = 0; i < layout.LabelsPerPage(); ++i) {
    const vantrel::MmRect label = layout.Label(i);
    const int column = i % sheet.columns;
    const int row = i / sheet.columns;
    EXPECT_NEAR(label.x, sheet.originXMm + column * sheet.pitchXMm, 0.001);
    EXPECT_NEAR(label.y, sheet.originYMm + row * sheet.pitchYMm, 0.001);
    EXPECT_NEAR(label.width, sheet.labelWidthMm, 0.001);
    EXPECT_NEAR(label.height, sheet.labelHeightMm, 0.001);
  }
}

}  // namespace

TEST(SheetCatalog, KnownProductsHaveTheirTemplatesFigures) {
  // From the templates' XML: Avery 7160 is 181.4 x 108 pt at (21.2, 43.9)
  // pt every 187.2 x 108 pt, and L7160 is named its equivalent.
  const struct {
    const char* key;
    const char* paper;
    double pageWidth, pageHeight;
    int columns, rows;
    double width, height, x0, y0, dx, dy;
    const char* equivalentOf;
  } cases[] = {
      {"Avery L7160", "A4", 210, 297, 3, 7, 181.4 * kPt, 108 * kPt, 21.2 * kPt,
       43.9 * kPt, 187.2 * kPt, 108 * kPt, "7160"},
      {"Avery 7160", "A4", 210, 297, 3, 7, 181.4 * kPt, 108 * kPt, 21.2 * kPt,
       43.9 * kPt, 187.2 * kPt, 108 * kPt, ""},
      {"Zweckform 3474", "A4", 210, 297, 3, 8, 70, 37, 0, 0, 70, 37, ""},
      // Inches: 2 5/8 x 1 at (5/32, 1/2) every 2 25/32 x 1.
      {"Avery 5160", "Carta", 215.9, 279.4, 3, 10, 66.675, 25.4, 3.96875, 12.7,
       70.64375, 25.4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const SheetTemplate* sheet = vantrel::FindSheet(c.key);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(vantrel::SheetKey(*sheet), c.key);
    EXPECT_EQ(sheet->paper, c.paper);
    EXPECT_EQ(sheet->equivalentOf, c.equivalentOf);
    EXPECT_DOUBLE_EQ(sheet->pageWidthMm, c.pageWidth);
    EXPECT_DOUBLE_EQ(sheet->pageHeightMm, c.pageHeight);
    EXPECT_EQ(sheet->columns, c.columns);
    EXPECT_EQ(sheet->rows, c.rows);
    EXPECT_NEAR(sheet->labelWidthMm, c.width, 1e-9);
    EXPECT_NEAR(sheet->labelHeightMm, c.height, 1e-9);
    EXPECT_NEAR(sheet->originXMm, c.x0, 1e-9);
    EXPECT_NEAR(sheet->originYMm, c.y0, 1e-9);
    EXPECT_NEAR(sheet->pitchXMm, c.dx, 1e-9);
    EXPECT_NEAR(sheet->pitchYMm, c.dy, 1e-9);
    ExpectTemplatePlaces(*sheet);
  }
  EXPECT_EQ(vantrel::SheetTitle(*vantrel::FindSheet("Zweckform 3474")),
            "Zweckform 3474: A4, 3 x 8 etiquetas de 70 x 37 mm");
  EXPECT_EQ(vantrel::SheetLabelSizeText(*vantrel::FindSheet("Avery 5160")),
            "66,675 x 25,4 mm");
}

TEST(SheetCatalog, EverySheetLaysItsLabelsWhereItsTemplateDoes) {
  for (const SheetTemplate& sheet : vantrel::SheetTemplates()) {
    SCOPED_TRACE(vantrel::SheetKey(sheet));
    ExpectTemplatePlaces(sheet);
    // Found again by its own key.
    EXPECT_EQ(vantrel::FindSheet(vantrel::SheetKey(sheet)), &sheet);
  }
  // Two columns of 297.638 pt end 0.00014 mm past the page: the second
  // ends at its edge.
  const SheetTemplate* rounded = vantrel::FindSheet("Herma 4625");
  ASSERT_NE(rounded, nullptr);
  EXPECT_EQ(vantrel::SheetLayout(*rounded).marginRightMm, 0);
}

TEST(SheetCatalog, BrandAndCodeInAnyCaseAndSpacing) {
  const SheetTemplate* zweckform = vantrel::FindSheet("Zweckform 3474");
  ASSERT_NE(zweckform, nullptr);
  for (const char* typed :
       {"zweckform 3474", "ZWECKFORM 3474", "  Zweckform   3474 "}) {
    EXPECT_EQ(vantrel::FindSheet(typed), zweckform) << typed;
  }
  EXPECT_EQ(vantrel::FindSheet("avery l7160"),
            vantrel::FindSheet("Avery L7160"));
  // Brand and code both, each whole.
  for (const char* typed :
       {"3474", "Zweckform", "Zweckform 347", "Zweckform 34745", "", "Avery"}) {
    EXPECT_EQ(vantrel::FindSheet(typed), nullptr) << typed;
  }
}

TEST(SheetCatalog, SearchFindsEveryWordInAnyCase) {
  const auto keys = [](std::string_view query) {
    std::vector<std::string> found;
    for (const SheetTemplate* sheet : vantrel::SearchSheets(query)) {
      found.push_back(vantrel::SheetKey(*sheet));
    }
    return found;
  };
  const auto has = [&](std::string_view query, const std::string& key) {
    const auto found = keys(query);
    return std::find(found.begin(), found.end(), key) != found.end();
  };
  for (const char* query :
       {"L7160", "l7160", "avery l7160", "63,994", "63.994 x 38,1", "3 x 7"}) {
    EXPECT_TRUE(has(query, "Avery L7160")) << query;
  }
  for (const char* query :
       {"70 x 37", "70x37", "70 x37", "zweckform 70X37", "a4 3474", "3 x 8"}) {
    EXPECT_TRUE(has(query, "Zweckform 3474")) << query;
  }
  // Every word must be there: a size is its two figures together.
  EXPECT_FALSE(has("70 x 36", "Zweckform 3474"));
  EXPECT_FALSE(has("zweckform carta", "Zweckform 3474"));
  EXPECT_TRUE(has("5160 carta", "Avery 5160"));
  EXPECT_TRUE(keys("nenhuma-folha-assim").empty());
  for (const SheetTemplate* sheet : vantrel::SearchSheets("carta")) {
    EXPECT_EQ(sheet->paper, "Carta") << vantrel::SheetKey(*sheet);
  }
  EXPECT_EQ(vantrel::SearchSheets("").size(), vantrel::SheetTemplates().size());
}

TEST(SheetCatalog, SearchFindsASizeWithinHalfAMillimetreInEitherOrder) {
  // What a shop measures or reads on the box against the catalogue's
  // figures: Avery 5160 is 66,675 x 25,4, L7160 63,994 x 38,1, Zweckform
  // 3474 70 x 37.
  const struct {
    const char* query;
    const char* key;
    bool found;
  } cases[] = {
      {"66,7 x 25,4", "Avery 5160", true},
      {"25,4 x 66,7", "Avery 5160", true},
      {"25.4x66.7", "Avery 5160", true},
      {"carta 25,4 x 66,7", "Avery 5160", true},
      {"63,5 x 38,1", "Avery L7160", true},
      {"38,1 x 63,5", "Avery L7160", true},
      {"70,5 x 36,5", "Zweckform 3474", true},
      {"37 x 70", "Zweckform 3474", true},
      {"70,6 x 37", "Zweckform 3474", false},
      {"70 x 37,6", "Zweckform 3474", false},
      {"69.4 x 37", "Zweckform 3474", false},
      // Every other word still has to be there.
      {"carta 70 x 37", "Zweckform 3474", false},
      // A size still being typed finds what it begins.
      {"70x3", "Zweckform 3474", true},
      // Columns and rows are no size: 3 x 8 labels are not 3,2 x 8 mm.
      {"3,2 x 8", "Zweckform 3474", false},
  };
  for (const auto& c : cases) {
    const auto found = vantrel::SearchSheets(c.query);
    EXPECT_EQ(std::find(found.begin(), found.end(),
                        vantrel::FindSheet(c.key)) != found.end(),
              c.found)
        << c.query << " / " << c.key;
  }
}

TEST(SheetCatalog, OnlyRectanglesInOneGrid) {
  // A CD sheet, round labels, ellipses, rectangles in two grids, labels
  // overlapping (a pitch below the label), and a sheet whose labels run
  // 0.15 mm off the page are not offered, nor a round label's equivalent.
  for (const char* key :
       {"Avery L6015", "Avery 3274.2", "Begalabel V-100",
        "Begalabel M-600 (medium)", "Avery 7161", "Zweckform 3475"}) {
    EXPECT_EQ(vantrel::FindSheet(key), nullptr) << key;
  }
}
