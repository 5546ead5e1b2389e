// SPDX-License-Identifier: GPL-3.0-or-later
// Labels to PDF, streamed: each page is written as soon as it is full, and
// memory does not grow with the number of labels (the cross-reference is
// written in sections as the file grows, and the page tree keeps one open
// node a level). A symbol is a row of reused pieces: the bearers with the start
// and stop bars are one form XObject, each digit pair at each place (its five
// bars and its two digits) another, written the first time a label needs
// it; the digits' outlines are forms too. So a label is a handful of form
// names, and the pages are compressed (zlib) where that makes them smaller.
// Bars are filled rectangles in DeviceGray 0 and no font is involved: the
// file prints the same everywhere and passes as one black plate. The one
// exception is a sheet's slug, asked for by the settings' marks: a line of
// small text in the standard Helvetica (which every reader has, so nothing
// is embedded), in the same ink, outside the labels.
//
// The pages hang in a balanced tree of at most kPageTreeFanOut kids a node,
// and the cross-reference is made of streams (PDF 1.5) whose offset fields
// are as wide as the file needs, so any size of file is whole and any page
// is found in a few steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/label_placement.h"
#include "core/labels/label_settings.h"
#include "core/labels/label_symbol.h"
#include "core/labels/sheet_marks.h"
#include "core/output/flate.h"
#include "core/output/output_sink.h"

namespace vantrel {

// How the file's structure grows; the tests make deep trees and many
// sections from few pages with small ones.
struct PdfStructure {
  // Kids of a page tree node at most (2 or more): well below the 8,191
  // that prepress checks allow.
  int pageTreeFanOut = 256;
  // Objects a cross-reference section covers: what memory holds of it.
  std::size_t xrefSectionObjects = 16384;
};

class PdfLabelWriter {
 public:
  // Settings that are good (LabelSettings::Make), so nothing is refused
  // here.
  // Only the job's pages that pages holds are written, in the job's order
  // (the file's first page is the first of them); the labels on the pages
  // left out are counted, so each lands where it does in the whole job.
  PdfLabelWriter(OutputSink& sink, const LabelSettings& settings,
                 const PdfStructure& structure = PdfStructure(),
                 PageSelection pages = PageSelection());
  PdfLabelWriter(const PdfLabelWriter&) = delete;
  PdfLabelWriter& operator=(const PdfLabelWriter&) = delete;

  // One line's labels (as many as the settings' copies), each at the next
  // place the settings' placement gives (a new page when it is on one).
  // line: SymbolLayout::kLabelDigits digits; anything else throws
  // std::invalid_argument and leaves the file as it was before the call.
  // Sink failures come through as they are thrown.
  // Row and column order only: cut and stack takes AddAt (std::logic_error
  // here).
  void Add(std::string_view line);

  // The label-th label of the job (from 0, copies counted), where the
  // settings' placement puts it: how cut and stack is written, page by page
  // (LabelPlacement::LabelAt gives each place's label), with settings that
  // know the job (LabelSettings::ForLines). Labels come in the order of
  // their pages; those of pages left out are counted and dropped. A page
  // ends when it holds all its labels (LabelPlacement::LabelsOn). Throws as
  // Add does.
  void AddAt(std::uint64_t label, std::string_view line);

  // Ends the last page and writes the page tree and the cross-reference.
  // With no label at all the file has one empty page. Abandoning a writer
  // without Finish leaves an incomplete file: drop it (SafeFileWriter's
  // Abort, or its destructor).
  void Finish();

  // The labels placed, every copy counted (those of pages left out too),
  // and the pages begun in the file.
  std::uint64_t Labels() const { return labels_; }
  std::uint64_t Pages() const { return pages_ + (onPage_ > 0 ? 1 : 0); }

  // The scale written at the start of every page: user space in mm.
  static constexpr double kPointsPerMm = 72.0 / 25.4;

 private:
  // A page tree node being filled: its object number (0 until a kid needs
  // it as /Parent), its kids and the pages under it.
  struct TreeNode {
    std::uint32_t object = 0;
    std::vector<std::uint32_t> kids;
    std::uint64_t pages = 0;
  };

  void BeginObject();
  std::uint32_t Reserve();
  void BeginReserved(std::uint32_t object);
  void WriteStream(std::string_view dict, std::string_view content);
  std::uint32_t PairForm(std::size_t place, std::string_view pair);
  void CheckLine(std::string_view line) const;
  // Paints one label of line at a place of the page being filled.
  void PaintLabel(const LabelPlace& at, std::string_view line);
  // The sheet's cut marks and slug, last on the page.
  void PaintMarks();
  void EndPage();
  std::uint32_t ParentOf(std::size_t level);
  void WriteNode(std::size_t level, std::uint32_t parent);
  void CloseNode(std::size_t level);
  void Flush();
  void WriteXref();

  OutputSink& sink_;
  LabelLayout layout_;
  SymbolLayout symbol_;
  bool turned_;
  LabelPlacement placement_;
  PageSelection selection_;
  std::size_t fanOut_;
  Deflater deflater_;
  std::string compressed_;     // the last stream deflated
  std::string buffer_;         // bytes not yet handed to the sink
  std::uint64_t flushed_ = 0;  // bytes handed to the sink so far
  std::string page_;           // the current page's content stream
  std::string pageDict_;       // what every page inherits from the root
  std::string formDict_;       // the same for each pair's form
  std::vector<MmRect> bars_;
  // The form of each digit pair at each place, 0 until written.
  std::vector<std::uint32_t> pairForms_;
  std::string formNames_;  // "/P012 7 0 R", one entry for each form written
  std::string fontName_;   // the slug's font entry, when there is a slug
  // The number and offset of each object written since the last
  // cross-reference section, and where that section is (0 before the
  // first): a section every so many objects keeps memory flat.
  std::size_t sectionObjects_;
  std::vector<std::pair<std::uint32_t, std::uint64_t>> section_;
  std::uint64_t previousXref_ = 0;
  std::uint32_t objects_ = 0;
  std::uint32_t catalogue_ = 0;
  std::uint32_t resources_ = 0;
  std::vector<TreeNode> tree_;  // the open node of each level, leaves first
  SheetMarks marks_;
  SheetMarkPlaces markPlaces_;
  std::optional<std::uint64_t> jobPages_;  // for the slug, when known
  std::uint64_t pageNumber_ = 0;           // the job's page being filled
  std::string firstOnPage_;                // the page's first and last line
  std::string lastOnPage_;
  std::uint64_t labels_ = 0;
  std::uint64_t pages_ = 0;
  int onPage_ = 0;
  bool finished_ = false;
};

}  // namespace vantrel
