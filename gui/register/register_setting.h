// SPDX-License-Identifier: GPL-3.0-or-later
// Which register the window uses, kept with the window's other settings:
// a file the user chose, or, while none is chosen, the one the command line
// would use (VANTREL_REGISTER, else the user's data folder).
#pragma once

#include <QString>

#include <string>

namespace register_setting {
// The settings key, for whoever reads or writes it (the tests among them).
inline constexpr char kPath[] = "register/path";
}  // namespace register_setting

// The file the user chose; empty for the usual place.
QString ChosenRegister();
// Remembers the file (empty: back to the usual place).
void ChooseRegister(const QString& path);

// The register's path in UTF-8, as the core opens it. Throws RegisterError
// when there is no folder to put the usual one in.
std::string WindowRegisterPath();
