// SPDX-License-Identifier: GPL-3.0-or-later
// Settings a test means to be good, from a style and a layout or a paper: a
// writer takes nothing else. Settings that are not good stop the test where
// they are made, with the problem, rather than somewhere later.
#pragma once

#include <stdexcept>
#include <string>

#include "core/labels/label_layout.h"
#include "core/labels/label_placement.h"
#include "core/labels/label_settings.h"
#include "core/labels/label_style.h"
#include "core/labels/paper_choice.h"

namespace vantrel::test {

inline LabelSettings GoodSettings(const LabelStyle& style,
                                  const PaperChoice& paper) {
  std::string problem;
  if (auto settings = LabelSettings::Make(style, paper, problem)) {
    return *settings;
  }
  throw std::logic_error("the test's settings are refused: " + problem);
}

inline LabelSettings GoodSettings(const LabelStyle& style,
                                  const PaperChoice& paper,
                                  const PlacementOptions& options) {
  std::string problem;
  if (auto settings = LabelSettings::Make(style, paper, options, problem)) {
    return *settings;
  }
  throw std::logic_error("the test's settings are refused: " + problem);
}

// Any layout is a custom sheet of its figures.
inline LabelSettings GoodSettings(const LabelStyle& style,
                                  const LabelLayout& layout) {
  return GoodSettings(style, CustomSheet(layout));
}

// A4 in 3 x 10 labels of 66,7 x 25,4 mm, with margins of 21,5 mm at the
// top and bottom and 4,95 mm at the sides: a sheet whose figures the tests
// know by heart.
inline LabelLayout Sheet3x10() {
  return WithMarginsAndGaps(A4Sheet(3, 10), 21.5, 4.95, 0, 0);
}

}  // namespace vantrel::test
