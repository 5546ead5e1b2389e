// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/modal/window_action.h"

#include <QAction>
#include <QKeySequence>
#include <QString>
#include <QWidget>

QAction* AddWindowAction(QWidget* window, const char* name, const QString& text,
                         const QKeySequence& key) {
  auto* action = new QAction(text, window);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(key);
  // Any control of the window may have the focus: a button just pressed,
  // a number field.
  action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(action);
  return action;
}
