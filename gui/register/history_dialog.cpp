// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/register/history_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "core/platform/safe_file_writer.h"
#include "core/register/register_uri.h"
#include "core/register/run_text.h"
#include "gui/modal/message_box.h"
#include "gui/modal/save_file_dialog.h"
#include "gui/modal/screen_fit.h"
#include "gui/register/history_model.h"

namespace {

// Where the history's CSV is saved, remembered apart from the lists' and
// the labels' folders.
constexpr char kHistoryFolder[] = "folders/history";

}  // namespace

THistoryDialog::THistoryDialog(QWidget* parent)
    : QDialog(parent),
      register_(new QLabel(this)),
      filter_(new QComboBox(this)),
      table_(new QTableView(this)),
      model_(new RunHistoryModel(this)),
      export_(new QPushButton(QStringLiteral("Exportar CSV..."), this)),
      otherRegister_(
          new QPushButton(QStringLiteral("Outro registro..."), this)),
      serverRegister_(new QPushButton(QStringLiteral("Servidor..."), this)),
      usualRegister_(new QPushButton(QStringLiteral("Registro padrão"), this)) {
  setObjectName(QStringLiteral("historyDialog"));
  setWindowTitle(QStringLiteral("Histórico das tiragens"));
  register_->setObjectName(QStringLiteral("register"));
  register_->setWordWrap(true);
  register_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  filter_->setObjectName(QStringLiteral("seriesFilter"));
  filter_->setAccessibleName(QStringLiteral("Série"));
  auto* filterLabel = new QLabel(QStringLiteral("&Série:"), this);
  filterLabel->setBuddy(filter_);
  table_->setObjectName(QStringLiteral("runs"));
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setAlternatingRowColors(true);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->setDefaultSectionSize(
      table_->fontMetrics().height() + 6);
  export_->setObjectName(QStringLiteral("exportCsv"));
  otherRegister_->setObjectName(QStringLiteral("otherRegister"));
  serverRegister_->setObjectName(QStringLiteral("serverRegister"));
  usualRegister_->setObjectName(QStringLiteral("usualRegister"));
  otherRegister_->setToolTip(QStringLiteral(
      "Escolhe o arquivo do registro que a janela usa (numa pasta da rede, "
      "por exemplo)."));
  serverRegister_->setToolTip(QStringLiteral(
      "Usa o registro num servidor PostgreSQL, o de várias estações "
      "(postgresql://usuário@servidor/banco). A senha não vai no endereço: "
      "fica no arquivo de senhas do PostgreSQL."));
  usualRegister_->setToolTip(QStringLiteral(
      "Volta ao registro de costume: o de VANTREL_REGISTER, se houver, ou o "
      "da pasta de dados do usuário."));

  connect(filter_, &QComboBox::currentIndexChanged, this, [this](int index) {
    model_->SetSeries(index <= 0 ? QString() : filter_->itemText(index));
  });
  connect(export_, &QPushButton::clicked, this,
          [this] { RunGuarded(this, [this] { AskExportFile(); }); });
  connect(otherRegister_, &QPushButton::clicked, this,
          &THistoryDialog::AskRegisterFile);
  connect(serverRegister_, &QPushButton::clicked, this,
          &THistoryDialog::AskServerRegister);
  connect(usualRegister_, &QPushButton::clicked, this,
          [this] { UseRegister({}); });

  auto* top = new QHBoxLayout;
  top->addWidget(filterLabel);
  top->addWidget(filter_, 1);
  top->addWidget(export_);
  auto* place = new QHBoxLayout;
  place->addWidget(register_, 1);
  place->addWidget(otherRegister_);
  place->addWidget(serverRegister_);
  place->addWidget(usualRegister_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(table_, 1);
  layout->addLayout(place);
  layout->addWidget(buttons);
  SetRuns({}, {});
  resize(860, 480);
  FitToScreen(*this);
}

void THistoryDialog::SetRegister(const QString& path) {
  path_ = path;
  register_->setText(QStringLiteral("Registro: %1").arg(path));
}

void THistoryDialog::SetRuns(std::vector<vantrel::RunRecord> runs,
                             const QStringList& series) {
  const QString shown =
      filter_->currentIndex() > 0 ? filter_->currentText() : QString();
  {
    const QSignalBlocker quiet(filter_);
    filter_->clear();
    filter_->addItem(QStringLiteral("Todas as séries"));
    filter_->addItems(series);
  }
  model_->SetRuns(std::move(runs));
  ShowSeries(shown);
  table_->resizeColumnsToContents();
}

void THistoryDialog::ShowSeries(const QString& series) {
  const int index = series.isEmpty() ? 0 : filter_->findText(series);
  filter_->setCurrentIndex(std::max(index, 0));
  model_->SetSeries(index <= 0 ? QString() : series);
}

void THistoryDialog::ExportCsv(const QString& fileName) {
  const std::string text = vantrel::HistoryCsv(model_->ShownRuns());
  vantrel::SafeFileWriter file(fileName.toStdString());
  file.Write(text);
  file.Commit();
}

void THistoryDialog::UseRegister(const QString& path) {
  emit RegisterChosen(path);
}

void THistoryDialog::AskExportFile() {
  SaveFileRequest request;
  request.title = QStringLiteral("Exportar o histórico");
  request.filters = {QStringLiteral("Planilha CSV (*.csv)")};
  request.suffixes = {QStringLiteral("csv")};
  request.fileName = QStringLiteral("Histórico.csv");
  request.folderKey = kHistoryFolder;
  if (const auto choice = AskSaveFileName(this, request)) {
    ExportCsv(choice->fileName);
  }
}

void THistoryDialog::AskRegisterFile() {
  // A name that does not exist yet is a new register, made by its first
  // run.
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Escolher o registro"),
      vantrel::IsServerRegister(path_.toStdString()) ? QString() : path_,
      QStringLiteral("Registro (*.sqlite);;Todos os arquivos (*)"), nullptr,
      QFileDialog::DontConfirmOverwrite);
  if (!path.isEmpty()) {
    UseRegister(path);
  }
}

void THistoryDialog::AskServerRegister() {
  bool ok = false;
  const QString uri =
      QInputDialog::getText(
          this, QStringLiteral("Registro num servidor"),
          QStringLiteral(
              "Endereço do registro no servidor PostgreSQL, por exemplo\n"
              "postgresql://vantrel@servidor/vantrel\n\n"
              "Não escreva a senha aqui: ela fica no arquivo de senhas do "
              "PostgreSQL\n(~/.pgpass no Linux, "
              "%APPDATA%\\postgresql\\pgpass.conf no Windows, ou o "
              "indicado por PGPASSFILE)."),
          QLineEdit::Normal,
          vantrel::IsServerRegister(path_.toStdString())
              ? path_
              : QStringLiteral("postgresql://"),
          &ok)
          .trimmed();
  if (!ok || uri.isEmpty()) {
    return;
  }
  if (!vantrel::IsServerRegister(uri.toStdString())) {
    ShowErrorReport(this,
                    QStringLiteral("\"%1\" não é o endereço de um servidor: "
                                   "o endereço começa com postgresql://")
                        .arg(uri));
    return;
  }
  UseRegister(uri);
}

void THistoryDialog::Run() {
  if (const Answer answer = TakeNextAnswer()) {
    answer(*this);
    return;
  }
  exec();
}
