// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/barcode/barcode_preview.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

#include "core/platform/safe_file_writer.h"
#include "core/sequence/line_check.h"
#include "gui/barcode/barcode_export_dialog.h"
#include "gui/barcode/barcode_settings.h"
#include "gui/barcode/barcode_symbol.h"
#include "gui/barcode/label_style_form.h"
#include "gui/modal/message_box.h"

namespace {

QString CharacterName(char32_t c) {
  if (c == U' ') {
    return QStringLiteral("espaço");
  }
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
    return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16,
                                      QLatin1Char('0'));
  }
  return QStringLiteral("“%1”").arg(QString::fromUcs4(&c, 1));
}

QString Plural(long long n, const char* one, const char* many) {
  return QStringLiteral("%L1 %2").arg(n).arg(
      QString::fromUtf8(n == 1 ? one : many));
}

}  // namespace

TBarcodePreview::TBarcodePreview(QWidget* parent)
    : QWidget(parent, Qt::Tool),
      line_(new QLabel(this)),
      view_(new TBarcodeView(this)),
      invalid_(new QLabel(this)),
      hint_(new QLabel(this)),
      export_(new QPushButton(QStringLiteral("Exportar..."), this)),
      exportList_(new QPushButton(QStringLiteral("Exportar lista..."), this)),
      print_(new QPushButton(QStringLiteral("Imprimir..."), this)),
      style_(LoadBarcodeStyle()) {
  setWindowTitle(QStringLiteral("Código de barras - Vantrel"));
  line_->setWordWrap(true);
  line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  hint_->setWordWrap(true);
  hint_->setText(
      QStringLiteral("Configure o leitor para ITF (2 de 5 intercalado), "
                     "14 dígitos, sem verificação do dígito verificador: "
                     "o dígito desta lista não segue a regra GS1."));
  export_->setEnabled(false);
  connect(export_, &QPushButton::clicked, this, &TBarcodePreview::Export);
  exportList_->setToolTip(
      QStringLiteral("Todas as linhas da lista em etiquetas, num PDF"));
  connect(exportList_, &QPushButton::clicked, this,
          &TBarcodePreview::ExportListRequested);
  connect(print_, &QPushButton::clicked, this,
          &TBarcodePreview::PrintListRequested);
  // Enter presses the focused button, as in the main window.
  for (QPushButton* button : {export_, exportList_, print_}) {
    button->setAutoDefault(true);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(exportList_);
  buttons->addWidget(print_);
  buttons->addStretch();
  buttons->addWidget(export_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(line_);
  layout->addWidget(view_, 1);
  layout->addWidget(invalid_);
  layout->addWidget(hint_);
  layout->addLayout(buttons);
  SetInvalidCount(0);
  view_->SetSymbol(QString(), style_);
  UpdateMinimumSize();

  if (!restoreGeometry(LoadPreviewGeometry())) {
    resize(std::max(sizeHint().width(), 560),
           std::max(sizeHint().height(), 320));
  }
}

TBarcodePreview::~TBarcodePreview() {
  if (isVisible()) {
    SavePreviewGeometry(saveGeometry());
  }
}

void TBarcodePreview::ShowLine(const QString& line, long lineNumber) {
  QString text = line;
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) {
    text.chop(1);
  }
  const QByteArray bytes = text.toUtf8();
  const vantrel::LineCheck check = vantrel::CheckLine(std::string_view(
      bytes.constData(), static_cast<std::size_t>(bytes.size())));
  const QString where = QStringLiteral("Linha %L1: ").arg(lineNumber);
  QString message;
  switch (check.problem) {
    case vantrel::LineProblem::kNone:
      message = text;
      break;
    case vantrel::LineProblem::kNonDigit: {
      // Positions as the user counts them: characters, not bytes.
      const auto before = static_cast<int>(check.position - 1);
      const QList<uint> characters = text.toUcs4();
      const auto index =
          QString::fromUtf8(bytes.constData(), before).toUcs4().size();
      message = QStringLiteral(
                    "na posição %L1 há %2, que não é dígito "
                    "(a linha tem %3).")
                    .arg(index + 1)
                    .arg(CharacterName(characters.value(index)))
                    .arg(Plural(characters.size(), "caractere", "caracteres"));
      break;
    }
    case vantrel::LineProblem::kLength:
      message = check.length == 0
                    ? QStringLiteral("a linha está vazia.")
                    : QStringLiteral("a linha tem %1; são necessários 14.")
                          .arg(Plural(static_cast<long long>(check.length),
                                      "dígito", "dígitos"));
      break;
    case vantrel::LineProblem::kCheckDigit:
      message = QStringLiteral("o dígito verificador é %1, mas o correto é %2.")
                    .arg(QLatin1Char(check.found))
                    .arg(QLatin1Char(check.expected));
      break;
  }
  if (check.Valid()) {
    digits_ = text;
    line_->setText(where + text);
  } else {
    digits_.clear();
    line_->setText(where + message);
  }
  view_->SetSymbol(digits_, style_);
  export_->setEnabled(!digits_.isEmpty());
  UpdateMinimumSize();
}

void TBarcodePreview::SetInvalidCount(long count) {
  invalid_->setText(count == 0
                        ? QStringLiteral("Nenhuma linha inválida na lista.")
                        : Plural(count, "linha inválida", "linhas inválidas") +
                              QStringLiteral(" na lista."));
}

void TBarcodePreview::ShowNoInvalidLine() {
  invalid_->setText(
      QStringLiteral("Nenhuma linha inválida encontrada na lista."));
}

QString TBarcodePreview::Message() const { return line_->text(); }

QString TBarcodePreview::InvalidCountText() const { return invalid_->text(); }

void TBarcodePreview::Export() {
  RunGuarded(this, [this] {
    if (digits_.isEmpty()) {
      return;
    }
    const std::optional<ExportChoice> choice = TExportDialog::Execute(
        this, ExportChoice{style_, digits_ + QStringLiteral(".svg")});
    if (!choice) {
      return;
    }
    if (const std::string problem = vantrel::StyleProblem(choice->style);
        !problem.empty()) {
      ShowErrorReport(this, Sentence(QString::fromStdString(problem)));
      return;
    }
    const QByteArray bytes = ExportBarcode(
        digits_, choice->style,
        ExportFormatOf(choice->fileName).value_or(ExportFormat::kSvg));
    style_ = choice->style;
    SaveBarcodeStyle(style_);
    view_->SetSymbol(digits_, style_);
    UpdateMinimumSize();
    vantrel::SafeFileWriter writer(choice->fileName.toStdString());
    writer.Write(std::string_view(bytes.constData(),
                                  static_cast<std::size_t>(bytes.size())));
    writer.Commit();
  });
}

void TBarcodePreview::UpdateMinimumSize() {
  // Word-wrapped texts ask for their height at the width they get: the
  // smallest window is as wide as the symbol, its texts and its buttons,
  // and as high as all of them at that width.
  layout()->invalidate();
  const int width = std::max(layout()->minimumSize().width(), 420);
  setMinimumSize(width, layout()->totalHeightForWidth(width));
}

void TBarcodePreview::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TBarcodePreview::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) {
    SavePreviewGeometry(saveGeometry());
  }
  QWidget::hideEvent(event);
}
