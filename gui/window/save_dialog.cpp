// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/save_dialog.h"

#include <QFileDialog>
#include <QLineEdit>

#include <memory>

#include "gui/modal/message_box.h"

namespace {

// Qt's own dialog reads a name with double quotes as a list of quoted names
// and would save `Pedido "urgente" 12` as urgente.txt. No name on the
// desktop this tool is made for may hold a double quote, so such a name is
// refused while the dialog is still open to correct it.
class NameCheckingFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name && name->text().contains(QLatin1Char('"'))) {
      TMessageBox::Show(
          this, QMessageBox::Warning,
          QStringLiteral("O nome \"%1\" não serve: um nome de arquivo não "
                         "pode conter aspas (\").")
              .arg(name->text()),
          QMessageBox::Ok);
      return;
    }
    QFileDialog::accept();
  }
};

}  // namespace

TSaveDialog::TSaveDialog(QObject* parent) : QObject(parent) {}

QFileDialog* TSaveDialog::CreateDialog(QWidget* parent) const {
  auto* dialog = new NameCheckingFileDialog(parent);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(DefaultExt);
  // Entries carry their pattern twice: Qt hides the last bracket, so the
  // user reads the entry as written ("Arquivo txt (*.txt)", "Todos os
  // Arquivos").
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  dialog->setNameFilters(Filter);
  if (!Filter.isEmpty()) {
    dialog->selectNameFilter(Filter.first());
  }
  dialog->setSizeGripEnabled(true);
  dialog->selectFile(FileName);
  return dialog;
}

bool TSaveDialog::Execute(QWidget* parent) {
  if (const Answer answer = TakeNextAnswer()) {
    const QString chosen = answer(FileName);
    if (chosen.isEmpty()) {
      return false;
    }
    FileName = chosen;
    return true;
  }
  const std::unique_ptr<QFileDialog> dialog(CreateDialog(parent));
  if (dialog->exec() != QDialog::Accepted ||
      dialog->selectedFiles().size() != 1) {
    return false;
  }
  FileName = dialog->selectedFiles().first();
  return true;
}
