// SPDX-License-Identifier: GPL-3.0-or-later
// The paper list as far as the words typed in it go: the lines that hold
// every word (vantrel::HoldsEveryWord, the rule --sheets follows too), for
// the list's completer.
#pragma once

#include <QSortFilterProxyModel>
#include <QString>

#include <string>

class TPaperSearchModel final : public QSortFilterProxyModel {
 public:
  explicit TPaperSearchModel(QObject* parent = nullptr);

  void SetWords(const QString& words);

 protected:
  bool filterAcceptsRow(int sourceRow,
                        const QModelIndex& sourceParent) const override;

 private:
  std::string words_;
};
