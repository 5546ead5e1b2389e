// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/modal/save_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

bool IsFolder(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

QString StartFolder(const char* key) {
  const QString remembered = QSettings().value(key).toString();
  if (IsFolder(remembered) && QDir::isAbsolutePath(remembered)) {
    return QDir::cleanPath(remembered);
  }
  const QString documents =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (IsFolder(documents)) {
    return QDir::cleanPath(documents);
  }
  return QDir::homePath();
}

void RememberFolder(const char* key, const QString& fileName) {
  if (fileName.isEmpty() || !QDir::isAbsolutePath(fileName)) {
    return;
  }
  QSettings().setValue(key, QFileInfo(fileName).absolutePath());
}

QString InFolder(const QString& folder, const QString& fileName) {
  if (fileName.isEmpty() || QDir::isAbsolutePath(fileName)) {
    return fileName;
  }
  return QDir(folder).absoluteFilePath(fileName);
}
