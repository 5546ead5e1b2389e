// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/register/register_setting.h"

#include <QSettings>

#include "core/register/register_error.h"
#include "core/register/register_path.h"
#include "core/register/register_uri.h"

QString ChosenRegister() {
  return QSettings().value(register_setting::kPath).toString();
}

void ChooseRegister(const QString& where) {
  // The settings are a plain file (or the Windows registry) anyone at the
  // desk may read; the password file is the user's alone.
  if (const std::string text = where.toStdString();
      vantrel::CarriesPassword(text)) {
    throw vantrel::RegisterError(
        "o endereço \"" + vantrel::ShownRegisterName(text) +
        "\" traz uma senha, e a senha não fica nas configurações do "
        "programa: escreva o endereço sem ela e ponha a senha no arquivo de "
        "senhas do PostgreSQL (~/.pgpass no Linux, "
        "%APPDATA%\\postgresql\\pgpass.conf no Windows, ou o arquivo "
        "indicado por PGPASSFILE); o registro não foi trocado");
  }
  QSettings settings;
  if (where.isEmpty()) {
    settings.remove(register_setting::kPath);
  } else {
    settings.setValue(register_setting::kPath, where);
  }
}

std::string WindowRegisterPath() {
  return vantrel::RegisterPath(ChosenRegister().toStdString());
}
