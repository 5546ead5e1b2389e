// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/program_icon.h"

// Builds the icon on the first call; later calls reuse it.
QIcon ProgramIcon() {
  static const QIcon icon(QStringLiteral(":/resources/vantrel.ico"));
  return icon;
}
