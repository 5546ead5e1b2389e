// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --labels: a range or a list file as print-ready labels, one
// PDF (or, for a single label, SVG) saved safely.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/labels/label_placement.h"
#include "core/labels/label_settings.h"
#include "core/labels/label_style.h"
#include "core/labels/paper_choice.h"
#include "core/labels/sheet_marks.h"

namespace vantrel::cli {

struct LabelOptions {
  std::string output;  // --labels FILE ("-": standard output)
  std::string from;    // --from LIST ("-": standard input); empty: a range
  LabelStyle style;
  PaperChoice paper;
  std::string sheetId;  // --sheet as typed: --margins and --gaps read it
  PlacementOptions placement;
  // --crop-marks; the slug's name comes from the series or the file, and
  // cut and stack has a slug unless --no-slug.
  SheetMarks marks;
  bool noSlug = false;
  // --volume-pages: the most pages a file, below the readers' bound (0:
  // the bound).
  std::uint64_t volumePages = 0;
  // Set by CheckLabelOptions: the style and paper once they are good.
  std::optional<LabelSettings> settings;
  bool svg = false;
  // --print: the printer the labels go to in place of a file ("-": the
  // default; empty: none), the job's pages it gets (--pages) and the
  // copies of the whole job (--print-copies).
  std::string printer;
  PageSelection pages;
  int printCopies = 1;
};

// Once every option is read: the style, the paper, the placement and the
// marks checked as the window checks them (LabelSettings::Make); series
// names the slug (else the file does). Returns what is wrong, or empty.
std::string CheckLabelOptions(LabelOptions& options,
                              const std::string& series = {});

// What a PDF job left behind, for a caller that sends it on.
struct LabelsWritten {
  std::uint64_t pages = 0;         // in all its files together
  std::vector<std::string> files;  // in order: one, or the volumes
};

// Writes the labels of first..last, or of the list file, with the settings
// CheckLabelOptions made (std::bad_optional_access without them). Style
// warnings go to err as "vantrel-seq: aviso: ...". A list's valid lines are
// held, 8 bytes a line, until it is read whole, so that the job's pages are
// known; cut and stack is written sheet by sheet, a range's numbers
// computed for each place. A job larger than one file that every reader
// opens quickly (or than --volume-pages) is written as volumes
// (PdfVolumeWriter), each said on err with the pages and labels it holds;
// standard output takes a job of one file only (exit 2 before anything is
// written). Every invalid line of a list is reported on err as
// "FILE:LINE: reason" and nothing is written (exit 1); an unreadable list
// exits 2. A write failure throws, and the file being written is left
// behind whole or not at all (the volumes saved before it stay); a reader
// of standard output that goes away throws ReaderGone. A choice of pages
// (options.pages) is written as one file of only those pages.
int RunLabels(const LabelOptions& options, std::int32_t first,
              std::int32_t last, std::FILE* err,
              LabelsWritten* written = nullptr);

}  // namespace vantrel::cli
