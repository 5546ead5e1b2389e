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

std::string StackSheetsProblem(std::string_view given) {
  return "as folhas por bloco (" + std::string(given) +
         ") estão fora do intervalo de 1 a " + std::to_string(kMaxStackSheets);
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
      options.order != FillOrder::kColumns &&
      options.order != FillOrder::kStack) {
    return "a ordem das etiquetas não é por linhas, por colunas nem em "
           "pilhas";
  }
  if (options.stackSheets < 0 || options.stackSheets > kMaxStackSheets) {
    return StackSheetsProblem(std::to_string(options.stackSheets));
  }
  if (options.stackSheets != 0 && options.order != FillOrder::kStack) {
    return "as folhas por bloco valem só na ordem em pilhas (cortar e "
           "empilhar)";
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
  options_.stackSheets = std::clamp(options_.stackSheets, 0, kMaxStackSheets);
}

LabelPlacement LabelPlacement::ForLines(std::uint64_t lines) const {
  LabelPlacement placement = *this;
  placement.labels_ = Labels(lines);
  return placement;
}

std::uint64_t LabelPlacement::PerPage() const {
  return static_cast<std::uint64_t>(columns_) *
         static_cast<std::uint64_t>(rows_);
}

int LabelPlacement::IndexOf(int n) const {
  return options_.order == FillOrder::kColumns
             ? (n % rows_) * columns_ + n / rows_
             : n;
}

int LabelPlacement::FillPosition(int index) const {
  return options_.order == FillOrder::kColumns
             ? (index % columns_) * rows_ + index / columns_
             : index;
}

// The first block holds its sheets less the skip; every other one is full
// but the last, which holds what is left.
LabelPlacement::Block LabelPlacement::BlockNumber(std::uint64_t block) const {
  const std::uint64_t perPage = PerPage();
  const std::uint64_t total = labels_.value_or(0);
  const auto skip = static_cast<std::uint64_t>(options_.skip);
  Block b;
  std::uint64_t capacity = total;
  if (options_.stackSheets > 0) {
    const std::uint64_t full =
        static_cast<std::uint64_t>(options_.stackSheets) * perPage;
    b.firstPage = block * static_cast<std::uint64_t>(options_.stackSheets);
    b.firstLabel = block == 0 ? 0 : full - skip + (block - 1) * full;
    capacity = block == 0 ? full - skip : full;
  }
  b.skip = block == 0 ? skip : 0;
  b.labels =
      b.firstLabel >= total ? 0 : std::min(capacity, total - b.firstLabel);
  b.sheets = (b.skip + b.labels + perPage - 1) / perPage;
  return b;
}

std::uint64_t LabelPlacement::BlockOfLabel(std::uint64_t label) const {
  if (options_.stackSheets == 0) {
    return 0;
  }
  const std::uint64_t full =
      static_cast<std::uint64_t>(options_.stackSheets) * PerPage();
  const std::uint64_t first = full - static_cast<std::uint64_t>(options_.skip);
  return label < first ? 0 : 1 + (label - first) / full;
}

// Pile k is a sheet shorter where its first sheet skips it and where the
// last sheet leaves it empty.
std::uint64_t LabelPlacement::PileStart(const Block& block,
                                        std::uint64_t k) const {
  const std::uint64_t perPage = PerPage();
  const std::uint64_t fullPiles = perPage - block.Empty(perPage);
  return k * block.sheets - std::min(k, block.skip) -
         (k > fullPiles ? k - fullPiles : 0);
}

LabelPlace LabelPlacement::Place(std::uint64_t label) const {
  const std::uint64_t perPage = PerPage();
  if (!PageByPage() || !labels_ || label >= *labels_) {
    const std::uint64_t position =
        static_cast<std::uint64_t>(options_.skip) + label;
    return {position / perPage, IndexOf(static_cast<int>(position % perPage))};
  }
  const Block block = BlockNumber(BlockOfLabel(label));
  const std::uint64_t local = label - block.firstLabel;
  // The pile holding it: the last whose start is not past it (a pile of no
  // sheet starts where the next one does, and is passed over).
  std::uint64_t low = 0;
  std::uint64_t high = perPage - 1;
  while (low < high) {
    const std::uint64_t mid = (low + high + 1) / 2;
    if (PileStart(block, mid) <= local) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  // A pile the skip shortens starts on the block's second sheet.
  const std::uint64_t late = low < block.skip ? 1 : 0;
  const std::uint64_t sheet = late + local - PileStart(block, low);
  return {block.firstPage + sheet, static_cast<int>(low)};
}

std::optional<std::uint64_t> LabelPlacement::LabelAt(LabelPlace place) const {
  const std::uint64_t perPage = PerPage();
  if (place.index < 0 || static_cast<std::uint64_t>(place.index) >= perPage) {
    return std::nullopt;
  }
  if (!PageByPage()) {
    const std::uint64_t position =
        place.page * perPage +
        static_cast<std::uint64_t>(FillPosition(place.index));
    const auto skip = static_cast<std::uint64_t>(options_.skip);
    if (position < skip || (labels_ && position - skip >= *labels_)) {
      return std::nullopt;
    }
    return position - skip;
  }
  const std::uint64_t number =
      options_.stackSheets == 0
          ? 0
          : place.page / static_cast<std::uint64_t>(options_.stackSheets);
  const Block block = BlockNumber(number);
  const std::uint64_t sheet = place.page - block.firstPage;
  const auto k = static_cast<std::uint64_t>(place.index);
  if (sheet >= block.sheets || (sheet == 0 && k < block.skip) ||
      (sheet + 1 == block.sheets && k >= perPage - block.Empty(perPage))) {
    return std::nullopt;
  }
  const std::uint64_t late = k < block.skip ? 1 : 0;
  return block.firstLabel + PileStart(block, k) + sheet - late;
}

int LabelPlacement::LabelsOn(std::uint64_t page) const {
  const std::uint64_t perPage = PerPage();
  const auto skip = static_cast<std::uint64_t>(options_.skip);
  const std::uint64_t begin = page == 0 ? skip : 0;
  if (!labels_) {
    return static_cast<int>(perPage - begin);
  }
  if (!PageByPage()) {
    // The positions of the page that hold a label of the job.
    const std::uint64_t end = skip + *labels_;
    const std::uint64_t from = page * perPage + begin;
    const std::uint64_t to = std::min(end, (page + 1) * perPage);
    return to > from ? static_cast<int>(to - from) : 0;
  }
  const std::uint64_t number =
      options_.stackSheets == 0
          ? 0
          : page / static_cast<std::uint64_t>(options_.stackSheets);
  const Block block = BlockNumber(number);
  const std::uint64_t sheet = page - block.firstPage;
  if (sheet >= block.sheets) {
    return 0;
  }
  std::uint64_t held = perPage;
  if (sheet == 0) {
    held -= block.skip;
  }
  if (sheet + 1 == block.sheets) {
    held -= block.Empty(perPage);
  }
  return static_cast<int>(held);
}

std::uint64_t LabelPlacement::FirstLabel(std::uint64_t page) const {
  return page == 0
             ? 0
             : page * PerPage() - static_cast<std::uint64_t>(options_.skip);
}

std::uint64_t LabelPlacement::Labels(std::uint64_t lines) const {
  return lines * static_cast<std::uint64_t>(options_.copies);
}

// Cut and stack fills every sheet it begins but its blocks' last ones, and
// those only at the end of the job: the pages are the rows' count.
std::uint64_t LabelPlacement::Pages(std::uint64_t lines) const {
  return ForLines(lines).JobPages().value_or(0);
}

std::optional<std::uint64_t> LabelPlacement::JobPages() const {
  if (!labels_) {
    return std::nullopt;
  }
  const std::uint64_t perPage = PerPage();
  return *labels_ == 0 ? 0
                       : (static_cast<std::uint64_t>(options_.skip) + *labels_ +
                          perPage - 1) /
                             perPage;
}

}  // namespace vantrel
