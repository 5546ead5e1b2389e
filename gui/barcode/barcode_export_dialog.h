// SPDX-License-Identifier: GPL-3.0-or-later
// "Exportar...": the settings of one symbol, then the file name.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

#include "core/labels/label_style.h"
#include "gui/modal/test_seam.h"

class QLabel;
class TLabelStyleForm;

// What the user settles on for an export.
struct ExportChoice {
  vantrel::LabelStyle style;
  QString fileName;
};

class TExportDialog : public QDialog, public TestSeam<TExportDialog> {
  Q_OBJECT
 public:
  // Gets what the dialog would show first; returns the choice, or nothing
  // for "cancel".
  using Answer =
      std::function<std::optional<ExportChoice>(const ExportChoice& proposed)>;

  explicit TExportDialog(const vantrel::LabelStyle& style,
                         QWidget* parent = nullptr);

  // The style as accepted; valid once the dialog was accepted.
  const vantrel::LabelStyle& Style() const { return style_; }
  TLabelStyleForm* Form() const { return form_; }
  // What a PNG of the style typed will be.
  QString PngText() const;

  // OK: a field that is not a number or a setting outside its limits is
  // told in a box, and the dialog stays open with what was typed.
  void accept() override;

  // Settings, then the save dialog; nothing when either is cancelled. The
  // file name gets the extension of the chosen type when it has none of the
  // three.
  static std::optional<ExportChoice> Execute(QWidget* parent,
                                             const ExportChoice& proposed);

 private:
  void UpdatePng();

  TLabelStyleForm* form_;
  QLabel* png_;
  vantrel::LabelStyle style_;
};
