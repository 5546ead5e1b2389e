// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/barcode/barcode_export_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/barcode/barcode_symbol.h"
#include "gui/barcode/label_style_form.h"
#include "gui/modal/message_box.h"

TExportDialog::TExportDialog(const vantrel::LabelStyle& style, QWidget* parent)
    : QDialog(parent),
      form_(new TLabelStyleForm(style, this)),
      png_(new QLabel(this)),
      style_(style) {
  setWindowTitle(QStringLiteral("Exportar código de barras"));
  png_->setObjectName(QStringLiteral("pngNote"));
  png_->setWordWrap(true);
  png_->setTextFormat(Qt::PlainText);
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(form_, &TLabelStyleForm::Changed, this, &TExportDialog::UpdatePng);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(form_);
  layout->addWidget(png_);
  layout->addWidget(buttons);
  UpdatePng();
}

QString TExportDialog::PngText() const { return png_->text(); }

void TExportDialog::UpdatePng() {
  const std::optional<vantrel::LabelStyle> style = form_->Style();
  png_->setText(style ? PngNote(*style) : QString());
  png_->setVisible(style.has_value());
}

void TExportDialog::accept() {
  QString problem;
  const std::optional<vantrel::LabelStyle> style = form_->Style(&problem);
  if (!style) {
    TMessageBox::Show(this, QMessageBox::Warning, Sentence(problem),
                      QMessageBox::Ok);
    return;
  }
  style_ = *style;
  QDialog::accept();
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
