// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog of "Salvar como...": default extension, file types and
// options as the product needs them.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "gui/modal/test_seam.h"

class QFileDialog;
class QWidget;

class TSaveDialog : public QObject, public TestSeam<TSaveDialog> {
  Q_OBJECT
 public:
  // Gets the name the dialog would show first; returns the name the user
  // confirmed, or a null/empty string for "cancel".
  using Answer = std::function<QString(const QString& proposed)>;

  explicit TSaveDialog(QObject* parent = nullptr);

  QString FileName;
  QString DefaultExt = QStringLiteral("txt");
  QStringList Filter;

  // Shows the dialog modally over parent; true when a name was confirmed,
  // which is then in FileName.
  bool Execute(QWidget* parent);

  // The dialog as it would be shown, for Execute and for tests to inspect.
  QFileDialog* CreateDialog(QWidget* parent) const;
};
