// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own file dialog in the user's language throughout: its list of files
// writes sizes and dates in the system's locale (an English "17 Dec" on a
// machine set to English or to none), not in the program's Brazilian
// Portuguese, which every other word of the dialog follows.
#pragma once

class QFileDialog;

// Shows the dialog's sizes and dates as QLocale() writes them.
void UseProgramLocale(QFileDialog& dialog);
