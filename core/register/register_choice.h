// SPDX-License-Identifier: GPL-3.0-or-later
// Which store a register's text means: a PostgreSQL server for a
// postgresql:// (or postgres://) URI, else the register's file. The
// command line and the window open every register through here.
#pragma once

#include <memory>
#include <string>

#include "core/register/register_store.h"

namespace vantrel {

// The store for `where` (RegisterPath's answer), as the store's own Open
// gives it: nullptr for kRead where no register was ever made; a
// RegisterError, naming the register without its password, when it cannot
// be used (or when this program was built without PostgreSQL and a
// server's URI is given).
std::unique_ptr<RegisterStore> OpenRegisterStore(const std::string& where,
                                                 RegisterOpen mode);

}  // namespace vantrel
