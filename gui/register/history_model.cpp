// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/register/history_model.h"

#include "core/register/run_text.h"

namespace {

// primeiro, último, números: read as figures.
bool IsFigure(int column) { return column >= 1 && column <= 3; }

}  // namespace

RunHistoryModel::RunHistoryModel(QObject* parent)
    : QAbstractTableModel(parent) {
  for (const std::string& column : vantrel::HistoryColumns()) {
    columns_ << QString::fromStdString(column);
  }
}

void RunHistoryModel::SetRuns(std::vector<vantrel::RunRecord> runs) {
  beginResetModel();
  runs_ = std::move(runs);
  Filter();
  endResetModel();
}

void RunHistoryModel::SetSeries(const QString& series) {
  beginResetModel();
  series_ = series.toStdString();
  Filter();
  endResetModel();
}

void RunHistoryModel::Filter() {
  shown_.clear();
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (series_.empty() || runs_[i].series == series_) {
      shown_.push_back(i);
    }
  }
}

std::vector<vantrel::RunRecord> RunHistoryModel::ShownRuns() const {
  std::vector<vantrel::RunRecord> shown;
  shown.reserve(shown_.size());
  for (const std::size_t i : shown_) {
    shown.push_back(runs_[i]);
  }
  return shown;
}

int RunHistoryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int RunHistoryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RunHistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) {
    return {};
  }
  if (role == Qt::TextAlignmentRole) {
    const Qt::Alignment side =
        IsFigure(index.column()) ? Qt::AlignRight : Qt::AlignLeft;
    return QVariant((side | Qt::AlignVCenter).toInt());
  }
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
    return {};
  }
  const std::vector<std::string> fields = vantrel::HistoryFields(
      runs_[shown_[static_cast<std::size_t>(index.row())]]);
  return QString::fromStdString(
      fields.at(static_cast<std::size_t>(index.column())));
}

QVariant RunHistoryModel::headerData(int section, Qt::Orientation orientation,
                                     int role) const {
  if (role != Qt::DisplayRole) {
    return {};
  }
  if (orientation == Qt::Vertical) {
    return section + 1;
  }
  return section >= 0 && section < columns_.size() ? QVariant(columns_[section])
                                                   : QVariant();
}
