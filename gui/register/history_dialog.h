// SPDX-License-Identifier: GPL-3.0-or-later
// "Histórico...": the register's runs, every series or one, exported as the
// same CSV as vantrel-seq --history; and which register the window uses.
// The dialog is given the runs; it opens no register itself.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "core/register/run.h"
#include "gui/modal/test_seam.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class RunHistoryModel;

class THistoryDialog : public QDialog, public TestSeam<THistoryDialog> {
  Q_OBJECT
 public:
  // Gets the dialog, made, fed and not shown, to drive as the user would.
  using Answer = std::function<void(THistoryDialog& dialog)>;

  explicit THistoryDialog(QWidget* parent = nullptr);

  // The register shown (its path, or a server's URI without its password),
  // and its runs and series.
  void SetRegister(const QString& path);
  void SetRuns(std::vector<vantrel::RunRecord> runs, const QStringList& series);
  // Shows one series' runs (empty: every run), as the filter would.
  void ShowSeries(const QString& series);

  QComboBox* SeriesFilter() const { return filter_; }
  QTableView* Table() const { return table_; }
  QPushButton* ExportButton() const { return export_; }

  // The runs shown, as CSV, to fileName (saved safely).
  void ExportCsv(const QString& fileName);
  // Asks the window to use another register: a file or a server's URI
  // (empty: the usual place).
  void UseRegister(const QString& path);

  // Shows the dialog modally, or hands it to the test's answer.
  void Run();

 signals:
  void RegisterChosen(const QString& path);

 private:
  void AskExportFile();
  void AskRegisterFile();
  void AskServerRegister();

  QLabel* register_;
  QComboBox* filter_;
  QTableView* table_;
  RunHistoryModel* model_;
  QPushButton* export_;
  QPushButton* otherRegister_;
  QPushButton* serverRegister_;
  QPushButton* usualRegister_;
  QString path_;
};
