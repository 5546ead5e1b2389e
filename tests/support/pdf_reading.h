// SPDX-License-Identifier: GPL-3.0-or-later
// Reading back the label PDFs in the tests: pages through the cross-
// reference stream and the page tree as a reader finds them, and what a
// page paints, its form XObjects followed, in millimetres.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::test {

// The form XObjects of a page's resources: name ("/D7") to content.
using PdfForms = std::map<std::string, std::string>;

struct PdfPage {
  double widthPt = 0;  // MediaBox
  double heightPt = 0;
  std::string content;  // inflated
  std::shared_ptr<const PdfForms> forms;
};

// The shape of the page tree: the most kids of any node, and the levels of
// nodes above the pages.
struct PdfPageTree {
  std::size_t maxKids = 0;
  std::size_t depth = 0;
};

// The pages in order, found from the trailer through the cross-reference
// stream (every offset must point at its object) and the page tree (every
// /Parent and /Count checked). Streams inflated where they are Flate.
// Fails the running test and returns what it has when the file is broken.
std::vector<PdfPage> ReadPdfPages(const std::string& pdf,
                                  PdfPageTree* tree = nullptr);

// zlib's inflate, for the tests: fails the running test on bad data.
std::string Inflate(std::string_view deflated);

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
// Forms are followed into their content when forms has them.
struct PaintedContent {
  std::vector<PaintedRect> rects;
  std::vector<PaintedForm> forms;  // every one painted, outer ones first
  std::set<std::string> operators;

  // The forms whose names start so ("/D": the digits).
  std::vector<PaintedForm> Forms(std::string_view prefix) const;
};
PaintedContent ScanContent(const std::string& content,
                           const PdfForms* forms = nullptr);
// A page's content with its forms.
PaintedContent ScanContent(const PdfPage& page);

// A label as the writer paints it: its frame form (/F) at the symbol's top
// left corner, then one form a digit pair (/P012: place 0, digits "12").
struct PaintedLabel {
  double x = 0;  // mm, the symbol's top left corner, y upwards
  double y = 0;
  std::string digits;  // the pairs' digits in order
};
// A page's labels in the order they are painted.
std::vector<PaintedLabel> PaintedLabels(const PdfPage& page);

inline constexpr double kPtPerMm = 72.0 / 25.4;

}  // namespace vantrel::test
