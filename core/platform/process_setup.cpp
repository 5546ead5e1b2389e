// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/process_setup.h"

#include <clocale>
#include <csignal>

namespace vantrel {

void SetUpProcess() {
#ifdef LC_MESSAGES
  // The messages' own language, and the character set they are written in
  // (without it glibc writes their accents as '?').
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
#endif
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace vantrel
