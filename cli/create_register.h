// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --create-register: a register's tables made ahead, by someone
// who may make them, so that the workstations need only the rights to use
// them.
#pragma once

#include <cstdio>
#include <string>

namespace vantrel::cli {

// Makes (or brings to this program's schema) the register at registerPath
// (RegisterPath's choice) and says so on out. Throws RegisterError for one
// that cannot be made.
int RunCreateRegister(const std::string& registerPath, std::FILE* out);

}  // namespace vantrel::cli
