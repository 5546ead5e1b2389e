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
