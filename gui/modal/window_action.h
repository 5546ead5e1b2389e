// SPDX-License-Identifier: GPL-3.0-or-later
// A command of a window with its key, as the window and its parts add
// them: named for tests and screen readers, and reachable wherever the
// focus is in that window.
#pragma once

class QAction;
class QKeySequence;
class QString;
class QWidget;

QAction* AddWindowAction(QWidget* window, const char* name, const QString& text,
                         const QKeySequence& key);
