// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/barcode/barcode_export_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/barcode/barcode_symbol.h"
#include "gui/barcode/label_style_form.h"
#include "gui/modal/message_box.h"
#include "gui/modal/save_file_dialog.h"
#include "gui/modal/save_folders.h"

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

namespace {

const QStringList& Suffixes() {
  static const QStringList suffixes = {
      QStringLiteral("svg"), QStringLiteral("pdf"), QStringLiteral("png")};
  return suffixes;
}

// The file's name, asked in the labels' folder: a barcode is a label too.
SaveFileRequest BarcodeFileRequest(const QString& proposed) {
  SaveFileRequest request;
  request.title = QStringLiteral("Exportar código de barras");
  request.filters = {
      QStringLiteral("Imagem SVG (*.svg)"),
      QStringLiteral("Documento PDF (*.pdf)"),
      QStringLiteral("Imagem PNG (*.png)"),
  };
  request.suffixes = Suffixes();
  request.fileName = proposed;
  request.folderKey = save_folders::kLabels;
  return request;
}

}  // namespace

std::optional<ExportChoice> TExportDialog::Execute(
    QWidget* parent, const ExportChoice& proposed) {
  std::optional<ExportChoice> choice;
  QString suffix = Suffixes().first();
  if (const Answer answer = TakeNextAnswer()) {
    choice = answer(proposed);
    if (choice && !choice->fileName.isEmpty()) {
      choice->fileName = TakeAnsweredFileName(
          BarcodeFileRequest(proposed.fileName), choice->fileName);
    }
  } else {
    TExportDialog settings(proposed.style, parent);
    if (settings.exec() != QDialog::Accepted) {
      return std::nullopt;
    }
    const std::optional<SaveFileChoice> file =
        AskSaveFileName(parent, BarcodeFileRequest(proposed.fileName));
    if (!file) {
      return std::nullopt;
    }
    suffix = Suffixes().value(file->filterIndex, suffix);
    choice = ExportChoice{settings.Style(), file->fileName};
  }
  if (!choice || choice->fileName.isEmpty()) {
    return std::nullopt;
  }
  if (!ExportFormatOf(choice->fileName)) {
    choice->fileName += QLatin1Char('.') + suffix;
  }
  return choice;
}
