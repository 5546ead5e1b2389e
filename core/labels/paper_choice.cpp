// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/paper_choice.h"

#include <array>
#include <cctype>
#include <charconv>
#include <vector>

#include "core/labels/sheet_catalog.h"

namespace vantrel {

namespace {

constexpr std::string_view kSymbolKey = "symbol";
constexpr std::string_view kRollKey = "roll";
constexpr std::string_view kCustomKey = "custom";

// The sheets an earlier version offered by id, with the product each
// matches within 0.05 mm (its labels, first corner and pitch). "a4:3x10"
// (66,7 x 25,4 mm) matched no A4 product and is an even sheet now.
constexpr std::array<std::array<std::string_view, 2>, 5> kEarlierIds = {{
    {"a4:3x7", "Endisch 6406338x"},
    {"a4:3x8", "Endisch 6406333x"},
    {"a4:2x7", "Endisch 6409938x"},
    {"a4:2x8", "Endisch 6409933x"},
    {"a4:2x5", "Endisch 6409957x"},
}};

// What an earlier version listed, in its order.
constexpr std::array<std::string_view, 9> kEarlierList = {
    kSymbolKey, kRollKey, "a4:3x10", "a4:3x7",  "a4:3x8",
    "a4:2x7",   "a4:2x8", "a4:2x5",  kCustomKey};

struct Paper {
  std::string_view name;
  double widthMm;
  double heightMm;
};

constexpr std::array<Paper, 3> kPapers = {{
    {"a4", kA4WidthMm, kA4HeightMm},
    {"carta", kCartaWidthMm, kCartaHeightMm},
    {"letter", kCartaWidthMm, kCartaHeightMm},
}};

// A count in decimal digits only: no sign, no spaces.
std::optional<int> ParseCount(std::string_view text) {
  int value = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      value < 0) {
    return std::nullopt;
  }
  return value;
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lowered;
}

std::optional<PaperChoice> ProductOf(std::string_view brandAndCode) {
  if (const SheetTemplate* sheet = FindSheet(brandAndCode)) {
    return ProductSheet(*sheet);
  }
  return std::nullopt;
}

// The product an earlier version's id stands for, if any.
std::optional<PaperChoice> EarlierProduct(std::string_view id) {
  const std::string lowered = Lowered(id);
  for (const auto& [earlier, product] : kEarlierIds) {
    if (lowered == earlier) {
      return ProductOf(product);
    }
  }
  return std::nullopt;
}

}  // namespace

LabelLayout EvenSheet(double pageWidthMm, double pageHeightMm, int columns,
                      int rows) {
  LabelLayout layout;
  layout.pageWidthMm = pageWidthMm;
  layout.pageHeightMm = pageHeightMm;
  layout.columns = columns;
  layout.rows = rows;
  return layout;
}

LabelLayout A4Sheet(int columns, int rows) {
  return EvenSheet(kA4WidthMm, kA4HeightMm, columns, rows);
}

LabelLayout WithMarginsAndGaps(LabelLayout sheet, double topMm, double leftMm,
                               double gapXMm, double gapYMm) {
  sheet.marginTopMm = sheet.marginBottomMm = topMm;
  sheet.marginLeftMm = sheet.marginRightMm = leftMm;
  sheet.gapXMm = gapXMm;
  sheet.gapYMm = gapYMm;
  return sheet;
}

LabelLayout PaperChoice::Layout(const SymbolLayout& symbol) const {
  switch (kind) {
    case PaperKind::kRollPage:
      return RollLayout(figures.pageWidthMm, figures.pageHeightMm);
    case PaperKind::kProductSheet:
      if (sheet < SheetTemplates().size()) {
        return SheetLayout(SheetTemplates()[sheet]);
      }
      break;
    case PaperKind::kCustomSheet:
      return figures;
    case PaperKind::kSymbolPage:
      break;
  }
  return SymbolPageLayout(symbol);
}

PaperChoice SymbolPage() { return {}; }

PaperChoice RollPage(double widthMm, double heightMm) {
  return {PaperKind::kRollPage, 0, RollLayout(widthMm, heightMm)};
}

PaperChoice CustomSheet(const LabelLayout& sheet) {
  return {PaperKind::kCustomSheet, 0, sheet};
}

PaperChoice ProductSheet(const SheetTemplate& sheet) {
  const auto all = SheetTemplates();
  return {PaperKind::kProductSheet,
          static_cast<std::size_t>(&sheet - all.data()),
          {}};
}

std::optional<LabelLayout> EvenSheetFromId(std::string_view id) {
  const auto colon = id.find(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string paper = Lowered(id.substr(0, colon));
  const Paper* found = nullptr;
  for (const Paper& known : kPapers) {
    if (paper == known.name) {
      found = &known;
    }
  }
  if (found == nullptr) {
    return std::nullopt;
  }
  const std::string_view counts = id.substr(colon + 1);
  const auto x = counts.find_first_of("xX");
  if (x == std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<int> columns = ParseCount(counts.substr(0, x));
  const std::optional<int> rows = ParseCount(counts.substr(x + 1));
  if (!columns || !rows) {
    return std::nullopt;
  }
  return EvenSheet(found->widthMm, found->heightMm, *columns, *rows);
}

std::optional<PaperChoice> SheetFromId(std::string_view id) {
  if (std::optional<PaperChoice> earlier = EarlierProduct(id)) {
    return earlier;
  }
  if (const std::optional<LabelLayout> even = EvenSheetFromId(id)) {
    return CustomSheet(*even);
  }
  return ProductOf(id);
}

std::span<const PaperEntry> PaperEntries() {
  static const std::vector<PaperEntry> entries = [] {
    std::vector<PaperEntry> list = {
        {"Uma etiqueta por página, do tamanho do código",
         std::string(kSymbolKey)},
        {"Uma etiqueta por página de L x A mm (rolo, impressora de "
         "etiquetas)",
         std::string(kRollKey)},
        {"Folha personalizada", std::string(kCustomKey)},
    };
    for (const SheetTemplate& sheet : SheetTemplates()) {
      list.push_back({SheetTitle(sheet), SheetKey(sheet)});
    }
    return list;
  }();
  return entries;
}

std::optional<std::string_view> KeyOfEarlierPlace(int place) {
  if (place < 0 || static_cast<std::size_t>(place) >= kEarlierList.size()) {
    return std::nullopt;
  }
  return kEarlierList[static_cast<std::size_t>(place)];
}

std::string PaperKey(const PaperChoice& choice) {
  switch (choice.kind) {
    case PaperKind::kRollPage:
      return std::string(kRollKey);
    case PaperKind::kProductSheet:
      if (choice.sheet < SheetTemplates().size()) {
        return SheetKey(SheetTemplates()[choice.sheet]);
      }
      break;
    case PaperKind::kCustomSheet:
      return std::string(kCustomKey);
    case PaperKind::kSymbolPage:
      break;
  }
  return std::string(kSymbolKey);
}

std::optional<PaperChoice> PaperFromKey(std::string_view key,
                                        const LabelLayout& figures) {
  std::optional<PaperChoice> choice;
  if (key == kSymbolKey) {
    choice = SymbolPage();
  } else if (key == kRollKey) {
    choice = PaperChoice{PaperKind::kRollPage, 0, {}};
  } else if (key == kCustomKey) {
    choice = PaperChoice{PaperKind::kCustomSheet, 0, {}};
  } else if (!(choice = EarlierProduct(key))) {
    choice = ProductOf(key);
  }
  if (choice) {
    choice->figures = figures;
  }
  return choice;
}

}  // namespace vantrel
