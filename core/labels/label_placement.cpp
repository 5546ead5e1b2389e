// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/label_placement.h"

#include <algorithm>

namespace vantrel {

std::string CopiesProblem(std::string_view given) {
  return "o número de cópias (" + std::string(given) +
         ") está fora do intervalo de 1 a " + std::to_string(kMaxCopies);
}

std::string SkipProblem(std::string_view given, int perPage) {
  const std::string holds =
      perPage == 1 ? "a página tem 1 etiqueta"
                   : "a folha tem " + std::to_string(perPage) + " etiquetas";
  return "as etiquetas a pular (" + std::string(given) +
         ") estão fora do intervalo de 0 a " + std::to_string(perPage - 1) +
         " (" + holds + ")";
}

std::string PlacementProblem(const PlacementOptions& options,
                             const LabelLayout& layout) {
  if (options.copies < 1 || options.copies > kMaxCopies) {
    return CopiesProblem(std::to_string(options.copies));
  }
  const int perPage = layout.LabelsPerPage();
  if (options.skip < 0 || options.skip >= perPage) {
    return SkipProblem(std::to_string(options.skip), perPage);
  }
  if (options.order != FillOrder::kRows &&
      options.order != FillOrder::kColumns) {
    return "a ordem das etiquetas não é por linhas nem por colunas";
  }
  return {};
}

PageSelection::PageSelection(PageRange range)
    : PageSelection(std::vector<PageRange>{range}, PageParity::kAll) {}

PageSelection::PageSelection(const std::vector<PageRange>& ranges,
                             PageParity parity)
    : parity_(parity) {
  if (ranges.empty()) {
    return;  // every page
  }
  ranges_.clear();
  for (const PageRange& range : ranges) {
    if (range.first <= range.last) {
      ranges_.push_back(range);
    }
  }
  // In order and merged where they overlap or meet, so that a page is
  // found by one search and never held twice.
  std::sort(
      ranges_.begin(), ranges_.end(),
      [](const PageRange& a, const PageRange& b) { return a.first < b.first; });
  std::vector<PageRange> merged;
  for (const PageRange& range : ranges_) {
    if (!merged.empty() && (merged.back().last == UINT64_MAX ||
                            range.first <= merged.back().last + 1)) {
      merged.back().last = std::max(merged.back().last, range.last);
    } else {
      merged.push_back(range);
    }
  }
  ranges_ = std::move(merged);
}

bool PageSelection::OfParity(std::uint64_t page) const {
  switch (parity_) {
    case PageParity::kOdd:
      return page % 2 == 0;
    case PageParity::kEven:
      return page % 2 == 1;
    case PageParity::kAll:
      break;
  }
  return true;
}

std::optional<std::uint64_t> PageSelection::NextFrom(std::uint64_t page) const {
  // The first range that does not end before page.
  auto range = std::lower_bound(
      ranges_.begin(), ranges_.end(), page,
      [](const PageRange& r, std::uint64_t p) { return r.last < p; });
  for (; range != ranges_.end(); ++range) {
    std::uint64_t candidate = std::max(page, range->first);
    if (!OfParity(candidate)) {
      if (candidate == range->last) {
        continue;
      }
      ++candidate;
    }
    return candidate;
  }
  return std::nullopt;
}

bool PageSelection::Holds(std::uint64_t page) const {
  const std::optional<std::uint64_t> next = NextFrom(page);
  return next && *next == page;
}

bool PageSelection::HoldsAnyOf(std::uint64_t first, std::uint64_t last) const {
  const std::optional<std::uint64_t> next = NextFrom(first);
  return next && *next <= last;
}

std::uint64_t PageSelection::CountIn(std::uint64_t pages) const {
  if (pages == 0) {
    return 0;
  }
  // The pages of the parity among the first n.
  const auto below = [this](std::uint64_t n) -> std::uint64_t {
    switch (parity_) {
      case PageParity::kOdd:
        return n / 2 + n % 2;
      case PageParity::kEven:
        return n / 2;
      case PageParity::kAll:
        break;
    }
    return n;
  };
  std::uint64_t count = 0;
  for (const PageRange& range : ranges_) {
    if (range.first >= pages) {
      break;
    }
    const std::uint64_t last = std::min(range.last, pages - 1);
    count += below(last + 1) - below(range.first);
  }
  return count;
}

LabelPlacement::LabelPlacement(const LabelLayout& layout,
                               const PlacementOptions& options)
    : columns_(std::max(1, layout.columns)),
      rows_(std::max(1, layout.rows)),
      options_(options) {
  options_.copies = std::clamp(options_.copies, 1, kMaxCopies);
  options_.skip = std::clamp(options_.skip, 0, columns_ * rows_ - 1);
}

LabelPlace LabelPlacement::Place(std::uint64_t label) const {
  const auto perPage =
      static_cast<std::uint64_t>(columns_) * static_cast<std::uint64_t>(rows_);
  const std::uint64_t position =
      static_cast<std::uint64_t>(options_.skip) + label;
  const int n = static_cast<int>(position % perPage);
  const int index = options_.order == FillOrder::kColumns
                        ? (n % rows_) * columns_ + n / rows_
                        : n;
  return {position / perPage, index};
}

std::uint64_t LabelPlacement::FirstLabel(std::uint64_t page) const {
  const auto perPage =
      static_cast<std::uint64_t>(columns_) * static_cast<std::uint64_t>(rows_);
  return page == 0 ? 0
                   : page * perPage - static_cast<std::uint64_t>(options_.skip);
}

std::uint64_t LabelPlacement::Labels(std::uint64_t lines) const {
  return lines * static_cast<std::uint64_t>(options_.copies);
}

std::uint64_t LabelPlacement::Pages(std::uint64_t lines) const {
  if (lines == 0) {
    return 0;
  }
  return Place(Labels(lines) - 1).page + 1;
}

}  // namespace vantrel
