// SPDX-License-Identifier: GPL-3.0-or-later
// Labels for a run of list lines, to a PDF file or a printer: the lines
// checked first (the invalid ones named, to skip or to stop), then every
// valid one handed on, block by block with progress and "Cancelar". The
// list is read in place; nothing grows with its length.
#pragma once

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/labels/label_placement.h"

class ProgressBox;
class QWidget;

// Where the labels go.
class LabelTarget {
 public:
  virtual ~LabelTarget() = default;
  // One line's labels of 14 digits, each copy, in the order of the job.
  virtual void Add(std::string_view digits) = 0;
  // The label-th label of the job (copies counted), page by page: how cut
  // and stack is made.
  virtual void AddAt(std::uint64_t label, std::string_view digits) = 0;
};

struct ListCheck {
  std::uint64_t lines = 0;
  std::uint64_t invalid = 0;
  // The numbers of the first few invalid lines, in order.
  std::vector<std::uint64_t> firstInvalid;
  bool cancelled = false;

  std::uint64_t Valid() const { return lines - invalid; }
  static constexpr std::size_t kNamed = 5;
};

// Checks every line of text (numbered from firstLine); totalLines is for
// the progress only.
ListCheck CheckListLines(std::string_view text, std::uint64_t firstLine,
                         std::uint64_t totalLines, ProgressBox& progress);

// What the question says about the invalid lines: how many and which.
QString InvalidLinesText(const ListCheck& check);

// "1 etiqueta", "3.999.998 etiquetas"; "1 página", "2 páginas": the
// dialog, the question and the preview count in these words.
QString LabelsText(std::uint64_t labels);
QString PagesText(std::uint64_t pages);

// Asks whether to skip the invalid lines or stop, with the labels the
// valid lines make (copies counted: the dialog's count), and says so when
// no line is left; true to go on.
bool AgreeToSkip(QWidget* parent, const ListCheck& check, std::uint64_t labels);

// Hands every valid line of text to target; false when the user cancelled
// (the target is then to be dropped).
bool AddListLabels(std::string_view text, std::uint64_t validLines,
                   LabelTarget& target, ProgressBox& progress);

// The same for a placement made page by page (cut and stack, of the job
// LabelPlacement::ForLines gave): each page's labels in the order of its
// places, through AddAt. Each place's pile is a run of the list's lines,
// so one cursor a place walks its pile as the pages go, and a block's
// piles are found by one pass forward: the list is read about twice,
// nothing is copied.
bool AddListLabelsByPage(std::string_view text,
                         const vantrel::LabelPlacement& placement,
                         LabelTarget& target, ProgressBox& progress);
