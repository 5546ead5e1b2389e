// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/list/memo_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace {

const QMetaObject* deferredType = nullptr;

bool IsDeferred(const QObject* object) {
  return object != nullptr && deferredType != nullptr &&
         object->metaObject()->inherits(deferredType);
}

class StandInAccessible : public QAccessibleWidget {
 public:
  explicit StandInAccessible(QWidget* editor)
      : QAccessibleWidget(editor, QAccessible::EditableText) {}
};

// Asked before QScintilla's factory: Qt tries the most derived class first.
QAccessibleInterface* StandInFactory(const QString& /*className*/,
                                     QObject* object) {
  if (!IsDeferred(object) || QAccessible::isActive()) {
    return nullptr;
  }
  return new StandInAccessible(static_cast<QWidget*>(object));
}

// A tool that starts listening: the stand-ins go, and the next query
// creates the real bridge.
class AccessibilityWatch : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    if (!active) {
      return;
    }
    for (QWidget* widget : QApplication::allWidgets()) {
      if (!IsDeferred(widget)) {
        continue;
      }
      QAccessibleInterface* iface =
          QAccessible::queryAccessibleInterface(widget);
      if (dynamic_cast<StandInAccessible*>(iface) != nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
      }
    }
  }
};

}  // namespace

void DeferAccessibility(const QMetaObject& editorType) {
  static const bool installed = [&editorType] {
    deferredType = &editorType;
    QAccessible::installFactory(StandInFactory);
    // Lives as long as the program: Qt keeps the pointer.
    static AccessibilityWatch watch;
    QAccessible::installActivationObserver(&watch);
    return true;
  }();
  (void)installed;
}
