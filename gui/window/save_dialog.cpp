// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/save_dialog.h"

#include <QFileDialog>

#include <optional>

#include "gui/modal/save_file_dialog.h"
#include "gui/modal/save_folders.h"

TSaveDialog::TSaveDialog(QObject* parent) : QObject(parent) {}

SaveFileRequest TSaveDialog::Request() const {
  SaveFileRequest request;
  request.filters = Filter;
  request.suffixes = {DefaultExt};
  request.fileName = FileName;
  request.folderKey = save_folders::kList;
  // Entries carry their pattern twice: Qt hides the last bracket, so the
  // user reads the entry as written ("Arquivo txt (*.txt)", "Todos os
  // Arquivos").
  request.hideFilterDetails = true;
  return request;
}

QFileDialog* TSaveDialog::CreateDialog(QWidget* parent) const {
  return CreateSaveFileDialog(parent, Request(),
                              StartFolder(save_folders::kList));
}

bool TSaveDialog::Execute(QWidget* parent) {
  if (const Answer answer = TakeNextAnswer()) {
    const QString chosen = answer(FileName);
    if (chosen.isEmpty()) {
      return false;
    }
    FileName = TakeAnsweredFileName(Request(), chosen);
    return true;
  }
  const std::optional<SaveFileChoice> choice =
      AskSaveFileName(parent, Request());
  if (!choice) {
    return false;
  }
  FileName = choice->fileName;
  return true;
}
