// SPDX-License-Identifier: GPL-3.0-or-later
// "Exportar...": the export settings, then the file name.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

#include "barcode_symbol.h"
#include "test_seam.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

// What the user settles on for an export.
struct ExportChoice {
  BarcodeStyle style;
  QString fileName;
};

class TExportDialog : public QDialog, public TestSeam<TExportDialog> {
  Q_OBJECT
 public:
  // Gets what the dialog would show first; returns the choice, or nothing
  // for "cancel".
  using Answer =
      std::function<std::optional<ExportChoice>(const ExportChoice& proposed)>;

  explicit TExportDialog(const BarcodeStyle& style, QWidget* parent = nullptr);

  BarcodeStyle Style() const;

  // Settings, then the save dialog; nothing when either is cancelled. The
  // file name gets the extension of the chosen type when it has none of the
  // three.
  static std::optional<ExportChoice> Execute(QWidget* parent,
                                             const ExportChoice& proposed);

 private:
  QDoubleSpinBox* narrow_;
  QDoubleSpinBox* ratio_;
  QDoubleSpinBox* height_;
  QComboBox* bearer_;
  QCheckBox* text_;
};
