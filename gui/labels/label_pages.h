// SPDX-License-Identifier: GPL-3.0-or-later
// The labels of one page of a job, found in the list's text without making
// the pages before it: what the preview shows of a job of any size. The
// lines are the job's (the valid ones, the invalid skipped as the job
// skips them) and the places the settings' placement gives, so a page
// here is the page the PDF and the printer get.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/labels/label_settings.h"

struct PageLabel {
  int index = 0;            // its place, as vantrel::LabelLayout::Label's
  std::string_view digits;  // a view into the list's text
};

class LabelPages {
 public:
  // text: the list's lines, read in place (valid as long as the pages are
  // asked for). Counts the valid lines once.
  LabelPages(std::string_view text, const vantrel::LabelSettings& settings);

  const vantrel::LabelSettings& Settings() const { return settings_; }
  std::uint64_t Lines() const { return lines_; }
  std::uint64_t Labels() const;
  // At least one: a job of no label still has its one empty page.
  std::uint64_t Pages() const;
  // The labels of page (from 0) in the order they are made (cut and
  // stack: in the order of their places); none past the last page.
  std::vector<PageLabel> Page(std::uint64_t page);

 private:
  // Calls onLine(number, digits) for the valid lines from number first on
  // while it returns true.
  template <typename OnLine>
  void ValidFrom(std::uint64_t first, OnLine&& onLine);
  std::vector<PageLabel> StackedPage(std::uint64_t page);

  std::string_view text_;
  vantrel::LabelSettings settings_;
  std::uint64_t lines_ = 0;
  // Where the last page asked for began: a valid line's number and the
  // offset of its start, so that paging on goes on from there.
  std::uint64_t markLine_ = 0;
  std::size_t markOffset_ = 0;
};
