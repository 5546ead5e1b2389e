// SPDX-License-Identifier: GPL-3.0-or-later
// "Exportar lista..." and "Imprimir...": the symbol's settings, the paper
// (one label per page, an A4 sheet, a custom sheet or a page of a given
// size), which lines, and the job (copies of each, the places of a used
// sheet to skip, rows, columns or piles to cut and stack, cut marks); for
// an export, then the PDF's file name.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "core/labels/label_layout.h"
#include "core/labels/label_placement.h"
#include "core/labels/label_settings.h"
#include "core/labels/label_style.h"
#include "core/labels/paper_choice.h"
#include "core/labels/sheet_marks.h"
#include "gui/modal/test_seam.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TDecimalField;
class TLabelStyleForm;
class TPaperSearchModel;

enum class LabelPurpose { kExport, kPrint };

// The lines the job would make labels of (those that are sequence lines)
// in the list and in the selection (0 when nothing is selected), with
// their text for the preview (read in place while the dialog is open;
// empty shows no label).
struct LabelLines {
  std::uint64_t whole = 0;
  std::uint64_t selected = 0;
  std::string_view wholeText;
  std::string_view selectedText;
};

// What the dialog starts from: the settings remembered, not yet checked.
struct LabelProposal {
  vantrel::LabelStyle style;
  vantrel::PaperChoice paper;
  vantrel::PlacementOptions placement;
  QString fileName;  // exports only
};

// What the user settles on, the settings checked on the way
// (vantrel::LabelSettings::Make): the dialog and a test standing in for it
// hand out the same, so nothing after them checks again.
struct LabelJob {
  vantrel::LabelSettings settings;
  bool selectionOnly = false;
  QString fileName;  // exports only
};

class TLabelExportDialog : public QDialog, public TestSeam<TLabelExportDialog> {
  Q_OBJECT
 public:
  // Gets what the dialog would show first; returns the choice, or nothing
  // for "cancel".
  using Answer = std::function<std::optional<LabelJob>(
      const LabelProposal& proposed, LabelPurpose purpose)>;

  // With a selection, it starts on the selected lines.
  TLabelExportDialog(const LabelProposal& proposed, LabelPurpose purpose,
                     LabelLines lines, QWidget* parent = nullptr);
  ~TLabelExportDialog() override;

  // The choice as accepted; nothing before.
  const std::optional<LabelJob>& Job() const { return job_; }
  TLabelStyleForm* Form() const { return form_; }
  QComboBox* Paper() const { return paper_; }
  // The label's and the symbol's sizes, or why they do not go together.
  QString FitText() const;
  // How many labels and pages the job makes, copies and skipped places
  // counted: "33 etiquetas em 2 páginas".
  QString CountText() const;

  // OK: a setting that is not a number or out of its limits, or a symbol
  // that does not fit its label, is told in a box with the figures, and
  // the dialog stays open.
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 public:
  // "Visualizar...": the job's pages as the settings stand, or the
  // refusal OK would give.
  void Preview();

  // Settings, then (for an export) the save dialog; nothing when either is
  // cancelled. The file name gets ".pdf" when it has no extension of it.
  static std::optional<LabelJob> Execute(QWidget* parent,
                                         const LabelProposal& proposed,
                                         LabelPurpose purpose,
                                         LabelLines lines);

 private:
  // The constructor's steps, in order.
  // The paper list, searched by words as they are typed.
  void SetUpPaperSearch();
  // Names, ranges and first values of the fields; the lines to label.
  void SetUpFields(const LabelProposal& proposed, const LabelLines& lines);
  // The figures of a page and of a custom sheet, and the paper proposed.
  void ShowFigures(const LabelProposal& proposed);
  // The groups, side by side where the screen allows, and the buttons.
  void LayOut(LabelPurpose purpose);
  // Every change of a setting updates the fit and the count.
  void Connect();

  // The job as typed; nothing, and problem set, when something is wrong,
  // and field to the field at fault when there is one. The focus stays.
  // offer, when given, gets the largest module that would make the symbol
  // fit where it does not.
  std::optional<LabelJob> Read(QString* problem, QWidget** field,
                               std::optional<double>* offer = nullptr) const;
  // Read, and on a problem: the box, the focus on the field at fault.
  std::optional<LabelJob> ReadOrRefuse();
  // The paper the list shows, keeping figures.
  vantrel::PaperChoice ChosenPaper(const vantrel::LabelLayout& figures) const;
  // The copies, skip, order and blocks as the fields show them.
  vantrel::PlacementOptions ChosenPlacement() const;
  // The cut marks, and the slug that cut and stack puts on each sheet.
  vantrel::SheetMarks ChosenMarks() const;
  // The paper the search shows alone for the text typed, or back to the
  // paper chosen.
  void TakeTypedPaper();
  void Update();
  void UpdateCount();

  TLabelStyleForm* form_;
  QComboBox* paper_;
  TPaperSearchModel* found_;
  QWidget* pageBox_;
  TDecimalField* pageWidth_;
  TDecimalField* pageHeight_;
  QWidget* sheetBox_;
  QSpinBox* columns_;
  QSpinBox* rows_;
  TDecimalField* marginLeft_;
  TDecimalField* marginRight_;
  TDecimalField* marginTop_;
  TDecimalField* marginBottom_;
  TDecimalField* gapX_;
  TDecimalField* gapY_;
  QRadioButton* whole_;
  QRadioButton* selection_;
  QSpinBox* copies_;
  QSpinBox* skip_;
  QComboBox* order_;
  QSpinBox* stackSheets_;
  QCheckBox* cropMarks_;
  QLabel* fit_;
  QPushButton* useModule_;
  double offeredModule_ = 0;
  QLabel* count_;
  LabelLines lines_;
  LabelProposal proposed_;
  LabelPurpose purpose_;
  std::optional<LabelJob> job_;
};
