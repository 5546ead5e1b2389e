// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_actions.h"
#include "gui/modal/window_action.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

namespace {

// A control may claim a key as its own before Qt looks at the window's
// shortcuts: on Linux desktops a line edit, and so a number field, takes
// Ctrl+E as "end of line" (the Emacs keys of X11), and the command never
// fires. The keys of the window's commands, those made here and any added
// later, come first in all of its controls.
class CommandKeysFirst : public QObject {
 public:
  explicit CommandKeysFirst(QWidget* window)
      : QObject(window), window_(window) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) {
      return false;
    }
    if (window_ == nullptr ||
        static_cast<QWidget*>(watched)->window() != window_) {
      return false;
    }
    const QKeySequence pressed(
        static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* action : window_->actions()) {
      if (action->isEnabled() &&
          action->shortcutContext() == Qt::WindowShortcut &&
          action->shortcuts().contains(pressed)) {
        // Not the control's: Qt then runs the shortcut.
        event->ignore();
        return true;
      }
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
};

}  // namespace

WindowActions AddWindowActions(QWidget* window) {
  WindowActions actions;
  actions.preview = AddWindowAction(window, "previewAction",
                                    QStringLiteral("Código de barras"),
                                    QKeySequence(Qt::CTRL | Qt::Key_B));
  actions.nextInvalid = AddWindowAction(
      window, "nextInvalidAction", QStringLiteral("Próxima linha inválida"),
      QKeySequence(Qt::Key_F8));
  actions.exportLabels = AddWindowAction(window, "exportLabelsAction",
                                         QStringLiteral("Exportar lista..."),
                                         QKeySequence(Qt::CTRL | Qt::Key_E));
  actions.printLabels = AddWindowAction(window, "printLabelsAction",
                                        QStringLiteral("Imprimir..."),
                                        QKeySequence(Qt::CTRL | Qt::Key_P));
  actions.verifyScans = AddWindowAction(
      window, "verifyScansAction", QStringLiteral("Conferir leituras..."),
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  new CommandKeysFirst(window);
  return actions;
}
