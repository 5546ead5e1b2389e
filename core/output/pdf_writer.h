// SPDX-License-Identifier: GPL-3.0-or-later
// Labels to PDF, streamed: each page is written as soon as it is full, and
// memory does not grow with the number of labels (only the cross-reference
// table's offsets are kept, about two bytes a page). Bars are filled
// rectangles in DeviceGray 0, the digits' outlines are drawn once as form
// XObjects and reused, and no font is involved: the file prints the same
// everywhere and passes as one black plate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/label_style.h"
#include "core/labels/label_symbol.h"
#include "core/output/output_sink.h"

namespace vantrel {

class PdfLabelWriter {
 public:
  // Checks the style, the layout and that the symbol fits its label, and
  // throws LabelSettingsError before writing a byte when one fails.
  PdfLabelWriter(OutputSink& sink, const LabelStyle& style,
                 const LabelLayout& layout);
  PdfLabelWriter(const PdfLabelWriter&) = delete;
  PdfLabelWriter& operator=(const PdfLabelWriter&) = delete;

  // One label, the next place on the page (a new page when it is full).
  // line: SymbolLayout::kLabelDigits digits; anything else throws
  // std::invalid_argument and leaves the file as it was before the call.
  // Sink failures come through as they are thrown.
  void Add(std::string_view line);

  // Ends the last page and writes the cross-reference table and trailer.
  // With no label at all the file has one empty page. Abandoning a writer
  // without Finish leaves an incomplete file: drop it (SafeFileWriter's
  // Abort, or its destructor).
  void Finish();

  std::uint64_t Labels() const { return labels_; }
  std::uint64_t Pages() const { return pages_ + (onPage_ > 0 ? 1 : 0); }

  // The scale written at the start of every page: user space in mm.
  static constexpr double kPointsPerMm = 72.0 / 25.4;

 private:
  void BeginObject();
  void EndPage();
  void Flush();

  OutputSink& sink_;
  LabelLayout layout_;
  SymbolLayout symbol_;
  std::string buffer_;         // bytes not yet handed to the sink
  std::uint64_t flushed_ = 0;  // bytes handed to the sink so far
  std::string page_;           // the current page's content stream
  std::string pageDict_;  // the part of each page object that never changes
  std::vector<MmRect> bars_;
  // Offsets of objects 3, 4, ... as differences from the previous one,
  // seven bits a byte.
  std::vector<std::uint8_t> offsets_;
  std::uint64_t lastOffset_ = 0;
  std::uint32_t objects_ = 2;  // 1 and 2, the catalogue and the page tree,
                               // come last
  std::uint64_t labels_ = 0;
  std::uint64_t pages_ = 0;
  int onPage_ = 0;
  bool finished_ = false;
};

}  // namespace vantrel
