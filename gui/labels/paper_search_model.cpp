// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/paper_search_model.h"

#include <utility>

#include "core/labels/sheet_catalog.h"

TPaperSearchModel::TPaperSearchModel(QObject* parent)
    : QSortFilterProxyModel(parent) {}

void TPaperSearchModel::SetWords(const QString& words) {
  std::string typed = words.toStdString();
  if (typed == words_) {
    return;
  }
  words_ = std::move(typed);
  invalidateRowsFilter();
}

bool TPaperSearchModel::filterAcceptsRow(
    int sourceRow, const QModelIndex& sourceParent) const {
  const QString line =
      sourceModel()->index(sourceRow, 0, sourceParent).data().toString();
  return vantrel::HoldsEveryWord(line.toStdString(), words_);
}
