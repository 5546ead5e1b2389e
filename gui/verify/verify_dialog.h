// SPDX-License-Identifier: GPL-3.0-or-later
// "Conferir leituras...": what the scanner read from a print run, from its
// log file or pasted, against the range of the two number fields; the same
// report as vantrel-seq --verify, and the way to the reprint.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/register/series_span.h"
#include "core/verify/scan_verifier.h"
#include "gui/modal/test_seam.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// A series to check against in place of the fields' range: every number it
// gave out.
struct VerifySeries {
  QString name;
  vantrel::SeriesSpan span;
};

class TVerifyDialog : public QDialog, public TestSeam<TVerifyDialog> {
  Q_OBJECT
 public:
  // Gets the dialog, made but not shown, to drive as the user would;
  // returns true for "Gerar lista das faltantes".
  using Answer = std::function<bool(TVerifyDialog& dialog)>;
  using FreeMemory = std::function<std::optional<std::uint64_t>()>;

  // With a series, the check is against it unless the user picks the
  // fields' range.
  TVerifyDialog(std::int32_t first, std::int32_t last, FreeMemory freeMemory,
                QWidget* parent = nullptr,
                const std::optional<VerifySeries>& series = std::nullopt);
  ~TVerifyDialog() override;

  QPlainTextEdit* Pasted() const { return pasted_; }
  QPushButton* CheckPastedButton() const { return checkPasted_; }
  QPushButton* GenerateButton() const { return generate_; }
  // Which field of a line holds the code; 0: the whole line.
  QSpinBox* Column() const { return column_; }
  // What is checked: the fields' range, or the series (shown only when
  // there is one).
  QComboBox* Against() const { return against_; }
  // The report as shown.
  QString ReportText() const;

  // The last check, finished; empty before the first or after a failed one.
  const vantrel::ScanVerifier* Result() const { return result_.get(); }
  std::unique_ptr<vantrel::ScanVerifier> TakeResult() {
    return std::move(result_);
  }

  // The check of the pasted text, and of a log file (the file is read as
  // it is, however long).
  void CheckPasted();
  void CheckFile(const QString& path);

  // The finished check whose missing numbers the user chose to put into the
  // list, or nothing.
  static std::unique_ptr<vantrel::ScanVerifier> Execute(
      QWidget* parent, std::int32_t first, std::int32_t last,
      FreeMemory freeMemory,
      const std::optional<VerifySeries>& series = std::nullopt);

 private:
  void OpenFile();
  // Runs one check: `read` feeds the verifier and returns the reason a log
  // could not be read, or empty.
  void Check(const std::string& logName,
             const std::function<std::string(vantrel::ScanVerifier&)>& read);
  void ShowReport(const std::string& logName);
  void ShowProblem(const QString& problem);
  // Makes the choice of `against_` the one checked.
  void Choose(int index);

  // What can be checked: the numbers from first to last less leftOut, in
  // the words of the range's label.
  struct Scope {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::vector<vantrel::NumberRun> leftOut;
    QString text;
  };
  std::vector<Scope> scopes_;
  std::int32_t first_;
  std::int32_t last_;
  std::vector<vantrel::NumberRun> leftOut_;
  QLabel* range_;
  QComboBox* against_;
  FreeMemory freeMemory_;
  QPlainTextEdit* pasted_;
  QPushButton* checkPasted_;
  QPushButton* openFile_;
  QSpinBox* column_;
  QPlainTextEdit* report_;
  QPushButton* generate_;
  std::unique_ptr<vantrel::ScanVerifier> result_;
};
