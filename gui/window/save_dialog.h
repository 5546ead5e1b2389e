// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog of "Salvar como...": default extension, file types and
// options as the product needs them, opening in the list's own folder
// (save_folders.h).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "gui/modal/test_seam.h"

class QFileDialog;
class QWidget;
struct SaveFileRequest;

class TSaveDialog : public QObject, public TestSeam<TSaveDialog> {
  Q_OBJECT
 public:
  // Gets the name the dialog would show first; returns the name the user
  // confirmed (a bare name is taken in the folder the dialog opens in), or
  // a null/empty string for "cancel".
  using Answer = std::function<QString(const QString& proposed)>;

  explicit TSaveDialog(QObject* parent = nullptr);

  QString FileName;
  QString DefaultExt = QStringLiteral("txt");
  QStringList Filter;

  // Shows the dialog modally over parent; true when a name was confirmed,
  // which is then in FileName.
  bool Execute(QWidget* parent);

  // Qt's dialog as it would be shown where Windows' own is not, for tests
  // to inspect.
  QFileDialog* CreateDialog(QWidget* parent) const;

 private:
  SaveFileRequest Request() const;
};
