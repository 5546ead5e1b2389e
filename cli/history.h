// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-seq --history: the register's runs as CSV on standard output.
#pragma once

#include <string>

namespace vantrel::cli {

// Every run of the register at registerPath (RegisterPath's choice), or of
// one series when series is not empty, under the header; a register that
// does not exist yet has no runs and is not made. Throws RegisterError
// for one that cannot be read, StreamWriteError when the output fails.
int RunHistory(const std::string& registerPath, const std::string& series);

}  // namespace vantrel::cli
