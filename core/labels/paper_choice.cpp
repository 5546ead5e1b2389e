// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/paper_choice.h"

#include <array>
#include <charconv>
#include <vector>

namespace vantrel {

namespace {

constexpr LabelLayout Sheet(int columns, int rows, double side, double top,
                            double gapX, double gapY) {
  LabelLayout layout;
  layout.pageWidthMm = kA4WidthMm;
  layout.pageHeightMm = kA4HeightMm;
  layout.columns = columns;
  layout.rows = rows;
  layout.marginLeftMm = layout.marginRightMm = side;
  layout.marginTopMm = layout.marginBottomMm = top;
  layout.gapXMm = gapX;
  layout.gapYMm = gapY;
  return layout;
}

// Margins and gaps chosen so that the labels come out at the named size.
constexpr std::array<SheetPreset, 6> kA4Presets = {{
    {"a4:3x10", "A4 3 x 10, 66,7 x 25,4 mm", Sheet(3, 10, 4.95, 21.5, 0, 0)},
    {"a4:3x7", "A4 3 x 7, 63,5 x 38,1 mm", Sheet(3, 7, 7.25, 15.15, 2.5, 0)},
    {"a4:3x8", "A4 3 x 8, 63,5 x 33,9 mm", Sheet(3, 8, 7.25, 12.9, 2.5, 0)},
    {"a4:2x7", "A4 2 x 7, 99,1 x 38,1 mm", Sheet(2, 7, 4.65, 15.15, 2.5, 0)},
    {"a4:2x8", "A4 2 x 8, 99,1 x 33,9 mm", Sheet(2, 8, 4.65, 12.9, 2.5, 0)},
    {"a4:2x5", "A4 2 x 5, 99,1 x 57 mm", Sheet(2, 5, 4.65, 6, 2.5, 0)},
}};

constexpr std::string_view kSymbolKey = "symbol";
constexpr std::string_view kRollKey = "roll";
constexpr std::string_view kCustomKey = "custom";

std::optional<std::size_t> PresetOf(int columns, int rows) {
  for (std::size_t i = 0; i < kA4Presets.size(); ++i) {
    if (kA4Presets[i].layout.columns == columns &&
        kA4Presets[i].layout.rows == rows) {
      return i;
    }
  }
  return std::nullopt;
}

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

}  // namespace

std::span<const SheetPreset> A4SheetPresets() { return kA4Presets; }

LabelLayout A4Sheet(int columns, int rows) {
  if (const auto preset = PresetOf(columns, rows)) {
    return kA4Presets[*preset].layout;
  }
  return Sheet(columns, rows, 0, 0, 0, 0);
}

LabelLayout PaperChoice::Layout(const SymbolLayout& symbol) const {
  switch (kind) {
    case PaperKind::kRollPage:
      return RollLayout(figures.pageWidthMm, figures.pageHeightMm);
    case PaperKind::kSheetPreset:
      if (preset < kA4Presets.size()) {
        return kA4Presets[preset].layout;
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

std::optional<PaperChoice> SheetFromId(std::string_view id) {
  if (!id.starts_with("a4:") && !id.starts_with("A4:")) {
    return std::nullopt;
  }
  id.remove_prefix(3);
  const auto x = id.find_first_of("xX");
  if (x == std::string_view::npos) {
    return std::nullopt;
  }
  const std::optional<int> columns = ParseCount(id.substr(0, x));
  const std::optional<int> rows = ParseCount(id.substr(x + 1));
  if (!columns || !rows) {
    return std::nullopt;
  }
  if (const auto preset = PresetOf(*columns, *rows)) {
    return PaperChoice{PaperKind::kSheetPreset, *preset, {}};
  }
  return CustomSheet(A4Sheet(*columns, *rows));
}

std::span<const PaperEntry> PaperEntries() {
  static const std::vector<PaperEntry> entries = [] {
    std::vector<PaperEntry> list = {
        {"Uma etiqueta por página, do tamanho do código", kSymbolKey},
        {"Uma etiqueta por página de L x A mm (rolo, impressora de "
         "etiquetas)",
         kRollKey},
    };
    for (const SheetPreset& preset : kA4Presets) {
      list.push_back({preset.name, preset.id});
    }
    list.push_back({"Folha personalizada", kCustomKey});
    return list;
  }();
  return entries;
}

std::string_view PaperKey(const PaperChoice& choice) {
  switch (choice.kind) {
    case PaperKind::kRollPage:
      return kRollKey;
    case PaperKind::kSheetPreset:
      if (choice.preset < kA4Presets.size()) {
        return kA4Presets[choice.preset].id;
      }
      break;
    case PaperKind::kCustomSheet:
      return kCustomKey;
    case PaperKind::kSymbolPage:
      break;
  }
  return kSymbolKey;
}

std::optional<PaperChoice> PaperFromKey(std::string_view key,
                                        const LabelLayout& figures) {
  PaperChoice choice;
  choice.figures = figures;
  if (key == kSymbolKey) {
    choice.kind = PaperKind::kSymbolPage;
  } else if (key == kRollKey) {
    choice.kind = PaperKind::kRollPage;
  } else if (key == kCustomKey) {
    choice.kind = PaperKind::kCustomSheet;
  } else {
    std::size_t i = 0;
    while (i < kA4Presets.size() && kA4Presets[i].id != key) {
      ++i;
    }
    if (i == kA4Presets.size()) {
      return std::nullopt;
    }
    choice.kind = PaperKind::kSheetPreset;
    choice.preset = i;
  }
  return choice;
}

}  // namespace vantrel
