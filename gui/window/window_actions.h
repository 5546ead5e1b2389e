// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands on the list: each a QAction of the window, so that
// its key works wherever the focus is in the window, and the same object is
// what the list's context menu shows. What a command does is the window's
// to connect.
#pragma once

#include <QList>

class QAction;
class QWidget;

struct WindowActions {
  // Ctrl+B: the barcode of the caret line.
  QAction* preview = nullptr;
  // F8: the caret to the next line that is not a sequence line.
  QAction* nextInvalid = nullptr;
  // Ctrl+E / Ctrl+P: the list's labels to a PDF file or a printer.
  QAction* exportLabels = nullptr;
  QAction* printLabels = nullptr;
  // Ctrl+Shift+R: "Conferir leituras...", a scanner's log against the range.
  QAction* verifyScans = nullptr;

  // In the order the context menu lists them.
  QList<QAction*> All() const {
    return {preview, nextInvalid, exportLabels, printLabels, verifyScans};
  }
};

// Makes the commands as actions of `window`, which owns them.
WindowActions AddWindowActions(QWidget* window);
