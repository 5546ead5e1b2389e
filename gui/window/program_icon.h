// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon, built in from resources/vantrel.ico.
#pragma once

#include <QIcon>

// Null where no icon was built in.
QIcon ProgramIcon();
