// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: what the program does to the application before and around its
// one window.
#pragma once

class QApplication;

// Everything start-up does to the application before the window is made:
// organisation, name and title (so that a plain QSettings() finds the
// program's settings), Portuguese translations for Qt's dialogs and the
// editor's menu, stand-in faces for the window's fonts.
void SetUpApplication(QApplication& app);

// The program: set-up, Form1, FormCreate, the message loop.
int RunVantrel(int& argc, char** argv);
