// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/app/settings_location.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

bool KeepSettingsBesidePortableProgram(const QString& programFolder) {
  const QDir folder(programFolder);
  if (!QFileInfo(folder.filePath(QLatin1String(kPortableMarker))).isFile()) {
    return false;
  }
  QSettings::setDefaultFormat(QSettings::IniFormat);
  // Both scopes: QSettings also reads the machine-wide file as a fallback,
  // which must not be the one in ProgramData.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     folder.absolutePath());
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                     folder.absolutePath());
  return true;
}
