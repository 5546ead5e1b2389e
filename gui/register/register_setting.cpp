// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/register/register_setting.h"

#include <QSettings>

#include "core/register/register_path.h"

QString ChosenRegister() {
  return QSettings().value(register_setting::kPath).toString();
}

void ChooseRegister(const QString& path) {
  QSettings settings;
  if (path.isEmpty()) {
    settings.remove(register_setting::kPath);
  } else {
    settings.setValue(register_setting::kPath, path);
  }
}

std::string WindowRegisterPath() {
  return vantrel::RegisterPath(ChosenRegister().toStdString());
}
