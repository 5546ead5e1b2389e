// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/sheet_catalog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

#include "core/labels/number_text.h"

namespace vantrel {

namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Text as a search compares it: ASCII in lower case, '.' as ',', words
// apart by one space, and a size's "x" written close ("70 x 37", "70x 37"
// and "70 x37" as "70x37"), so that a size typed either way is one word.
std::string Folded(std::string_view text) {
  std::vector<std::string> words(1);
  for (const char c : text) {
    if (IsSpace(c)) {
      if (!words.back().empty()) {
        words.emplace_back();
      }
    } else {
      words.back().push_back(c == '.' ? ',' : Lower(c));
    }
  }
  std::string folded;
  for (const std::string& word : words) {
    if (word.empty()) {
      continue;
    }
    const bool afterNumber = !folded.empty() && IsDigit(folded.back());
    const bool afterTimes = folded.size() >= 2 && folded.back() == 'x' &&
                            IsDigit(folded[folded.size() - 2]);
    const bool joins =
        (afterNumber && (word == "x" || (word.size() > 1 && word[0] == 'x' &&
                                         IsDigit(word[1])))) ||
        (afterTimes && IsDigit(word[0]));
    if (!folded.empty() && !joins) {
      folded.push_back(' ');
    }
    folded.append(word);
  }
  return folded;
}

std::string SizeText(double width, double height) {
  return DecimalText(width, 3, ',') + " x " + DecimalText(height, 3, ',') +
         " mm";
}

// A folded word that is a size, "66,7x25,4", as its two figures.
std::optional<std::pair<double, double>> SizeWord(std::string_view word) {
  const std::size_t times = word.find('x');
  if (times == std::string_view::npos || times == 0 ||
      !IsDigit(word[times - 1]) || times + 1 >= word.size()) {
    return std::nullopt;
  }
  const std::optional<double> first = ParseDecimal(word.substr(0, times));
  const std::optional<double> second = ParseDecimal(word.substr(times + 1));
  if (!first || !second) {
    return std::nullopt;
  }
  return std::pair(*first, *second);
}

// Within half a millimetre each way, in either order: a shop measures a
// label with a ruler, and the catalogue keeps the maker's inches in mm.
bool CloseSize(std::pair<double, double> a, std::pair<double, double> b) {
  constexpr double kTolerance = 0.5 + 1e-9;
  const auto near = [](double x, double y) {
    return std::abs(x - y) <= kTolerance;
  };
  return (near(a.first, b.first) && near(a.second, b.second)) ||
         (near(a.first, b.second) && near(a.second, b.first));
}

// Whether the folded text holds a size in millimetres ("66,675x25,4 mm",
// not the sheet's "3x7" columns and rows) close to `size`.
bool HoldsCloseSize(std::string_view folded, std::pair<double, double> size) {
  for (std::size_t start = 0; start < folded.size();) {
    const std::size_t end = std::min(folded.find(' ', start), folded.size());
    const std::optional<std::pair<double, double>> held =
        SizeWord(folded.substr(start, end - start));
    if (held && folded.substr(end).starts_with(" mm") &&
        CloseSize(*held, size)) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string SheetKey(const SheetTemplate& sheet) {
  std::string key(sheet.brand);
  key.append(" ").append(sheet.code);
  return key;
}

std::string SheetLabelSizeText(const SheetTemplate& sheet) {
  return SizeText(sheet.labelWidthMm, sheet.labelHeightMm);
}

std::string SheetTitle(const SheetTemplate& sheet) {
  return SheetKey(sheet) + ": " + std::string(sheet.paper) + ", " +
         std::to_string(sheet.columns) + " x " + std::to_string(sheet.rows) +
         (sheet.columns * sheet.rows == 1 ? " etiqueta de "
                                          : " etiquetas de ") +
         SheetLabelSizeText(sheet);
}

const SheetTemplate* FindSheet(std::string_view brandAndCode) {
  const std::string wanted = Folded(brandAndCode);
  for (const SheetTemplate& sheet : SheetTemplates()) {
    if (Folded(SheetKey(sheet)) == wanted) {
      return &sheet;
    }
  }
  return nullptr;
}

bool HoldsEveryWord(std::string_view text, std::string_view query) {
  const std::string folded = Folded(text);
  const std::string words = Folded(query);
  for (std::size_t start = 0; start < words.size();) {
    const std::size_t end = std::min(words.find(' ', start), words.size());
    const std::string_view word =
        std::string_view(words).substr(start, end - start);
    // A size still being typed ("70x3") finds what it begins, as any word.
    if (folded.find(word) == std::string::npos) {
      const std::optional<std::pair<double, double>> size = SizeWord(word);
      if (!size || !HoldsCloseSize(folded, *size)) {
        return false;
      }
    }
    start = end + 1;
  }
  return true;
}

std::vector<const SheetTemplate*> SearchSheets(std::string_view query) {
  std::vector<const SheetTemplate*> found;
  for (const SheetTemplate& sheet : SheetTemplates()) {
    if (HoldsEveryWord(SheetTitle(sheet), query)) {
      found.push_back(&sheet);
    }
  }
  return found;
}

LabelLayout SheetLayout(const SheetTemplate& sheet) {
  LabelLayout layout;
  layout.pageWidthMm = sheet.pageWidthMm;
  layout.pageHeightMm = sheet.pageHeightMm;
  layout.columns = sheet.columns;
  layout.rows = sheet.rows;
  layout.marginLeftMm = sheet.originXMm;
  layout.marginTopMm = sheet.originYMm;
  layout.gapXMm = sheet.pitchXMm - sheet.labelWidthMm;
  layout.gapYMm = sheet.pitchYMm - sheet.labelHeightMm;
  // The label's size follows from what the margins and gaps leave, so the
  // far margins are what is left after the last label.
  layout.marginRightMm = std::max(
      0.0, sheet.pageWidthMm - sheet.originXMm -
               (sheet.columns - 1) * sheet.pitchXMm - sheet.labelWidthMm);
  layout.marginBottomMm = std::max(0.0, sheet.pageHeightMm - sheet.originYMm -
                                            (sheet.rows - 1) * sheet.pitchYMm -
                                            sheet.labelHeightMm);
  return layout;
}

}  // namespace vantrel
