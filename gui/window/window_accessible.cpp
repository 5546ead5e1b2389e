// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The first announcement stores its type here and installs a factory, which compares the objects
// Qt asks about with it.
const QMetaObject* windowType = nullptr;

QAccessibleInterface* WindowFactory(const QString& /*className*/,
                                    QObject* object) {
  if (windowType == nullptr || object == nullptr ||
      object->metaObject() != windowType) {
    // Null leaves the object to Qt's other factories.
    return nullptr;
  }
  auto* widget = static_cast<QWidget*>(object);
  if (!widget->isWindow()) {
    return nullptr;
  }
  return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void AnnounceAsWindow(const QMetaObject& type) {
  static const bool installed = [&type] {
    // Only the address is kept, so the meta-object must outlive the factory.
    windowType = &type;
    QAccessible::installFactory(WindowFactory);
    return true;
  }();
  (void)installed;
}
