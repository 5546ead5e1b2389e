// SPDX-License-Identifier: GPL-3.0-or-later
// Where the register lives and how its file comes to be: in the user's own
// data folder unless told otherwise, readable by the user alone.
#pragma once

#include <string>

namespace vantrel {

// The register a job uses: `given` (--register or the window's setting)
// when not empty, else the VANTREL_REGISTER environment variable, else
// $XDG_DATA_HOME (or ~/.local/share)/vantrel/registro.sqlite, on Windows
// %APPDATA%\Vantrel\registro.sqlite. UTF-8. Throws RegisterError when
// there is no home folder to put it in.
std::string RegisterPath(const std::string& given);

bool RegisterFileExists(const std::string& path);

// Makes the register's folder (0700 where this makes it) and an empty
// register file (0600) when they are missing. Throws RegisterError, naming
// the register, when the folder cannot be made or the file cannot be.
void PrepareRegisterFile(const std::string& path);

}  // namespace vantrel
