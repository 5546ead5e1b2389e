// SPDX-License-Identifier: GPL-3.0-or-later
// Reading back the label PDFs in the tests: pages through the cross-
// reference table as a reader finds them, and what a content stream paints,
// in millimetres.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace vantrel::test {

struct PdfPage {
  double widthPt = 0;  // MediaBox
  double heightPt = 0;
  std::string content;
};

// The pages in order, found from the trailer through the cross-reference
// table (every offset must point at its object). Uncompressed streams only.
// Fails the running test and returns what it has when the file is broken.
std::vector<PdfPage> ReadPdfPages(const std::string& pdf);

struct PaintedRect {
  double x = 0;  // mm, bottom left corner, y upwards, in page space
  double y = 0;
  double width = 0;
  double height = 0;
};

struct PaintedForm {
  std::string name;  // "/D7"
  double x = 0;      // mm, where its origin lands
  double y = 0;
  double scale = 0;  // mm per form unit
};

// What a content stream paints, q/Q and cm followed (scale and translation
// only), with every operator it uses.
struct PaintedContent {
  std::vector<PaintedRect> rects;
  std::vector<PaintedForm> forms;
  std::set<std::string> operators;
};
PaintedContent ScanContent(const std::string& content);

inline constexpr double kPtPerMm = 72.0 / 25.4;

}  // namespace vantrel::test
