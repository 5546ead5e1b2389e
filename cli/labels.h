// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --labels: a range or a list file as print-ready labels, one
// PDF (or, for a single label, SVG) saved safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/labels/label_layout.h"
#include "core/labels/label_style.h"

namespace vantrel::cli {

struct LabelOptions {
  std::string output;  // --labels FILE
  std::string from;    // --from LIST ("-": standard input); empty: a range
  LabelStyle style;
  enum class Paper { kSymbol, kSheet, kPage } paper = Paper::kSymbol;
  int columns = 0;  // kSheet
  int rows = 0;
  double pageWidthMm = 0;  // kPage
  double pageHeightMm = 0;
  // Set by CheckLabelOptions.
  LabelLayout layout;
  bool svg = false;
};

enum class OptionRead {
  kNotMine,  // not a labels option: the caller's to read
  kTaken,    // read, with its value when it has one (i moved past it)
  kBad,      // a labels option with a bad or missing value: see problem
};

// Reads the labels option at args[i], if it is one. name is set to the
// option's name, so that the caller can say it needs --labels.
OptionRead ReadLabelOption(const std::vector<std::string>& args, std::size_t& i,
                           LabelOptions& options, std::string& name,
                           std::string& problem);

// Once every option is read: the layout made, and the style, the layout and
// the symbol's fit checked. Returns what is wrong, or empty.
std::string CheckLabelOptions(LabelOptions& options);

// Writes the labels of first..last, or of the list file. Style warnings go
// to err as "vantrel-seq: aviso: ...". Every invalid line of a list is
// reported on err as "FILE:LINE: reason" and nothing is written (exit 1);
// an unreadable list exits 2. A write failure throws, and nothing is left
// behind.
int RunLabels(const LabelOptions& options, std::int32_t first,
              std::int32_t last, std::FILE* err);

}  // namespace vantrel::cli
