// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_actions.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace {

QAction* AddAction(QWidget* window, const char* name, const QString& text,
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

}  // namespace

WindowActions AddWindowActions(QWidget* window) {
  WindowActions actions;
  actions.preview =
      AddAction(window, "previewAction", QStringLiteral("Código de barras"),
                QKeySequence(Qt::CTRL | Qt::Key_B));
  actions.nextInvalid = AddAction(window, "nextInvalidAction",
                                  QStringLiteral("Próxima linha inválida"),
                                  QKeySequence(Qt::Key_F8));
  actions.exportLabels = AddAction(window, "exportLabelsAction",
                                   QStringLiteral("Exportar lista..."),
                                   QKeySequence(Qt::CTRL | Qt::Key_E));
  actions.printLabels =
      AddAction(window, "printLabelsAction", QStringLiteral("Imprimir..."),
                QKeySequence(Qt::CTRL | Qt::Key_P));
  actions.verifyScans = AddAction(
      window, "verifyScansAction", QStringLiteral("Conferir leituras..."),
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  return actions;
}
