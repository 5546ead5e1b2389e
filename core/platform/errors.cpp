// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/errors.h"

#include <new>

namespace vantrel {

std::string FailureMessage(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
    return "Não há memória livre para concluir esta operação";
  }
  return failure.what();
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text.push_back('.');
  }
  return text;
}

}  // namespace vantrel
