// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/verify/verify_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/platform/text_blocks.h"
#include "core/platform/text_decoder.h"
#include "core/verify/scan_report.h"
#include "gui/modal/file_dialog_locale.h"
#include "gui/modal/progress.h"
#include "gui/modal/screen_fit.h"

namespace {

// What the report shows of each kind; the summary counts them all, and
// vantrel-seq --verify lists them all.
constexpr std::size_t kShownNotes = 100;
constexpr std::uint64_t kShownRuns = 100;

// A log of this size is fed to the check in blocks, like a file.
constexpr std::size_t kPastedBlockBytes = std::size_t{1} << 20;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TVerifyDialog::TVerifyDialog(std::int32_t first, std::int32_t last,
                             FreeMemory freeMemory, QWidget* parent,
                             const std::optional<VerifySeries>& series)
    : QDialog(parent),
      first_(first),
      last_(last),
      range_(new QLabel(this)),
      against_(new QComboBox(this)),
      freeMemory_(std::move(freeMemory)),
      pasted_(new QPlainTextEdit(this)),
      checkPasted_(
          new QPushButton(QStringLiteral("Conferir o texto colado"), this)),
      openFile_(new QPushButton(QStringLiteral("Abrir arquivo..."), this)),
      column_(new QSpinBox(this)),
      report_(new QPlainTextEdit(this)),
      generate_(
          new QPushButton(QStringLiteral("Gerar lista das faltantes"), this)) {
  setWindowTitle(QStringLiteral("Conferir leituras"));
  const QLocale locale;
  const QString range =
      last < first ? QStringLiteral(
                         "O último número (%1) é menor que o primeiro (%2): "
                         "não há números a conferir.")
                         .arg(last)
                         .arg(first)
                   : QStringLiteral(
                         "Números de %1 a %2 (%3), um código por linha, com "
                         "ou sem o dígito verificador.")
                         .arg(first)
                         .arg(last)
                         .arg(locale.toString(qulonglong{
                             vantrel::NumberRun{first, last}.Count()}));
  scopes_.push_back({first, last, {}, range});
  against_->addItem(
      QStringLiteral("a faixa dos campos, de %1 a %2").arg(first).arg(last));
  if (series) {
    const vantrel::SeriesSpan& span = series->span;
    scopes_.push_back(
        {span.first, span.last, span.between,
         QStringLiteral("Todos os números dados pela série \"%1\": %2, de %3 "
                        "a %4, um código por linha, com ou sem o dígito "
                        "verificador. Os números entre as tiragens que "
                        "nenhuma deu contam como fora da faixa.")
             .arg(series->name, locale.toString(qulonglong{span.Count()}))
             .arg(span.first)
             .arg(span.last)});
    against_->addItem(QStringLiteral("a série \"%1\"").arg(series->name));
  }
  range_->setObjectName(QStringLiteral("range"));
  range_->setWordWrap(true);
  against_->setObjectName(QStringLiteral("against"));
  against_->setAccessibleName(QStringLiteral("Conferir contra"));
  auto* againstLabel = new QLabel(QStringLiteral("Conferir co&ntra:"), this);
  againstLabel->setBuddy(against_);
  against_->setVisible(series.has_value());
  againstLabel->setVisible(series.has_value());

  pasted_->setObjectName(QStringLiteral("pasted"));
  pasted_->setAccessibleName(QStringLiteral("Leituras coladas"));
  // Logs with fields between tabs come pasted; a tab is never typed here,
  // and Tab goes on to the next control.
  pasted_->setTabChangesFocus(true);
  pasted_->setPlaceholderText(
      QStringLiteral("Cole aqui as leituras do leitor, ou abra o arquivo."));
  checkPasted_->setObjectName(QStringLiteral("checkPasted"));
  openFile_->setObjectName(QStringLiteral("openFile"));
  // 0 stands for a code alone on its line, as most scanners log it.
  column_->setObjectName(QStringLiteral("column"));
  column_->setRange(0, 999);
  column_->setSpecialValueText(QStringLiteral("a linha toda"));
  column_->setAccessibleName(QStringLiteral("Coluna do código"));
  column_->setToolTip(
      QStringLiteral("Para leituras com campos separados por ';', ',' ou "
                     "tabulação, como \"2026-12-15 10:00:01;00000000000050;A\""
                     ": o número do campo que tem o código (2 nesse "
                     "exemplo)."));
  auto* columnLabel = new QLabel(QStringLiteral("&Coluna do código:"), this);
  columnLabel->setBuddy(column_);
  report_->setObjectName(QStringLiteral("report"));
  report_->setAccessibleName(QStringLiteral("Resultado da conferência"));
  report_->setTabChangesFocus(true);
  report_->setReadOnly(true);
  report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  report_->setLineWrapMode(QPlainTextEdit::NoWrap);
  generate_->setObjectName(QStringLiteral("generateMissing"));
  generate_->setEnabled(false);

  auto* sources = new QHBoxLayout;
  sources->addWidget(columnLabel);
  sources->addWidget(column_);
  sources->addWidget(checkPasted_);
  sources->addWidget(openFile_);
  sources->addStretch();

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(generate_, QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(checkPasted_, &QPushButton::clicked, this,
          &TVerifyDialog::CheckPasted);
  connect(openFile_, &QPushButton::clicked, this, &TVerifyDialog::OpenFile);

  connect(against_, &QComboBox::currentIndexChanged, this,
          &TVerifyDialog::Choose);
  // A series chosen in the window is what its runs are checked against.
  against_->setCurrentIndex(static_cast<int>(scopes_.size()) - 1);
  Choose(against_->currentIndex());

  auto* againstRow = new QHBoxLayout;
  againstRow->addWidget(againstLabel);
  againstRow->addWidget(against_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(againstRow);
  layout->addWidget(range_);
  layout->addWidget(pasted_, 1);
  layout->addLayout(sources);
  auto* reportLabel = new QLabel(QStringLiteral("&Resultado:"), this);
  reportLabel->setBuddy(report_);
  layout->addWidget(reportLabel);
  layout->addWidget(report_, 2);
  layout->addWidget(buttons);
  resize(560, 520);
  FitToScreen(*this);
}

TVerifyDialog::~TVerifyDialog() = default;

void TVerifyDialog::Choose(int index) {
  const Scope& scope = scopes_.at(static_cast<std::size_t>(std::max(index, 0)));
  first_ = scope.first;
  last_ = scope.last;
  leftOut_ = scope.leftOut;
  range_->setText(scope.text);
  const bool checkable = first_ <= last_;
  checkPasted_->setEnabled(checkable);
  openFile_->setEnabled(checkable);
  // A report is of what was checked.
  result_.reset();
  report_->clear();
  generate_->setEnabled(false);
}

QString TVerifyDialog::ReportText() const { return report_->toPlainText(); }

void TVerifyDialog::CheckPasted() {
  const QByteArray text = pasted_->toPlainText().toUtf8();
  Check("colado", [&](vantrel::ScanVerifier& verifier) {
    // A mark pasted along with the text goes as it would from the file.
    vantrel::TextDecoder decoder;
    const std::string_view all(text.constData(),
                               static_cast<std::size_t>(text.size()));
    for (std::size_t at = 0; at < all.size(); at += kPastedBlockBytes) {
      verifier.Feed(decoder.Decode(all.substr(at, kPastedBlockBytes)));
    }
    verifier.Feed(decoder.Finish());
    return std::string();
  });
}

void TVerifyDialog::CheckFile(const QString& path) {
  const std::string name = QFileInfo(path).fileName().toStdString();
  Check(name, [&](vantrel::ScanVerifier& verifier) {
    const int error =
        vantrel::ReadTextBlocks(path.toStdString(), [&](std::string_view text) {
          verifier.Feed(text);
          return true;
        });
    return error == 0 ? std::string() : std::string(std::strerror(error));
  });
}

void TVerifyDialog::OpenFile() {
  QFileDialog dialog(
      this, QStringLiteral("Abrir as leituras do leitor"), QString(),
      QStringLiteral("Arquivos de texto (*.txt *.log *.csv);;Todos os "
                     "arquivos (*)"));
  dialog.setObjectName(QStringLiteral("openLog"));
  dialog.setFileMode(QFileDialog::ExistingFile);
#ifndef Q_OS_WIN
  // Qt's own dialog, as for saving: a desktop's would speak the system's
  // language, not the program's.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
  UseProgramLocale(dialog);
  if (dialog.exec() == QDialog::Accepted &&
      dialog.selectedFiles().size() == 1) {
    CheckFile(dialog.selectedFiles().first());
  }
}

void TVerifyDialog::Check(
    const std::string& logName,
    const std::function<std::string(vantrel::ScanVerifier&)>& read) {
  result_.reset();
  generate_->setEnabled(false);
  if (last_ < first_) {
    return;
  }
  const std::string tooBig = vantrel::ScanVerifier::MemoryProblem(
      first_, last_, freeMemory_ ? freeMemory_() : std::nullopt);
  if (!tooBig.empty()) {
    ShowProblem(FromUtf8(tooBig));
    return;
  }
  BusyCursor busy;
  try {
    auto verifier = std::make_unique<vantrel::ScanVerifier>(
        first_, last_, kShownNotes, column_->value());
    verifier->LeaveOut(leftOut_);
    const std::string error = read(*verifier);
    if (!error.empty()) {
      ShowProblem(QStringLiteral("Não foi possível ler %1: %2")
                      .arg(FromUtf8(logName), FromUtf8(error)));
      return;
    }
    verifier->EndLog();
    verifier->Finish();
    result_ = std::move(verifier);
  } catch (const std::bad_alloc&) {
    ShowProblem(
        FromUtf8(vantrel::ScanVerifier::MemoryProblem(first_, last_, 0)));
    return;
  }
  ShowReport(logName);
}

void TVerifyDialog::ShowProblem(const QString& problem) {
  report_->setPlainText(problem);
}

void TVerifyDialog::ShowReport(const std::string& logName) {
  std::string text;
  std::uint64_t runs = 0;
  result_->ForEachMissingRun([&](const vantrel::NumberRun& run) {
    if (++runs <= kShownRuns) {
      text += vantrel::MissingRunText(run) + "\n";
    }
    return true;
  });
  const QLocale locale;
  if (runs > kShownRuns) {
    text += QStringLiteral("... e mais %1 faixas faltando\n")
                .arg(locale.toString(qulonglong{runs - kShownRuns}))
                .toStdString();
  }
  const std::vector<std::string> names{logName};
  result_->ForEachNote([&](const vantrel::ScanNote& note) {
    text += vantrel::ScanNoteText(note, names) + "\n";
    return true;
  });
  const vantrel::ScanTotals& totals = result_->Totals();
  const struct {
    std::uint64_t count;
    const char* what;
  } beyond[] = {
      {totals.repeated, "repetidos"},
      {totals.outside, "fora da faixa"},
      {totals.invalid, "inválidos"},
  };
  for (const auto& kind : beyond) {
    if (kind.count > kShownNotes) {
      text += QStringLiteral("... e mais %1 %2\n")
                  .arg(locale.toString(qulonglong{kind.count - kShownNotes}),
                       QString::fromUtf8(kind.what))
                  .toStdString();
    }
  }
  text += vantrel::ScanSummaryText(totals);
  if (const auto hint = result_->Hint()) {
    text += QStringLiteral(
                "\n\nAtenção: %1. Escolha %2 em \"Coluna do código\" "
                "e confira de novo.")
                .arg(FromUtf8(vantrel::ColumnHintText(*hint)))
                .arg(hint->column)
                .toStdString();
  }
  report_->setPlainText(FromUtf8(text));
  generate_->setEnabled(totals.missing != 0);
}

std::unique_ptr<vantrel::ScanVerifier> TVerifyDialog::Execute(
    QWidget* parent, std::int32_t first, std::int32_t last,
    FreeMemory freeMemory, const std::optional<VerifySeries>& series) {
  TVerifyDialog dialog(first, last, std::move(freeMemory), parent, series);
  bool generate = false;
  if (const Answer answer = TakeNextAnswer()) {
    generate = answer(dialog);
  } else {
    generate = dialog.exec() == QDialog::Accepted;
  }
  if (!generate || !dialog.Result() || dialog.Result()->Totals().missing == 0) {
    return nullptr;
  }
  return dialog.TakeResult();
}
