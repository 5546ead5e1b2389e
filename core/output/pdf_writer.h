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
//
// What a page costs is what bounds a file (readers give up on files of
// millions of objects): the page dictionaries go in compressed object
// streams, and a page of one label and nothing else of its own (a roll)
// has no content of its own at all. Its content, the same for every such
// page, paints the frame and the pairs by the names /L0, /L1, ...; each
// page's resources say which pair's form each name is. So a roll's label
// is one small compressed object.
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
  // Page dictionaries an object stream holds at most (1 to 255).
  int objectStreamObjects = 200;
  // The file's pages numbered as the job's (page labels), for a file that
  // holds a part of the job from past its first page.
  bool jobPageNumbers = false;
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

  // Counts labels without their lines, as if Add had been given them: they
  // must all be on pages left out (the volumes before this file's).
  void SkipLabels(std::uint64_t labels) { labels_ += labels; }

  // Ends the last page and writes the page tree and the cross-reference.
  // With no label at all the file has one empty page. Abandoning a writer
  // without Finish leaves an incomplete file: drop it (SafeFileWriter's
  // Abort, or its destructor).
  void Finish();

  // The labels placed, every copy counted (those of pages left out too),
  // and the pages begun in the file.
  std::uint64_t Labels() const { return labels_; }
  std::uint64_t Pages() const { return pages_ + (onPage_ > 0 ? 1 : 0); }
  // The first and the last line painted in the file, in the file's order
  // (empty before any).
  const std::string& FirstLine() const { return firstInFile_; }
  const std::string& LastLine() const { return lastOnPage_; }

  // The most pages of these settings one file may hold so that the common
  // readers (Ghostscript, mupdf, poppler, qpdf) open it in seconds: a
  // bound on its objects and bytes, with a margin (docs/pdf-volumes.md). A
  // roll's file holds kMostPagesPerFile pages at most, a sheet's half.
  static constexpr std::uint64_t kMostPagesPerFile = 500'000;
  static std::uint64_t MostPagesPerFile(const LabelSettings& settings);
  static std::uint64_t MostPagesPerFile(const LabelLayout& layout,
                                        const LabelPlacement& placement,
                                        const SheetMarks& marks);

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
  // Starts a page dictionary in the object stream being filled.
  void BeginPacked();
  void WritePacked();
  std::uint32_t Reserve();
  void BeginReserved(std::uint32_t object);
  void WriteStream(std::string_view dict, std::string_view content);
  std::uint32_t PairForm(std::size_t place, std::string_view pair);
  void CheckLine(std::string_view line) const;
  // Paints one label of line at a place of the page being filled.
  void PaintLabel(const LabelPlace& at, std::string_view line);
  // The sheet's cut marks and slug, last on the page.
  void PaintMarks();
  void AppendMarks(std::string& out) const;
  void AppendPlace(std::string& out, int index) const;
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
  std::uint32_t frameForm_ = 0;
  // Each object written since the last cross-reference section: its number
  // and offset, or, packed, the object stream's number and its index there
  // (packed is then 1). A section every so many objects keeps memory flat.
  struct XrefRow {
    std::uint32_t object = 0;
    std::uint64_t offset = 0;
    std::uint32_t index = 0;
    bool packed = false;
    bool operator<(const XrefRow& other) const { return object < other.object; }
  };
  std::size_t sectionObjects_;
  std::vector<XrefRow> section_;
  // The object stream being filled: its objects and where each starts.
  std::size_t packObjects_;
  std::string packed_;
  std::vector<std::pair<std::uint32_t, std::size_t>> packedAt_;
  std::string sharedContent_;       // a lone label's page, without forms
  std::uint32_t sharedObject_ = 0;  // its stream, once written
  bool lonePages_ = false;          // one place a page and no slug
  std::string pairNames_;           // the page's /L0 ... entries
  std::string firstInFile_;
  bool jobPageNumbers_ = false;
  std::uint64_t firstPage_ = 0;  // the job's page that is the file's first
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
