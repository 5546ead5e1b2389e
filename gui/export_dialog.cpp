// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QVBoxLayout>

TExportDialog::TExportDialog(const BarcodeStyle& style, QWidget* parent)
    : QDialog(parent),
      narrow_(new QDoubleSpinBox(this)),
      ratio_(new QDoubleSpinBox(this)),
      height_(new QDoubleSpinBox(this)),
      bearer_(new QComboBox(this)),
      text_(new QCheckBox(QStringLiteral("Dígitos sob as barras"), this)) {
  setWindowTitle(QStringLiteral("Exportar código de barras"));
  narrow_->setRange(kMinNarrowMm, kMaxNarrowMm);
  narrow_->setDecimals(2);
  narrow_->setSingleStep(0.05);
  narrow_->setSuffix(QStringLiteral(" mm"));
  narrow_->setValue(style.narrowMm);
  ratio_->setRange(kMinRatio, kMaxRatio);
  ratio_->setDecimals(2);
  ratio_->setSingleStep(0.05);
  ratio_->setValue(style.ratio);
  height_->setRange(kMinHeightMm, kMaxHeightMm);
  height_->setDecimals(1);
  height_->setSuffix(QStringLiteral(" mm"));
  height_->setValue(style.heightMm);
  bearer_->addItems({QStringLiteral("Nenhuma"),
                     QStringLiteral("Em cima e embaixo"),
                     QStringLiteral("Moldura")});
  bearer_->setCurrentIndex(static_cast<int>(style.bearer));
  text_->setChecked(style.text);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Módulo estreito:"), narrow_);
  form->addRow(QStringLiteral("Razão larga:estreita:"), ratio_);
  form->addRow(QStringLiteral("Altura das barras:"), height_);
  form->addRow(QStringLiteral("Barras de proteção:"), bearer_);
  form->addRow(text_);
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

BarcodeStyle TExportDialog::Style() const {
  BarcodeStyle style;
  style.narrowMm = narrow_->value();
  style.ratio = ratio_->value();
  style.heightMm = height_->value();
  style.bearer = static_cast<BearerStyle>(bearer_->currentIndex());
  style.text = text_->isChecked();
  return style;
}

std::optional<ExportChoice> TExportDialog::Execute(
    QWidget* parent, const ExportChoice& proposed) {
  static const QStringList filters = {
      QStringLiteral("Imagem SVG (*.svg)"),
      QStringLiteral("Documento PDF (*.pdf)"),
      QStringLiteral("Imagem PNG (*.png)"),
  };
  static const QStringList suffixes = {
      QStringLiteral("svg"), QStringLiteral("pdf"), QStringLiteral("png")};
  std::optional<ExportChoice> choice;
  QString suffix = suffixes[0];
  if (const Answer answer = TakeNextAnswer()) {
    choice = answer(proposed);
  } else {
    TExportDialog settings(proposed.style, parent);
    if (settings.exec() != QDialog::Accepted) {
      return std::nullopt;
    }
    QFileDialog files(parent, QStringLiteral("Exportar código de barras"));
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setFileMode(QFileDialog::AnyFile);
    files.setNameFilters(filters);
    files.setDefaultSuffix(suffix);
    QObject::connect(&files, &QFileDialog::filterSelected,
                     [&files](const QString& filter) {
                       files.setDefaultSuffix(
                           suffixes.value(filters.indexOf(filter), "svg"));
                     });
    files.selectFile(proposed.fileName);
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) {
      return std::nullopt;
    }
    suffix = suffixes.value(filters.indexOf(files.selectedNameFilter()),
                            suffixes[0]);
    choice = ExportChoice{settings.Style(), files.selectedFiles().first()};
  }
  if (!choice || choice->fileName.isEmpty()) {
    return std::nullopt;
  }
  if (!ExportFormatOf(choice->fileName)) {
    choice->fileName += QLatin1Char('.') + suffix;
  }
  return choice;
}
