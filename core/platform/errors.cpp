// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/errors.h"

namespace vantrel {

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text.push_back('.');
  }
  return text;
}

}  // namespace vantrel
