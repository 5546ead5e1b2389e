// SPDX-License-Identifier: GPL-3.0-or-later
// A register on a PostgreSQL server is named by libpq's connection URI
// (postgresql://user@host:port/database?sslmode=require, or postgres://);
// anything else is a file. A URI may carry a password: it is dropped from
// every text the user reads.
#pragma once

#include <string>

namespace vantrel {

// True for "postgresql://..." and "postgres://..." (the scheme in any case).
bool IsServerRegister(const std::string& text);

// The register's name as messages show it: a URI without its password
// (user:password@ keeps the user; a password=... parameter goes whole);
// anything else as it is.
std::string ShownRegisterName(const std::string& text);

// True when a server's URI holds a password, in either of the places
// ShownRegisterName drops it from (an empty one included).
bool CarriesPassword(const std::string& text);

}  // namespace vantrel
