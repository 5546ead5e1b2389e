// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --labels: a range or a list file as print-ready labels, one
// PDF (or, for a single label, SVG) saved safely.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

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

// Writes the labels of first..last, or of the list file, with the settings
// CheckLabelOptions made (std::bad_optional_access without them). Style
// warnings go to err as "vantrel-seq: aviso: ...". Cut and stack is written
// sheet by sheet: a range's numbers are computed for each place, a list's
// valid lines are held, 8 bytes a line, until it is read whole. Every invalid
// line of a list is reported on err as "FILE:LINE: reason" and nothing is
// written (exit 1); an unreadable list exits 2. A write failure throws, and
// nothing is left behind; a reader of standard output that goes away throws
// ReaderGone. Only the pages options.pages holds are written; pages, when
// given, gets how many were.
int RunLabels(const LabelOptions& options, std::int32_t first,
              std::int32_t last, std::FILE* err,
              std::uint64_t* pages = nullptr);

}  // namespace vantrel::cli
