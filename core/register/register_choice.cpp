// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/register_choice.h"

#include "core/register/register_error.h"
#include "core/register/register_uri.h"
#include "core/register/sqlite_store.h"

#if VANTREL_HAVE_POSTGRESQL
#include "core/register/postgres_store.h"
#endif

namespace vantrel {

std::unique_ptr<RegisterStore> OpenRegisterStore(const std::string& where,
                                                 RegisterOpen mode) {
  if (!IsServerRegister(where)) {
    return SqliteStore::Open(where, mode);
  }
#if VANTREL_HAVE_POSTGRESQL
  return PostgresStore::Open(where, mode);
#else
  (void)mode;
  throw RegisterError(
      "este programa foi feito sem suporte a PostgreSQL: o "
      "registro \"" +
      ShownRegisterName(where) +
      "\" não pode ser usado aqui; nada foi gravado");
#endif
}

}  // namespace vantrel
