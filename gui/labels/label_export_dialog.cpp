// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/labels/label_export_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "core/labels/label_settings.h"
#include "core/labels/label_symbol.h"
#include "core/labels/number_text.h"
#include "core/output/pdf_volumes.h"
#include "gui/barcode/decimal_field.h"
#include "gui/barcode/label_style_form.h"
#include "gui/labels/label_job.h"
#include "gui/labels/label_preview.h"
#include "gui/labels/paper_search_model.h"
#include "gui/modal/message_box.h"
#include "gui/modal/save_file_dialog.h"
#include "gui/modal/save_folders.h"
#include "gui/modal/screen_fit.h"
#include "gui/modal/settings_columns.h"
#include "gui/modal/wheel_guard.h"

namespace {

QString Mm(double mm) { return QString::fromStdString(vantrel::MmText(mm)); }

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The PDF's name, asked in the labels' own folder.
SaveFileRequest PdfFileRequest(const QString& proposed) {
  SaveFileRequest request;
  request.title = QStringLiteral("Exportar lista em etiquetas");
  request.filters = {QStringLiteral("Documento PDF (*.pdf)")};
  request.suffixes = {QStringLiteral("pdf")};
  request.fileName = proposed;
  request.folderKey = save_folders::kLabels;
  return request;
}

}  // namespace

TLabelExportDialog::TLabelExportDialog(const LabelProposal& proposed,
                                       LabelPurpose purpose, LabelLines lines,
                                       QWidget* parent)
    : QDialog(parent),
      form_(new TLabelStyleForm(proposed.style, this)),
      paper_(new QComboBox(this)),
      found_(new TPaperSearchModel(paper_)),
      pageBox_(new QWidget(this)),
      pageWidth_(new TDecimalField(pageBox_, "pageWidth")),
      pageHeight_(new TDecimalField(pageBox_, "pageHeight")),
      sheetBox_(new QWidget(this)),
      columns_(new QSpinBox(sheetBox_)),
      rows_(new QSpinBox(sheetBox_)),
      marginLeft_(new TDecimalField(sheetBox_, "marginLeft")),
      marginRight_(new TDecimalField(sheetBox_, "marginRight")),
      marginTop_(new TDecimalField(sheetBox_, "marginTop")),
      marginBottom_(new TDecimalField(sheetBox_, "marginBottom")),
      gapX_(new TDecimalField(sheetBox_, "gapX")),
      gapY_(new TDecimalField(sheetBox_, "gapY")),
      whole_(new QRadioButton(QStringLiteral("Toda a lista"), this)),
      selection_(
          new QRadioButton(QStringLiteral("Só as linhas selecionadas"), this)),
      copies_(new QSpinBox(this)),
      skip_(new QSpinBox(this)),
      order_(new QComboBox(this)),
      stackSheets_(new QSpinBox(this)),
      cropMarks_(new QCheckBox(QStringLiteral("Marcas de cor&te"), this)),
      fit_(new QLabel(this)),
      useModule_(new QPushButton(this)),
      count_(new QLabel(this)),
      lines_(lines),
      proposed_(proposed),
      purpose_(purpose) {
  setWindowTitle(purpose == LabelPurpose::kExport
                     ? QStringLiteral("Exportar lista em etiquetas (PDF)")
                     : QStringLiteral("Imprimir etiquetas da lista"));
  SetUpPaperSearch();
  SetUpFields(proposed, lines);
  ShowFigures(proposed);
  LayOut(purpose);
  Connect();
  Update();
}

TLabelExportDialog::~TLabelExportDialog() {
  // The fields outlive this part of the dialog (QWidget deletes its
  // children later), and the one with the focus loses it on the way (the
  // paper search, a number field that says it was left): their signals
  // must no longer reach a dialog that is half gone.
  paper_->lineEdit()->removeEventFilter(this);
  for (QObject* child : findChildren<QObject*>()) {
    disconnect(child, nullptr, this, nullptr);
  }
}

void TLabelExportDialog::SetUpPaperSearch() {
  paper_->setObjectName(QStringLiteral("paper"));
  for (const vantrel::PaperEntry& entry : vantrel::PaperEntries()) {
    paper_->addItem(Utf8(entry.name), Utf8(entry.key));
  }
  // A thousand sheets are found by typing words of their line, in any order
  // and case: the code, the brand, the paper, the size.
  paper_->setEditable(true);
  paper_->setInsertPolicy(QComboBox::NoInsert);
  paper_->setMaxVisibleItems(15);
  paper_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  paper_->setMinimumContentsLength(40);
  paper_->lineEdit()->setPlaceholderText(
      QStringLiteral("Digite para procurar: L7160, Zweckform, 70 x 37"));
  paper_->setAccessibleName(QStringLiteral("Papel"));
  paper_->lineEdit()->setAccessibleName(QStringLiteral("Procurar papel"));
  paper_->lineEdit()->setAccessibleDescription(
      paper_->lineEdit()->placeholderText());
  found_->setSourceModel(paper_->model());
  auto* completer = new QCompleter(found_, paper_);
  completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  completer->setMaxVisibleItems(15);
  paper_->setCompleter(completer);
  connect(paper_->lineEdit(), &QLineEdit::textEdited, completer,
          [this, completer](const QString& text) {
            found_->SetWords(text);
            completer->complete();
          });
  // Text typed that the search shows one paper for takes that paper when
  // the field is left or Enter is pressed; text that names none gives way
  // to the paper chosen, so what the field shows is always what the labels
  // go on.
  connect(paper_->lineEdit(), &QLineEdit::editingFinished, this,
          &TLabelExportDialog::TakeTypedPaper);
  // Enter in the search takes the paper found and stays in the dialog: the
  // sheet changes what the labels look like, so they are not made before
  // the user sees it.
  paper_->lineEdit()->installEventFilter(this);
}

void TLabelExportDialog::SetUpFields(const LabelProposal& proposed,
                                     const LabelLines& lines) {
  columns_->setObjectName(QStringLiteral("columns"));
  rows_->setObjectName(QStringLiteral("rows"));
  for (QSpinBox* count : {columns_, rows_}) {
    count->setRange(1, vantrel::kMaxColumnsOrRows);
  }
  fit_->setObjectName(QStringLiteral("fit"));
  fit_->setWordWrap(true);
  fit_->setTextFormat(Qt::PlainText);
  useModule_->setObjectName(QStringLiteral("useModule"));
  useModule_->setAutoDefault(false);
  useModule_->hide();
  whole_->setObjectName(QStringLiteral("wholeList"));
  selection_->setObjectName(QStringLiteral("selectedLines"));
  count_->setObjectName(QStringLiteral("count"));
  copies_->setObjectName(QStringLiteral("copies"));
  copies_->setRange(1, vantrel::kMaxCopies);
  copies_->setValue(proposed.placement.copies);
  copies_->setToolTip(
      QStringLiteral("Etiquetas de cada número, uma depois da outra"));
  // Any number of places a sheet can have; the sheet's own count is told
  // as a refusal, so that typing "25" is never cut to "2".
  skip_->setObjectName(QStringLiteral("skip"));
  skip_->setRange(0,
                  vantrel::kMaxColumnsOrRows * vantrel::kMaxColumnsOrRows - 1);
  skip_->setValue(proposed.placement.skip);
  skip_->setToolTip(
      QStringLiteral("Etiquetas já usadas no começo da primeira folha, que "
                     "ficam vazias"));
  order_->setObjectName(QStringLiteral("order"));
  order_->addItem(QStringLiteral("Linha por linha"),
                  static_cast<int>(vantrel::FillOrder::kRows));
  order_->addItem(QStringLiteral("Coluna por coluna"),
                  static_cast<int>(vantrel::FillOrder::kColumns));
  order_->addItem(QStringLiteral("Pilhas (cortar e empilhar)"),
                  static_cast<int>(vantrel::FillOrder::kStack));
  // As wide as "Coluna por coluna" (fourteen average letters): the dialog
  // fits a 640-pixel screen, and the open list shows the piles' long name
  // whole.
  order_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  order_->setMinimumContentsLength(14);
  order_->view()->setMinimumWidth(order_->view()->sizeHintForColumn(0));
  order_->setCurrentIndex(std::max(
      0, order_->findData(static_cast<int>(proposed.placement.order))));
  stackSheets_->setObjectName(QStringLiteral("stackSheets"));
  stackSheets_->setRange(0, vantrel::kMaxStackSheets);
  stackSheets_->setSpecialValueText(QStringLiteral("Todas"));
  stackSheets_->setValue(proposed.placement.stackSheets);
  stackSheets_->setToolTip(
      QStringLiteral("Em pilhas: cada bloco de tantas folhas é empilhado e "
                     "cortado sozinho, e cada pilha dele é um talão"));
  cropMarks_->setObjectName(QStringLiteral("cropMarks"));
  cropMarks_->setToolTip(
      QStringLiteral("Marcas em cada borda das etiquetas, nas margens da "
                     "folha, para a guilhotina"));
  const bool hasSelection = lines.selected > 0 || !lines.selectedText.empty();
  selection_->setEnabled(hasSelection);
  // A selection made before asking for labels is what they are for.
  (hasSelection ? selection_ : whole_)->setChecked(true);
}

void TLabelExportDialog::ShowFigures(const LabelProposal& proposed) {
  // The figures of a page and of a custom sheet; a fresh dialog starts
  // from a roll label and the common A4 sheet.
  vantrel::LabelLayout start = proposed.paper.figures;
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
  paper_->setCurrentIndex(
      std::max(0, paper_->findData(Utf8(vantrel::PaperKey(proposed.paper)))));
}

void TLabelExportDialog::LayOut(LabelPurpose purpose) {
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
  // A row's label names its two fields together: each is told apart for a
  // screen reader.
  const std::pair<QWidget*, const char*> halves[] = {
      {columns_, "Colunas"},
      {rows_, "Linhas"},
      {marginLeft_, "Margem esquerda (mm)"},
      {marginRight_, "Margem direita (mm)"},
      {marginTop_, "Margem de cima (mm)"},
      {marginBottom_, "Margem de baixo (mm)"},
      {gapX_, "Espaço entre colunas (mm)"},
      {gapY_, "Espaço entre linhas (mm)"},
  };
  for (const auto& [field, name] : halves) {
    field->setAccessibleName(QString::fromUtf8(name));
  }

  auto* symbolBox = new QGroupBox(QStringLiteral("Código"), this);
  (new QVBoxLayout(symbolBox))->addWidget(form_);
  auto* paperBox = new QGroupBox(QStringLiteral("Papel"), this);
  auto* paperLayout = new QVBoxLayout(paperBox);
  paperLayout->addWidget(paper_);
  paperLayout->addWidget(pageBox_);
  paperLayout->addWidget(sheetBox_);
  paperLayout->addWidget(fit_);
  paperLayout->addWidget(useModule_, 0, Qt::AlignLeft);
  auto* linesBox = new QGroupBox(QStringLiteral("Linhas"), this);
  auto* linesLayout = new QVBoxLayout(linesBox);
  auto* which = new QHBoxLayout;
  which->addWidget(whole_);
  which->addWidget(selection_);
  which->addWidget(count_, 1, Qt::AlignRight);
  linesLayout->addLayout(which);
  auto* placement = new QHBoxLayout;
  const auto labelled = [&](const QString& text, QWidget* field) {
    auto* label = new QLabel(text, linesBox);
    label->setBuddy(field);
    placement->addWidget(label);
    placement->addWidget(field);
  };
  labelled(QStringLiteral("&Cópias de cada:"), copies_);
  labelled(QStringLiteral("&Pular as primeiras:"), skip_);
  labelled(QStringLiteral("&Ordem:"), order_);
  placement->addStretch(1);
  linesLayout->addLayout(placement);
  // Work a guillotine finishes.
  auto* guillotine = new QHBoxLayout;
  auto* perBlock = new QLabel(QStringLiteral("&Folhas por bloco:"), linesBox);
  perBlock->setBuddy(stackSheets_);
  guillotine->addWidget(perBlock);
  guillotine->addWidget(stackSheets_);
  guillotine->addWidget(cropMarks_);
  guillotine->addStretch(1);
  linesLayout->addLayout(guillotine);
  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)
      ->setText(purpose == LabelPurpose::kExport
                    ? QStringLiteral("Exportar...")
                    : QStringLiteral("Imprimir..."));
  QPushButton* preview = buttons->addButton(QStringLiteral("&Visualizar..."),
                                            QDialogButtonBox::ActionRole);
  preview->setObjectName(QStringLiteral("preview"));
  connect(preview, &QPushButton::clicked, this, &TLabelExportDialog::Preview);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The symbol on the left, the paper and the job on the right where the
  // screen is wide enough; the buttons stay in sight below either way.
  auto* paperAndLines = new QWidget(this);
  auto* paperAndLinesLayout = new QVBoxLayout(paperAndLines);
  paperAndLinesLayout->setContentsMargins(0, 0, 0, 0);
  paperAndLinesLayout->addWidget(paperBox);
  paperAndLinesLayout->addWidget(linesBox);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new TSettingsColumns({symbolBox, paperAndLines}, this), 1);
  layout->addWidget(buttons);
  FitToScreen(*this);
  GuardWheel(*this);
}

void TLabelExportDialog::Connect() {
  connect(useModule_, &QPushButton::clicked, this, [this] {
    auto* module = form_->findChild<TDecimalField*>(QStringLiteral("module"));
    module->SetValue(offeredModule_);
    module->setFocus();
  });
  connect(form_, &TLabelStyleForm::Changed, this, &TLabelExportDialog::Update);
  connect(paper_, &QComboBox::currentIndexChanged, this,
          &TLabelExportDialog::Update);
  for (TDecimalField* field :
       {pageWidth_, pageHeight_, marginLeft_, marginRight_, marginTop_,
        marginBottom_, gapX_, gapY_}) {
    connect(field, &QLineEdit::textChanged, this, &TLabelExportDialog::Update);
  }
  for (TDecimalField* field : findChildren<TDecimalField*>()) {
    connect(field, &TDecimalField::Left, this, &TLabelExportDialog::Update);
  }
  connect(selection_, &QRadioButton::toggled, this,
          &TLabelExportDialog::Update);
  for (QSpinBox* count : {columns_, rows_, copies_, skip_}) {
    connect(count, &QSpinBox::valueChanged, this, &TLabelExportDialog::Update);
  }
  connect(order_, &QComboBox::currentIndexChanged, this,
          &TLabelExportDialog::Update);
  connect(stackSheets_, &QSpinBox::valueChanged, this,
          &TLabelExportDialog::Update);
  connect(cropMarks_, &QCheckBox::toggled, this, &TLabelExportDialog::Update);
}

bool TLabelExportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == paper_->lineEdit() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      TakeTypedPaper();
      paper_->lineEdit()->selectAll();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TLabelExportDialog::TakeTypedPaper() {
  const QString typed = paper_->lineEdit()->text();
  if (typed == paper_->itemText(paper_->currentIndex())) {
    return;
  }
  found_->SetWords(typed);
  if (found_->rowCount() == 1) {
    paper_->setCurrentIndex(found_->mapToSource(found_->index(0, 0)).row());
  }
  paper_->lineEdit()->setText(paper_->itemText(paper_->currentIndex()));
}

QString TLabelExportDialog::FitText() const { return fit_->text(); }

QString TLabelExportDialog::CountText() const { return count_->text(); }

vantrel::PaperChoice TLabelExportDialog::ChosenPaper(
    const vantrel::LabelLayout& figures) const {
  // Every item carries its key, so the list's order is the table's alone.
  const std::string key = paper_->currentData().toString().toStdString();
  vantrel::PaperChoice fallback;
  fallback.figures = figures;
  return vantrel::PaperFromKey(key, figures).value_or(fallback);
}

vantrel::PlacementOptions TLabelExportDialog::ChosenPlacement() const {
  vantrel::PlacementOptions placement;
  placement.copies = copies_->value();
  placement.skip = skip_->value();
  placement.order =
      static_cast<vantrel::FillOrder>(order_->currentData().toInt());
  if (placement.order == vantrel::FillOrder::kStack) {
    placement.stackSheets = stackSheets_->value();
  }
  return placement;
}

vantrel::SheetMarks TLabelExportDialog::ChosenMarks() const {
  vantrel::SheetMarks marks;
  marks.cropMarks = cropMarks_->isChecked();
  marks.slug = ChosenPlacement().order == vantrel::FillOrder::kStack;
  return marks;
}

std::optional<LabelJob> TLabelExportDialog::Read(
    QString* problem, QWidget** field, std::optional<double>* offer) const {
  const std::optional<vantrel::LabelStyle> style = form_->Read(problem, field);
  if (!style) {
    return std::nullopt;
  }
  vantrel::PaperChoice paper = ChosenPaper(proposed_.paper.figures);
  const bool page = paper.kind == vantrel::PaperKind::kRollPage;
  const bool custom = paper.kind == vantrel::PaperKind::kCustomSheet;
  vantrel::LabelLayout& figures = paper.figures;
  const struct {
    TDecimalField* field;
    double* value;
    const char* name;
    bool used;
  } fields[] = {
      {pageWidth_, &figures.pageWidthMm, "A largura da página", page || custom},
      {pageHeight_, &figures.pageHeightMm, "A altura da página",
       page || custom},
      {marginLeft_, &figures.marginLeftMm, "A margem esquerda", custom},
      {marginRight_, &figures.marginRightMm, "A margem direita", custom},
      {marginTop_, &figures.marginTopMm, "A margem de cima", custom},
      {marginBottom_, &figures.marginBottomMm, "A margem de baixo", custom},
      {gapX_, &figures.gapXMm, "O espaço entre colunas", custom},
      {gapY_, &figures.gapYMm, "O espaço entre linhas", custom},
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
      }
      if (field) {
        *field = f.field;
      }
      return std::nullopt;
    }
    *f.value = *value;
  }
  figures.columns = custom ? columns_->value() : 1;
  figures.rows = custom ? rows_->value() : 1;
  if (page) {
    figures = vantrel::RollLayout(figures.pageWidthMm, figures.pageHeightMm);
  }
  std::string wrong;
  const vantrel::PlacementOptions placement = ChosenPlacement();
  std::optional<vantrel::LabelSettings> settings = vantrel::LabelSettings::Make(
      *style, paper, placement, ChosenMarks(), wrong);
  if (!settings) {
    if (problem) {
      *problem = QString::fromStdString(wrong);
    }
    // The placement and the marks are checked last: a refusal that is the
    // placement's is the skip's (the other fields cannot leave their
    // ranges), one of the marks' is the sheet's margins, and no module
    // mends either.
    const vantrel::LabelLayout layout =
        paper.Layout(vantrel::SymbolLayout(*style));
    const bool placementProblem =
        wrong == vantrel::PlacementProblem(placement, layout);
    const bool marksProblem = wrong == vantrel::CropMarksProblem(layout);
    if (field && placementProblem) {
      *field = skip_;
    }
    if (field && marksProblem) {
      *field = cropMarks_;
    }
    if (offer && !placementProblem && !marksProblem) {
      *offer = vantrel::LargestFittingModule(*style, paper);
    }
    return std::nullopt;
  }
  return LabelJob{std::move(*settings), selection_->isChecked(),
                  proposed_.fileName};
}

void TLabelExportDialog::Update() {
  const vantrel::PaperKind paper = ChosenPaper({}).kind;
  pageBox_->setVisible(paper == vantrel::PaperKind::kRollPage ||
                       paper == vantrel::PaperKind::kCustomSheet);
  sheetBox_->setVisible(paper == vantrel::PaperKind::kCustomSheet);
  UpdateCount();
  QString problem;
  std::optional<double> offer;
  const std::optional<LabelJob> job = Read(&problem, nullptr, &offer);
  // A value on its way ("0" before "0,33") is judged when its field is
  // left.
  const bool typing = !job && TypingUnder(*this);
  useModule_->setVisible(offer && !typing);
  if (offer) {
    offeredModule_ = *offer;
    useModule_->setText(
        QStringLiteral("Usar o módulo de %1 mm").arg(Mm(*offer)));
  }
  if (!job) {
    fit_->setText(typing ? QString() : Sentence(problem));
    return;
  }
  const vantrel::LabelLayout& layout = job->settings.Layout();
  const vantrel::SymbolLayout& symbol = job->settings.Symbol();
  fit_->setText(
      QStringLiteral("Página de %1 x %2 mm, %3 por página; etiqueta de %4 x "
                     "%5 mm, código de %6 x %7 mm%8.")
          .arg(Mm(layout.pageWidthMm), Mm(layout.pageHeightMm))
          .arg(layout.LabelsPerPage())
          .arg(
              Mm(layout.LabelWidth()), Mm(layout.LabelHeight()),
              Mm(symbol.Width()), Mm(symbol.Height()),
              job->settings.Turned() ? QStringLiteral(", girado") : QString()));
}

void TLabelExportDialog::UpdateCount() {
  // The labels per page come from the paper alone, so the count holds
  // while a size is half typed.
  vantrel::PaperChoice paper = ChosenPaper(proposed_.paper.figures);
  paper.figures.columns = columns_->value();
  paper.figures.rows = rows_->value();
  const std::uint64_t lines =
      selection_->isChecked() ? lines_.selected : lines_.whole;
  const vantrel::LabelLayout layout =
      paper.Layout(vantrel::SymbolLayout(proposed_.style));
  const vantrel::LabelPlacement placement(layout, ChosenPlacement());
  const std::uint64_t labels = placement.Labels(lines);
  const std::uint64_t pages = placement.Pages(lines);
  // On one label a page there is nothing to skip and no order; a skip
  // left from a sheet stays open to be put right.
  const bool sheet = layout.LabelsPerPage() > 1;
  skip_->setEnabled(sheet || skip_->value() != 0);
  order_->setEnabled(sheet);
  stackSheets_->setEnabled(sheet && ChosenPlacement().order ==
                                        vantrel::FillOrder::kStack);
  QString count =
      LabelsText(labels) + QStringLiteral(" em ") + PagesText(pages);
  // An export too large for one file that every reader opens quickly is
  // written in volumes: the count says how many files before they are made.
  if (purpose_ == LabelPurpose::kExport) {
    const std::uint64_t volumes =
        vantrel::VolumeCount(pages, vantrel::PdfLabelWriter::MostPagesPerFile(
                                        layout, placement, ChosenMarks()));
    if (volumes > 1) {
      count += QStringLiteral(", em %1 arquivos").arg(volumes);
    }
  }
  count_->setText(count);
}

std::optional<LabelJob> TLabelExportDialog::ReadOrRefuse() {
  QString problem;
  QWidget* field = nullptr;
  std::optional<LabelJob> job = Read(&problem, &field);
  if (!job) {
    if (field) {
      field->setFocus();
      if (auto* line = qobject_cast<TDecimalField*>(field)) {
        line->selectAll();
      } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        spin->selectAll();
      }
    }
    TMessageBox::Show(this, QMessageBox::Warning, Sentence(problem),
                      QMessageBox::Ok);
  }
  return job;
}

void TLabelExportDialog::accept() {
  std::optional<LabelJob> job = ReadOrRefuse();
  if (!job) {
    return;
  }
  job_ = std::move(job);
  QDialog::accept();
}

void TLabelExportDialog::Preview() {
  const std::optional<LabelJob> job = ReadOrRefuse();
  if (!job) {
    return;
  }
  TLabelPreview preview(
      job->selectionOnly ? lines_.selectedText : lines_.wholeText,
      job->settings, this);
  preview.exec();
}

std::optional<LabelJob> TLabelExportDialog::Execute(
    QWidget* parent, const LabelProposal& proposed, LabelPurpose purpose,
    LabelLines lines) {
  std::optional<LabelJob> job;
  if (const Answer answer = TakeNextAnswer()) {
    job = answer(proposed, purpose);
    if (job && purpose == LabelPurpose::kExport && !job->fileName.isEmpty()) {
      job->fileName = TakeAnsweredFileName(PdfFileRequest(proposed.fileName),
                                           job->fileName);
    }
  } else {
    TLabelExportDialog settings(proposed, purpose, lines, parent);
    if (settings.exec() != QDialog::Accepted) {
      return std::nullopt;
    }
    job = settings.Job();
    if (purpose == LabelPurpose::kExport) {
      const std::optional<SaveFileChoice> file =
          AskSaveFileName(parent, PdfFileRequest(proposed.fileName));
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
