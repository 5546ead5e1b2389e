// SPDX-License-Identifier: GPL-3.0-or-later
// The register's runs as a table, one row a run, in the history's columns
// (the CSV's): a register of a hundred thousand runs is shown without a
// widget a cell. Shows all the runs it was given, or one series' runs.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "core/register/run.h"

class RunHistoryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit RunHistoryModel(QObject* parent = nullptr);

  void SetRuns(std::vector<vantrel::RunRecord> runs);
  // Only that series' runs; empty: every run.
  void SetSeries(const QString& series);
  // The runs shown, in order.
  std::vector<vantrel::RunRecord> ShownRuns() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index,
                int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  void Filter();

  std::vector<vantrel::RunRecord> runs_;
  std::string series_;
  std::vector<std::size_t> shown_;  // places in runs_
  QStringList columns_;
};
