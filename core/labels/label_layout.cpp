// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/label_layout.h"

#include <cmath>

#include "core/labels/in_range.h"
#include "core/labels/number_text.h"

namespace vantrel {

namespace {

// Sizes computed from the page may carry a rounding error in the last bit;
// a symbol of exactly the label's size fits.
constexpr double kSlackMm = 1e-6;

}  // namespace

double LabelLayout::LabelWidth() const {
  return (pageWidthMm - marginLeftMm - marginRightMm - (columns - 1) * gapXMm) /
         columns;
}

double LabelLayout::LabelHeight() const {
  return (pageHeightMm - marginTopMm - marginBottomMm - (rows - 1) * gapYMm) /
         rows;
}

MmRect LabelLayout::Label(int index) const {
  const int column = index % columns;
  const int row = index / columns;
  const double width = LabelWidth();
  const double height = LabelHeight();
  return {marginLeftMm + column * (width + gapXMm),
          marginTopMm + row * (height + gapYMm), width, height};
}

MmRect LabelLayout::SymbolIn(int index, double symbolWidth,
                             double symbolHeight) const {
  const MmRect label = Label(index);
  return {label.x + (label.width - symbolWidth) / 2,
          label.y + (label.height - symbolHeight) / 2, symbolWidth,
          symbolHeight};
}

SymbolTransform SymbolPlace::Transform() const {
  if (!turned) {
    return {1, 0, 0, 1, box.x, box.y};
  }
  // A quarter turn clockwise: the symbol's left edge runs along the box's
  // top, its top edge down the box's right side.
  return {0, 1, -1, 0, box.x + box.width, box.y};
}

SymbolPlace LabelLayout::SymbolIn(int index, const SymbolLayout& symbol,
                                  bool turned) const {
  if (!turned) {
    MmRect box = SymbolIn(index, symbol.Width(), symbol.Height());
    box.x = symbol.PlaceOnPage(box.x);
    return {box, false};
  }
  // Turned, the bars follow one another down the page.
  MmRect box = SymbolIn(index, symbol.Height(), symbol.Width());
  box.y = symbol.PlaceOnPage(box.y);
  return {box, true};
}

LabelLayout RollLayout(double widthMm, double heightMm) {
  LabelLayout layout;
  layout.pageWidthMm = widthMm;
  layout.pageHeightMm = heightMm;
  return layout;
}

double RoundUpToHundredth(double mm) {
  // The small allowance keeps 70.25 from becoming 70.26 through its binary
  // form.
  return std::ceil(mm * 100 - 1e-6) / 100;
}

LabelLayout SymbolPageLayout(const SymbolLayout& symbol) {
  return RollLayout(RoundUpToHundredth(symbol.Width()),
                    RoundUpToHundredth(symbol.Height()));
}

std::string LayoutProblem(const LabelLayout& layout) {
  const auto pageText = [](double mm) {
    return "o tamanho da página (" + GivenText(mm) +
           " mm) está fora do intervalo de " + MmText(kMinPageMm) + " a " +
           MmText(kMaxPageMm) + " mm";
  };
  if (!InRange(layout.pageWidthMm, kMinPageMm, kMaxPageMm)) {
    return pageText(layout.pageWidthMm);
  }
  if (!InRange(layout.pageHeightMm, kMinPageMm, kMaxPageMm)) {
    return pageText(layout.pageHeightMm);
  }
  if (!InRange(layout.columns, 1, kMaxColumnsOrRows) ||
      !InRange(layout.rows, 1, kMaxColumnsOrRows)) {
    return "colunas e linhas vão de 1 a " + std::to_string(kMaxColumnsOrRows) +
           ", não " + std::to_string(layout.columns) + " x " +
           std::to_string(layout.rows);
  }
  for (const double mm :
       {layout.marginLeftMm, layout.marginRightMm, layout.marginTopMm,
        layout.marginBottomMm, layout.gapXMm, layout.gapYMm}) {
    if (!InRange(mm, 0, kMaxPageMm)) {
      return "margens e espaços não podem ser negativos (" + MmText(mm) +
             " mm)";
    }
  }
  if (!(layout.LabelWidth() > 0) || !(layout.LabelHeight() > 0)) {
    return "as margens e os espaços não deixam lugar para as etiquetas";
  }
  return {};
}

bool TurnsSymbol(const LabelLayout& layout, const SymbolLayout& symbol,
                 Rotation rotation) {
  switch (rotation) {
    case Rotation::kNone:
      return false;
    case Rotation::kQuarter:
      return true;
    case Rotation::kAuto:
      break;
  }
  const double width = layout.LabelWidth() + kSlackMm;
  const double height = layout.LabelHeight() + kSlackMm;
  if (symbol.Width() <= width && symbol.Height() <= height) {
    return false;
  }
  if (symbol.Width() <= height && symbol.Height() <= width) {
    return true;
  }
  // Fitting neither way, the symbol is measured against the label the way
  // it would go: turned on a tall label, whose length is its height.
  return layout.LabelHeight() > layout.LabelWidth();
}

std::string FitProblem(const LabelLayout& layout, const SymbolLayout& symbol,
                       Rotation rotation) {
  if (std::string problem = LayoutProblem(layout); !problem.empty()) {
    return problem;
  }
  if (TurnsSymbol(layout, symbol, rotation)) {
    if (symbol.Width() > layout.LabelHeight() + kSlackMm) {
      return "o código girado (" + MmText(symbol.Width()) +
             " mm) não cabe na altura da etiqueta (" +
             MmText(layout.LabelHeight()) + " mm)";
    }
    if (symbol.Height() > layout.LabelWidth() + kSlackMm) {
      return "o código girado (" + MmText(symbol.Height()) +
             " mm de altura) não cabe na largura da etiqueta (" +
             MmText(layout.LabelWidth()) + " mm)";
    }
    return {};
  }
  if (symbol.Width() > layout.LabelWidth() + kSlackMm) {
    return "o código (" + MmText(symbol.Width()) +
           " mm) não cabe na etiqueta (" + MmText(layout.LabelWidth()) + " mm)";
  }
  if (symbol.Height() > layout.LabelHeight() + kSlackMm) {
    return "o código (" + MmText(symbol.Height()) +
           " mm de altura) não cabe na etiqueta (" +
           MmText(layout.LabelHeight()) + " mm de altura)";
  }
  return {};
}

}  // namespace vantrel
