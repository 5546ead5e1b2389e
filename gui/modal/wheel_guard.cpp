// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/modal/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class WheelFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Wheel) {
      const auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && !widget->hasFocus()) {
        // Ignored and filtered: Qt hands it to the parent, which scrolls.
        event->ignore();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

WheelFilter& Filter() {
  static auto* filter = new WheelFilter(qApp);
  return *filter;
}

void Guard(QWidget* widget) {
  if (widget->focusPolicy() == Qt::WheelFocus) {
    widget->setFocusPolicy(Qt::StrongFocus);
  }
  widget->installEventFilter(&Filter());
}

}  // namespace

void GuardWheel(QWidget& root) {
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  widgets.prepend(&root);
  for (QWidget* widget : widgets) {
    if (qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QAbstractSpinBox*>(widget)) {
      Guard(widget);
    }
  }
}
