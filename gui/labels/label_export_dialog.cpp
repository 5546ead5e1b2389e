// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/label_export_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <string>

#include "core/labels/label_symbol.h"
#include "core/labels/number_text.h"
#include "gui/barcode/decimal_field.h"
#include "gui/barcode/label_style_form.h"
#include "gui/modal/message_box.h"
#include "gui/modal/save_file_dialog.h"
#include "gui/modal/save_folders.h"

namespace {

QString Mm(double mm) { return QString::fromStdString(vantrel::MmText(mm)); }

TDecimalField* Field(QWidget* parent, const char* name) {
  auto* field = new TDecimalField(parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

// The PDF's name, asked in the labels' own folder.
SaveFileRequest FileRequest(const QString& proposed) {
  SaveFileRequest request;
  request.title = QStringLiteral("Exportar lista em etiquetas");
  request.filters = {QStringLiteral("Documento PDF (*.pdf)")};
  request.suffixes = {QStringLiteral("pdf")};
  request.fileName = proposed;
  request.folderKey = save_folders::kLabels;
  return request;
}

}  // namespace

int paper_kind::CustomSheet() {
  return kFirstPreset + static_cast<int>(vantrel::A4SheetPresets().size());
}

vantrel::LabelLayout LabelJob::Layout() const {
  if (paper == paper_kind::kSymbolPage) {
    return vantrel::SymbolPageLayout(vantrel::SymbolLayout(style));
  }
  const int preset = paper - paper_kind::kFirstPreset;
  const auto presets = vantrel::A4SheetPresets();
  if (preset >= 0 && preset < static_cast<int>(presets.size())) {
    return presets[static_cast<std::size_t>(preset)].layout;
  }
  if (paper == paper_kind::kPage) {
    return vantrel::RollLayout(layout.pageWidthMm, layout.pageHeightMm);
  }
  return layout;
}

TLabelExportDialog::TLabelExportDialog(const LabelJob& proposed,
                                       LabelPurpose purpose, bool hasSelection,
                                       QWidget* parent)
    : QDialog(parent),
      form_(new TLabelStyleForm(proposed.style, this)),
      paper_(new QComboBox(this)),
      pageBox_(new QWidget(this)),
      pageWidth_(Field(pageBox_, "pageWidth")),
      pageHeight_(Field(pageBox_, "pageHeight")),
      sheetBox_(new QWidget(this)),
      columns_(new QSpinBox(sheetBox_)),
      rows_(new QSpinBox(sheetBox_)),
      marginLeft_(Field(sheetBox_, "marginLeft")),
      marginRight_(Field(sheetBox_, "marginRight")),
      marginTop_(Field(sheetBox_, "marginTop")),
      marginBottom_(Field(sheetBox_, "marginBottom")),
      gapX_(Field(sheetBox_, "gapX")),
      gapY_(Field(sheetBox_, "gapY")),
      whole_(new QRadioButton(QStringLiteral("Toda a lista"), this)),
      selection_(
          new QRadioButton(QStringLiteral("Só as linhas selecionadas"), this)),
      fit_(new QLabel(this)),
      job_(proposed) {
  setWindowTitle(purpose == LabelPurpose::kExport
                     ? QStringLiteral("Exportar lista em etiquetas (PDF)")
                     : QStringLiteral("Imprimir etiquetas da lista"));
  paper_->setObjectName(QStringLiteral("paper"));
  paper_->addItem(
      QStringLiteral("Uma etiqueta por página, do tamanho do "
                     "código"));
  paper_->addItem(
      QStringLiteral("Uma etiqueta por página de L x A mm (rolo, impressora "
                     "de etiquetas)"));
  for (const vantrel::SheetPreset& preset : vantrel::A4SheetPresets()) {
    paper_->addItem(QString::fromUtf8(
        preset.name.data(), static_cast<qsizetype>(preset.name.size())));
  }
  paper_->addItem(QStringLiteral("Folha personalizada"));
  columns_->setObjectName(QStringLiteral("columns"));
  rows_->setObjectName(QStringLiteral("rows"));
  for (QSpinBox* count : {columns_, rows_}) {
    count->setRange(1, vantrel::kMaxColumnsOrRows);
  }
  fit_->setObjectName(QStringLiteral("fit"));
  fit_->setWordWrap(true);
  fit_->setTextFormat(Qt::PlainText);
  whole_->setObjectName(QStringLiteral("wholeList"));
  selection_->setObjectName(QStringLiteral("selectedLines"));
  selection_->setEnabled(hasSelection);
  (proposed.selectionOnly && hasSelection ? selection_ : whole_)
      ->setChecked(true);

  // The figures of a page and of a custom sheet; a fresh dialog starts
  // from a roll label and the common A4 sheet.
  vantrel::LabelLayout start = proposed.layout;
  if (!(start.pageWidthMm > 0)) {
    start = vantrel::A4Sheet(3, 10);
  }
  pageWidth_->SetValue(start.pageWidthMm);
  pageHeight_->SetValue(start.pageHeightMm);
  columns_->setValue(start.columns);
  rows_->setValue(start.rows);
  marginLeft_->SetValue(start.marginLeftMm);
  marginRight_->SetValue(start.marginRightMm);
  marginTop_->SetValue(start.marginTopMm);
  marginBottom_->SetValue(start.marginBottomMm);
  gapX_->SetValue(start.gapXMm);
  gapY_->SetValue(start.gapYMm);
  paper_->setCurrentIndex(proposed.paper >= 0 &&
                                  proposed.paper <= paper_kind::CustomSheet()
                              ? proposed.paper
                              : paper_kind::kSymbolPage);

  auto* page = new QFormLayout(pageBox_);
  page->setContentsMargins(0, 0, 0, 0);
  page->addRow(QStringLiteral("Largura da página (mm):"), pageWidth_);
  page->addRow(QStringLiteral("Altura da página (mm):"), pageHeight_);
  auto* sheet = new QFormLayout(sheetBox_);
  sheet->setContentsMargins(0, 0, 0, 0);
  const auto pair = [this](QWidget* a, QWidget* b) {
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    return row;
  };
  sheet->addRow(QStringLiteral("Colunas e linhas:"), pair(columns_, rows_));
  sheet->addRow(QStringLiteral("Margens esquerda e direita (mm):"),
                pair(marginLeft_, marginRight_));
  sheet->addRow(QStringLiteral("Margens de cima e de baixo (mm):"),
                pair(marginTop_, marginBottom_));
  sheet->addRow(QStringLiteral("Espaços entre colunas e linhas (mm):"),
                pair(gapX_, gapY_));

  auto* symbolBox = new QGroupBox(QStringLiteral("Código"), this);
  (new QVBoxLayout(symbolBox))->addWidget(form_);
  auto* paperBox = new QGroupBox(QStringLiteral("Papel"), this);
  auto* paperLayout = new QVBoxLayout(paperBox);
  paperLayout->addWidget(paper_);
  paperLayout->addWidget(pageBox_);
  paperLayout->addWidget(sheetBox_);
  paperLayout->addWidget(fit_);
  auto* linesBox = new QGroupBox(QStringLiteral("Linhas"), this);
  auto* linesLayout = new QHBoxLayout(linesBox);
  linesLayout->addWidget(whole_);
  linesLayout->addWidget(selection_);
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)
      ->setText(purpose == LabelPurpose::kExport
                    ? QStringLiteral("Exportar...")
                    : QStringLiteral("Imprimir..."));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(symbolBox);
  layout->addWidget(paperBox);
  layout->addWidget(linesBox);
  layout->addWidget(buttons);

  connect(form_, &TLabelStyleForm::Changed, this, &TLabelExportDialog::Update);
  connect(paper_, &QComboBox::currentIndexChanged, this,
          &TLabelExportDialog::Update);
  for (TDecimalField* field :
       {pageWidth_, pageHeight_, marginLeft_, marginRight_, marginTop_,
        marginBottom_, gapX_, gapY_}) {
    connect(field, &QLineEdit::textChanged, this, &TLabelExportDialog::Update);
  }
  for (QSpinBox* count : {columns_, rows_}) {
    connect(count, &QSpinBox::valueChanged, this, &TLabelExportDialog::Update);
  }
  Update();
}

QString TLabelExportDialog::FitText() const { return fit_->text(); }

std::optional<LabelJob> TLabelExportDialog::Read(QString* problem) {
  LabelJob job = job_;
  const std::optional<vantrel::LabelStyle> style = form_->Style(problem);
  if (!style) {
    return std::nullopt;
  }
  job.style = *style;
  job.paper = paper_->currentIndex();
  job.selectionOnly = selection_->isChecked();
  const bool page = job.paper == paper_kind::kPage;
  const bool custom = job.paper == paper_kind::CustomSheet();
  const struct {
    TDecimalField* field;
    double* value;
    const char* name;
    bool used;
  } fields[] = {
      {pageWidth_, &job.layout.pageWidthMm, "A largura da página",
       page || custom},
      {pageHeight_, &job.layout.pageHeightMm, "A altura da página",
       page || custom},
      {marginLeft_, &job.layout.marginLeftMm, "A margem esquerda", custom},
      {marginRight_, &job.layout.marginRightMm, "A margem direita", custom},
      {marginTop_, &job.layout.marginTopMm, "A margem de cima", custom},
      {marginBottom_, &job.layout.marginBottomMm, "A margem de baixo", custom},
      {gapX_, &job.layout.gapXMm, "O espaço entre colunas", custom},
      {gapY_, &job.layout.gapYMm, "O espaço entre linhas", custom},
  };
  for (const auto& f : fields) {
    if (!f.used) {
      continue;
    }
    const std::optional<double> value = f.field->Value();
    if (!value) {
      if (problem) {
        *problem = QStringLiteral(
                       "%1: “%2” não é um número (use vírgula ou ponto para "
                       "os decimais, como em 0,25 ou 0.25)")
                       .arg(QString::fromUtf8(f.name), f.field->text());
        f.field->setFocus();
        f.field->selectAll();
      }
      return std::nullopt;
    }
    *f.value = *value;
  }
  job.layout.columns = custom ? columns_->value() : 1;
  job.layout.rows = custom ? rows_->value() : 1;
  if (page) {
    job.layout =
        vantrel::RollLayout(job.layout.pageWidthMm, job.layout.pageHeightMm);
  }
  const std::string fit =
      vantrel::FitProblem(job.Layout(), vantrel::SymbolLayout(job.style));
  if (!fit.empty()) {
    if (problem) {
      *problem = QString::fromStdString(fit);
    }
    return std::nullopt;
  }
  return job;
}

void TLabelExportDialog::Update() {
  const int paper = paper_->currentIndex();
  pageBox_->setVisible(paper == paper_kind::kPage ||
                       paper == paper_kind::CustomSheet());
  sheetBox_->setVisible(paper == paper_kind::CustomSheet());
  // Reading must not take the focus from the field being typed in.
  QWidget* focus = focusWidget();
  QString problem;
  const std::optional<LabelJob> job = Read(&problem);
  if (focus) {
    focus->setFocus();
  }
  if (!job) {
    fit_->setText(Sentence(problem));
    return;
  }
  const vantrel::LabelLayout layout = job->Layout();
  const vantrel::SymbolLayout symbol(job->style);
  fit_->setText(
      QStringLiteral("Página de %1 x %2 mm, %3 por página; etiqueta de %4 x "
                     "%5 mm, código de %6 x %7 mm.")
          .arg(Mm(layout.pageWidthMm), Mm(layout.pageHeightMm))
          .arg(layout.LabelsPerPage())
          .arg(Mm(layout.LabelWidth()), Mm(layout.LabelHeight()),
               Mm(symbol.Width()), Mm(symbol.Height())));
}

void TLabelExportDialog::accept() {
  QString problem;
  const std::optional<LabelJob> job = Read(&problem);
  if (!job) {
    TMessageBox::Show(this, QMessageBox::Warning, Sentence(problem),
                      QMessageBox::Ok);
    return;
  }
  job_ = *job;
  QDialog::accept();
}

std::optional<LabelJob> TLabelExportDialog::Execute(QWidget* parent,
                                                    const LabelJob& proposed,
                                                    LabelPurpose purpose,
                                                    bool hasSelection) {
  std::optional<LabelJob> job;
  if (const Answer answer = TakeNextAnswer()) {
    job = answer(proposed, purpose);
    if (job && purpose == LabelPurpose::kExport && !job->fileName.isEmpty()) {
      job->fileName =
          TakeAnsweredFileName(FileRequest(proposed.fileName), job->fileName);
    }
  } else {
    TLabelExportDialog settings(proposed, purpose, hasSelection, parent);
    if (settings.exec() != QDialog::Accepted) {
      return std::nullopt;
    }
    job = settings.Job();
    if (purpose == LabelPurpose::kExport) {
      const std::optional<SaveFileChoice> file =
          AskSaveFileName(parent, FileRequest(proposed.fileName));
      if (!file) {
        return std::nullopt;
      }
      job->fileName = file->fileName;
    }
  }
  if (!job) {
    return std::nullopt;
  }
  if (purpose == LabelPurpose::kExport) {
    if (job->fileName.isEmpty()) {
      return std::nullopt;
    }
    if (QFileInfo(job->fileName)
            .suffix()
            .compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
      job->fileName += QStringLiteral(".pdf");
    }
  }
  return job;
}
