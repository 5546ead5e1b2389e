// SPDX-License-Identifier: GPL-3.0-or-later
// What a sheet carries besides its labels, for work a guillotine finishes:
// cut marks at every label edge, in the margins, and a slug naming the
// job, the sheet and its first and last number. Both stay outside the
// labels, so a label is never touched by them, and both are in the
// labels' one ink, so the file stays a single black plate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/label_symbol.h"

namespace vantrel {

struct SheetMarks {
  bool cropMarks = false;
  bool slug = false;
  std::string name;  // the job's or the series' name, for the slug

  bool operator==(const SheetMarks&) const = default;
};

// A mark stands this far off the label's edge, so that a cut a little off
// does not leave ink on the label; it is at most kCropMarkMm long and needs
// kMinCropMarkMm at least to be seen.
inline constexpr double kCropMarkOffsetMm = 1.0;
inline constexpr double kCropMarkMm = 5.0;
inline constexpr double kMinCropMarkMm = 2.0;
inline constexpr double kCropMarkWidthMm = 0.1;
// The slug's letters (6 pt) and the band of margin they need.
inline constexpr double kSlugSizeMm = 6.0 * 25.4 / 72.0;
inline constexpr double kSlugBandMm = 3.0;

// Why the sheet has no room for cut marks, in the words the user reads:
// "as marcas de corte precisam de 3 mm de margem em cada lado da folha, e a
// margem de cima tem 0 mm"; empty when it has.
std::string CropMarksProblem(const LabelLayout& layout);

// Where a sheet's marks and slug go, in mm from the page's top left, y
// down.
struct SheetMarkPlaces {
  std::vector<MmRect> marks;  // thin filled rectangles
  // The left end of the slug's baseline; nothing when no margin has room.
  bool hasSlug = false;
  double slugX = 0;
  double slugBaseline = 0;
};

// The slug takes the bottom margin, else the top one, where its band (and
// the shortest marks, with marks) fits; the marks in that margin are
// shortened to leave it room. Meant for a layout CropMarksProblem passes
// when marks are asked.
SheetMarkPlaces PlaceSheetMarks(const LabelLayout& layout,
                                const SheetMarks& marks);

// Why a slug asked for is left out, as a warning the user reads ("a folha
// não tem margem ..."); empty when it has room or is not asked for.
std::string SlugWarning(const LabelLayout& layout, const SheetMarks& marks);

// "Rifas · Folha 12 de 250 · 00000000000123 a 00000000000456"; without a
// name it starts at "Folha", without the job's pages it says "Folha 12".
// page: from 1, as the user counts.
std::string SlugText(std::string_view name, std::uint64_t page,
                     std::optional<std::uint64_t> pages, std::string_view first,
                     std::string_view last);

}  // namespace vantrel
