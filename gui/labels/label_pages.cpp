// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/label_pages.h"

#include <algorithm>
#include <utility>

#include "core/sequence/line_check.h"
#include "core/sequence/line_splitter.h"

LabelPages::LabelPages(std::string_view text,
                       const vantrel::LabelSettings& settings)
    : text_(text), settings_(settings) {
  vantrel::SplitLines(text_, [this](std::string_view line) {
    lines_ += vantrel::IsSequenceLine(line) ? 1u : 0u;
    return true;
  });
  settings_ = settings_.ForLines(lines_);
}

std::uint64_t LabelPages::Labels() const {
  return settings_.Placement().Labels(lines_);
}

std::uint64_t LabelPages::Pages() const {
  return std::max<std::uint64_t>(1, settings_.Placement().Pages(lines_));
}

template <typename OnLine>
void LabelPages::ValidFrom(std::uint64_t first, OnLine&& onLine) {
  if (first < markLine_) {
    markLine_ = 0;
    markOffset_ = 0;
  }
  std::uint64_t number = markLine_;
  vantrel::SplitLines(text_.substr(markOffset_), [&](std::string_view line) {
    if (!vantrel::IsSequenceLine(line)) {
      return true;
    }
    if (number == first) {
      markLine_ = number;
      markOffset_ = static_cast<std::size_t>(line.data() - text_.data());
    }
    return number++ < first || onLine(line);
  });
}

std::vector<PageLabel> LabelPages::Page(std::uint64_t page) {
  std::vector<PageLabel> labels;
  const vantrel::LabelPlacement& placement = settings_.Placement();
  if (placement.PageByPage()) {
    return StackedPage(page);
  }
  const std::uint64_t total = Labels();
  const std::uint64_t first = placement.FirstLabel(page);
  if (first >= total) {
    return labels;
  }
  const std::uint64_t end = std::min(total, placement.FirstLabel(page + 1));
  const auto copies = static_cast<std::uint64_t>(placement.Options().copies);
  std::uint64_t label = first;
  ValidFrom(first / copies, [&](std::string_view digits) {
    // The first line's earlier copies may be on the page before.
    const std::uint64_t line = label / copies;
    while (label < end && label / copies == line) {
      labels.push_back({placement.Place(label).index, digits});
      ++label;
    }
    return label < end;
  });
  return labels;
}

// A cut-and-stack sheet takes a line from each pile: the places' lines
// rise with the places, so one pass forward finds them all.
std::vector<PageLabel> LabelPages::StackedPage(std::uint64_t page) {
  std::vector<PageLabel> labels;
  const vantrel::LabelPlacement& placement = settings_.Placement();
  const auto copies = static_cast<std::uint64_t>(placement.Options().copies);
  std::vector<std::pair<int, std::uint64_t>> wanted;  // place, line
  for (int index = 0; index < placement.PlacesPerPage(); ++index) {
    if (const auto label = placement.LabelAt({page, index})) {
      wanted.emplace_back(index, *label / copies);
    }
  }
  if (wanted.empty()) {
    return labels;
  }
  std::size_t next = 0;
  std::uint64_t line = wanted.front().second;
  ValidFrom(line, [&](std::string_view digits) {
    for (; next < wanted.size() && wanted[next].second == line; ++next) {
      labels.push_back({wanted[next].first, digits});
    }
    ++line;
    return next < wanted.size();
  });
  return labels;
}
