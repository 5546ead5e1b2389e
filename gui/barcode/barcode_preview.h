// SPDX-License-Identifier: GPL-3.0-or-later
// The barcode of one list line as it will be printed: a tool window that
// shows it so that it scans from the screen, says why a line cannot be
// printed, and exports the symbol for print.
#pragma once

#include <QString>
#include <QWidget>

#include "core/labels/label_style.h"
#include "gui/barcode/barcode_view.h"

class QLabel;
class QPushButton;

// The tool window "Código de barras - Vantrel". It is told which line to
// show; it reads nothing from the list itself.
class TBarcodePreview : public QWidget {
  Q_OBJECT
 public:
  explicit TBarcodePreview(QWidget* parent = nullptr);
  ~TBarcodePreview() override;

  // The line as the list holds it (a line end is ignored); lineNumber
  // counts from 1. A sequence line is drawn; any other line is not, and the
  // window says why.
  void ShowLine(const QString& line, long lineNumber);
  // How many lines of the list are invalid.
  void SetInvalidCount(long count);
  // Said when the user looks for the next invalid line and there is none.
  void ShowNoInvalidLine();

  // The symbol's digits; empty when the line shown is invalid.
  const QString& Digits() const { return digits_; }
  QString Message() const;
  QString InvalidCountText() const;
  const vantrel::LabelStyle& Style() const { return style_; }
  TBarcodeView* View() const { return view_; }
  QPushButton* ExportButton() const { return export_; }
  QPushButton* ExportListButton() const { return exportList_; }
  QPushButton* PrintButton() const { return print_; }

  // "Exportar...": asks for settings and a file name and writes the file
  // through the safe writer; a failure goes to the error box.
  void Export();

 signals:
  // "Exportar lista..." and "Imprimir...": the whole list's labels, which
  // the window that holds the list makes.
  void ExportListRequested();
  void PrintListRequested();

 protected:
  void hideEvent(QHideEvent* event) override;
  // Escape closes it, as it closes a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // At its smallest the window still shows a readable symbol and every
  // text whole.
  void UpdateMinimumSize();

  QLabel* line_;
  TBarcodeView* view_;
  QLabel* invalid_;
  QLabel* hint_;
  QPushButton* export_;
  QPushButton* exportList_;
  QPushButton* print_;
  QString digits_;
  vantrel::LabelStyle style_;
};
