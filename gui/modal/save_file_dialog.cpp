// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/modal/save_file_dialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>

#include <algorithm>

#include <memory>

#include "gui/modal/file_dialog_locale.h"
#include "gui/modal/message_box.h"
#include "gui/modal/save_folders.h"
#ifdef Q_OS_WIN
#include "gui/modal/windows_save_dialog.h"
#endif

namespace {

// Qt's own dialog, refusing a quoted name while it is still open to
// correct it.
class NameCheckingFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString refusal = name ? QuotedNameRefusal(name->text()) : QString();
    if (!refusal.isEmpty()) {
      TMessageBox::Show(this, QMessageBox::Warning, refusal, QMessageBox::Ok);
      return;
    }
    QFileDialog::accept();
  }
};

QString SuffixFor(const SaveFileRequest& request, qsizetype filter) {
  return request.suffixes.value(filter, request.suffixes.value(0));
}

}  // namespace

QString QuotedNameRefusal(const QString& typed) {
  if (!typed.contains(QLatin1Char('"'))) {
    return {};
  }
  return QStringLiteral(
             "O nome \"%1\" não serve: um nome de arquivo não pode conter "
             "aspas (\").")
      .arg(typed);
}

QFileDialog* CreateSaveFileDialog(QWidget* parent,
                                  const SaveFileRequest& request,
                                  const QString& folder) {
  auto* dialog = new NameCheckingFileDialog(parent, request.title);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(SuffixFor(request, 0));
  dialog->setOption(QFileDialog::HideNameFilterDetails,
                    request.hideFilterDetails);
  dialog->setNameFilters(request.filters);
  if (!request.filters.isEmpty()) {
    dialog->selectNameFilter(request.filters.first());
  }
  if (request.suffixes.size() > 1) {
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog, request](const QString& filter) {
                       dialog->setDefaultSuffix(
                           SuffixFor(request, request.filters.indexOf(filter)));
                     });
  }
  dialog->setSizeGripEnabled(true);
  UseProgramLocale(*dialog);
  dialog->setDirectory(folder);
  // A proposed name with a folder of its own opens there; a bare one in
  // folder.
  dialog->selectFile(InFolder(folder, request.fileName));
  return dialog;
}

std::optional<SaveFileChoice> AskSaveFileName(QWidget* parent,
                                              const SaveFileRequest& request) {
  const QString folder = StartFolder(request.folderKey);
  std::optional<SaveFileChoice> choice;
#ifdef Q_OS_WIN
  // Windows' own dialog, as on the desktop the program is made for; Qt's
  // stands in where there is none (the headless tests).
  const bool native =
      QGuiApplication::platformName() == QLatin1String("windows") &&
      AskWithWindowsDialog(parent, request, folder, &choice);
#else
  const bool native = false;
#endif
  if (!native) {
    const std::unique_ptr<QFileDialog> dialog(
        CreateSaveFileDialog(parent, request, folder));
    if (dialog->exec() == QDialog::Accepted &&
        dialog->selectedFiles().size() == 1) {
      const auto filter = request.filters.indexOf(dialog->selectedNameFilter());
      choice = SaveFileChoice{dialog->selectedFiles().first(),
                              static_cast<int>(std::max<qsizetype>(0, filter))};
    }
  }
  if (!choice || choice->fileName.isEmpty()) {
    return std::nullopt;
  }
  choice->fileName = InFolder(folder, choice->fileName);
  RememberFolder(request.folderKey, choice->fileName);
  return choice;
}

QString TakeAnsweredFileName(const SaveFileRequest& request,
                             const QString& answered) {
  const QString fileName = InFolder(StartFolder(request.folderKey), answered);
  RememberFolder(request.folderKey, fileName);
  return fileName;
}
