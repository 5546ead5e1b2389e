// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program asks where to save a file: the list, the labels
// and the barcode all come through here, so that each opens in its own
// remembered folder and refuses a name with double quotes in Qt's dialog
// and in Windows' own alike.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QWidget;

struct SaveFileRequest {
  QString title;  // empty: the platform's own ("Salvar como")
  // "Shown text (patterns)" entries; the first is chosen at the start.
  QStringList filters;
  // The suffix added to a name typed without one, for each entry of
  // filters (the same for all when it has one element).
  QStringList suffixes;
  QString fileName;  // proposed; a bare name opens in the start folder
  const char* folderKey = nullptr;  // save_folders.h
  // Qt hides each entry's last bracket, so an entry whose pattern is
  // written twice reads as written.
  bool hideFilterDetails = false;
};

struct SaveFileChoice {
  QString fileName;  // absolute
  int filterIndex = 0;
};

// The message of the refusal of a name holding double quotes, or an empty
// string when the name is fine. Qt's dialog reads such a name as a list of
// quoted names, Windows' as a list of files, and both would save
// `Pedido "urgente" 12` as urgente.txt.
QString QuotedNameRefusal(const QString& typed);

// Qt's own dialog for request, opening in folder: for the tests to inspect,
// and the one shown where Windows' own is not.
QFileDialog* CreateSaveFileDialog(QWidget* parent,
                                  const SaveFileRequest& request,
                                  const QString& folder);

// Asks modally over parent; nothing when the user cancelled. The folder of
// the name chosen is remembered under request.folderKey.
std::optional<SaveFileChoice> AskSaveFileName(QWidget* parent,
                                              const SaveFileRequest& request);

// What a test's stand-in answer gave (a name, maybe typed alone), as a
// real dialog would have returned it: made absolute in the start folder and
// remembered.
QString TakeAnsweredFileName(const SaveFileRequest& request,
                             const QString& answered);
