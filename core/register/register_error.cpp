// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/register/register_error.h"

#include "core/register/register_store.h"

namespace vantrel {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

RegisterError NewerRegisterError(const std::string& name, int version) {
  return RegisterError("o registro \"" + name +
                       "\" é de uma versão mais nova do programa (esquema " +
                       std::to_string(version) +
                       "; este programa conhece até o " +
                       std::to_string(kRegisterSchemaVersion) +
                       "): atualize o programa; o registro não foi alterado");
}

RegisterError BusyRegisterError(const std::string& name, int seconds) {
  return RegisterError("o registro \"" + name +
                       "\" está ocupado por outro programa há mais de " +
                       std::to_string(seconds) + " segundos; tente de novo");
}

}  // namespace vantrel
