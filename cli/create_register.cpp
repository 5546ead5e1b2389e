// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/create_register.h"

#include "cli/console_text.h"
#include "core/register/register_choice.h"
#include "core/register/register_path.h"
#include "core/register/register_store.h"

namespace vantrel::cli {

int RunCreateRegister(const std::string& registerPath, std::FILE* out) {
  const auto store =
      OpenRegisterStore(RegisterPath(registerPath), RegisterOpen::kTake);
  Printf(out, "o registro \"%s\" está pronto (esquema %d)\n",
         store->Name().c_str(), kRegisterSchemaVersion);
  return 0;
}

}  // namespace vantrel::cli
