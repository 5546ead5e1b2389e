// SPDX-License-Identifier: GPL-3.0-or-later
// Which register the window uses, kept with the window's other settings:
// a file or a PostgreSQL server's URI the user chose, or, while none is
// chosen, the one the command line would use (VANTREL_REGISTER, else the
// user's data folder). A password is never kept there: libpq reads it from
// its own file (PGPASSFILE, ~/.pgpass, %APPDATA%\postgresql\pgpass.conf).
#pragma once

#include <QString>

#include <string>

namespace register_setting {
// The settings key, for whoever reads or writes it (the tests among them).
inline constexpr char kPath[] = "register/path";
}  // namespace register_setting

// The file or URI the user chose; empty for the usual place.
QString ChosenRegister();
// Remembers the file or URI (empty: back to the usual place). Throws
// RegisterError, keeping the choice before it, for a URI that holds a
// password.
void ChooseRegister(const QString& where);

// The register's path in UTF-8, as the core opens it. Throws RegisterError
// when there is no folder to put the usual one in.
std::string WindowRegisterPath();
