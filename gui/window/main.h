// SPDX-License-Identifier: GPL-3.0-or-later
// Vantrel I2of5 - the main window.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "gui/barcode/barcode_preview.h"
#include "gui/labels/list_labels.h"
#include "gui/list/line_marks.h"
#include "gui/list/memo.h"
#include "gui/window/list_budget.h"
#include "gui/window/save_dialog.h"
#include "gui/window/spin_edit.h"
#include "gui/window/window_actions.h"

class QTimer;
class RunRecorder;
class SeriesRuns;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // All owned by the window through Qt's parent chain.
  TMemo* Memo1;
  TUpDown* JvUpDown1;
  TEdit* Edit1;
  TUpDown* JvUpDown2;
  TEdit* Edit2;
  QPushButton* BitBtn1;
  TSaveDialog* JvSaveDialog1;
  QPushButton* Button1;
  QFrame* bvl1;
  QFrame* pnl1;
  QLabel* img1;
  QLabel* lbl2;
  QLabel* Label4;

  // The list's marks for lines that are not sequence lines, and the barcode
  // of the caret line (made when first asked for).
  TLineMarks* Marks;
  TBarcodePreview* Preview = nullptr;

  // Free memory as the list's budget sees it; tests put their own figure.
  std::function<std::optional<std::uint64_t>()> AvailableMemory =
      AvailableMemoryBytes;

 public slots:
  void Button1Click();
  void FormCreate();
  void BitBtn1Click();

  // Ctrl+B: the barcode preview, following the caret.
  void ShowPreview();
  // F8: the caret to the next marked line, wrapping to the top.
  void GoToNextInvalid();
  // Ctrl+E / Ctrl+P: the list's labels to a PDF file or a printer.
  void ExportLabels();
  void PrintLabels();
  // Ctrl+Shift+R, "Conferir leituras...": a scanner's log against the two
  // fields' range, and the numbers it never read as the new list.
  void VerifyScans();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // During long work, asks whether to cancel it and close.
  void closeEvent(QCloseEvent* event) override;

 private:
  // The constructor's steps, in this order: the controls as designed, their
  // fixed places and focus order, then what each control sets off.
  void CreateList();
  void CreateFields();
  void CreateButtons();
  void CreateSaveDialog();
  void CreateHeader();
  // What assistive tools call each control, in Portuguese.
  void NameControls();
  void PlaceControls();
  void CreateActions();
  void ConnectList();
  void ConnectActions();
  void LayOut();
  // Keeps the designed place where the whole window fits the screen it
  // opens on, and moves it the least needed where it does not.
  void FitOnItsScreen();
  bool placed_ = false;

  // Runs after a long action: closes the window if the user asked to
  // during it.
  void CloseIfAsked();

  // Runs one of the label actions with the list held still: it is read in
  // place while the progress box lets events through.
  void RunLabelAction(void (*action)(QWidget*, const ListSpan&,
                                     const std::optional<ListSpan>&,
                                     RunRecorder*));

  // The list refused an insertion past its bound of `maxBytes`.
  void TellEditRefused(std::uint64_t maxBytes);
  // A paste came with NUL characters, which the list left out.
  void TellNulsLeftOut(qsizetype count);

  // Ctrl+B, F8, Ctrl+E, Ctrl+P and Ctrl+Shift+R, also in the list's
  // context menu.
  WindowActions actions_;
  // The series the jobs are recorded in, when the user uses one.
  SeriesRuns* series_ = nullptr;

  // The run whose reprint ("Gerar lista das faltantes") the list holds,
  // which names it on save; a whole list put in otherwise (a generation,
  // an undo) forgets it.
  std::optional<std::pair<std::int32_t, std::int32_t>> reprintOf_;

  // The note an empty range left on Edit2; a change of either field takes
  // it away.
  QString rangeNote_;

  // Set while an action runs: a long one lets events through (its progress
  // box), and a second click must not start inside it.
  bool acting_ = false;
  // The user chose to cancel the long action and close.
  bool closeAfterWork_ = false;

  // What the open preview shows: the caret line now, the count of marked
  // lines a moment later (it walks the list).
  void UpdatePreviewLine();
  QTimer* previewCount_ = nullptr;
};
