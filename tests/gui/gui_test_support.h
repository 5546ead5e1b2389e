// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's tests share: settings kept out of the user's own, the
// modal dialogs reached and answered, and the real barcode readers on a Qt
// image.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QString>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include "gui/app/application.h"
#include "gui/modal/message_box.h"

#ifdef VANTREL_HAVE_READERS
#include "tests/support/readers.h"
constexpr bool kHaveReaders = true;
#else
constexpr bool kHaveReaders = false;
#endif

// What both readers make of an image: the same 14 digits, or a note of
// what each one read.
inline QString ReadBoth(const QImage& image) {
#ifdef VANTREL_HAVE_READERS
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  vantrel::test::GrayImage plain;
  plain.width = gray.width();
  plain.height = gray.height();
  for (int y = 0; y < gray.height(); ++y) {
    const uchar* row = gray.constScanLine(y);
    plain.pixels.insert(plain.pixels.end(), row, row + gray.width());
  }
  const auto zbar = QString::fromStdString(vantrel::test::ReadWithZbar(plain));
  const auto zxing =
      QString::fromStdString(vantrel::test::ReadWithZxing(plain));
  return zbar == zxing ? zbar
                       : QStringLiteral("zbar %1, ZXing %2").arg(zbar, zxing);
#else
  Q_UNUSED(image);
  return {};
#endif
}

// A menu's entry by its object name: the window's commands are listed by
// the list's menu, not owned by it.
inline QAction* MenuEntry(const QMenu& menu, const QString& name) {
  for (QAction* action : menu.actions()) {
    if (action->objectName() == name) {
      return action;
    }
  }
  return nullptr;
}

// Settings the program writes during a test go to folder, never to the
// user's own. On Windows the native format is the registry, which no path
// moves and which test programs running side by side under one Wine prefix
// would share: every plain QSettings() becomes a file in folder instead,
// as in the portable copy.
inline void KeepSettingsIn(const QString& folder) {
  QSettings::setDefaultFormat(QSettings::IniFormat);
  for (const QSettings::Scope scope :
       {QSettings::UserScope, QSettings::SystemScope}) {
    QSettings::setPath(QSettings::NativeFormat, scope, folder);
    QSettings::setPath(QSettings::IniFormat, scope, folder);
  }
}

// The application as the program sets it up, its settings kept in folder.
inline void SetUpTestApplication(const QString& settingsFolder) {
  SetUpApplication(*qobject_cast<QApplication*>(qApp));
  KeepSettingsIn(settingsFolder);
}

// Acts on the next modal dialog of type T as soon as it is up: the dialogs
// run their own event loop, so the test has to reach them from a timer.
template <typename T>
void WhenModal(std::function<void(T*)> act) {
  auto* poll = new QTimer(qApp);
  auto deadline = std::make_shared<QDeadlineTimer>(10000);
  QObject::connect(poll, &QTimer::timeout, [poll, deadline, act] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog && !deadline->hasExpired()) {
      return;
    }
    poll->deleteLater();
    if (dialog) {
      act(dialog);
    }
  });
  poll->start(10);
}

// What the next box showed.
struct BoxSeen {
  bool seen = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString details;
};

// Answers the next of the program's own boxes through its seam.
inline void AnswerNextBox(
    BoxSeen* seen, QMessageBox::StandardButton answer = QMessageBox::Ok) {
  TMessageBox::SetNextAnswer([seen, answer](const TMessageBox::Shown& box) {
    seen->seen = true;
    seen->title = box.title;
    seen->text = box.text;
    seen->icon = box.icon;
    seen->buttons = box.buttons;
    seen->details = box.details;
    return answer;
  });
}

// Answers a box that Qt shows itself (the save dialog's overwrite question,
// or a real box of the program), pressing `answer`.
inline void AnswerNextQtBox(BoxSeen* seen, QMessageBox::StandardButton answer) {
  WhenModal<QMessageBox>([seen, answer](QMessageBox* box) {
    seen->seen = true;
    seen->title = box->windowTitle();
    seen->text = box->text();
    seen->icon = box->icon();
    seen->buttons = box->standardButtons();
    box->button(answer)->click();
  });
}

// Acts on the window's progress box once it is up (its label starting with
// `label`, when given). The poll lives as long as what is returned: held in
// the test's own scope, a test that fails before the box comes up takes it
// along, and nothing is left to act on a later test's window with the
// references of a finished one.
[[nodiscard]] inline std::unique_ptr<QTimer> WhenProgressShows(
    QWidget* window, std::function<void(QProgressDialog*)> act,
    const QString& label = {}) {
  auto poll = std::make_unique<QTimer>();
  QTimer* const timer = poll.get();
  const QPointer<QWidget> watched(window);
  QObject::connect(
      timer, &QTimer::timeout, timer, [watched, timer, act, label] {
        auto* progress = watched ? watched->findChild<QProgressDialog*>(
                                       QStringLiteral("progress"))
                                 : nullptr;
        if (!progress || !progress->isVisible() ||
            !progress->labelText().startsWith(label)) {
          return;
        }
        timer->stop();
        act(progress);
      });
  timer->start(10);
  return poll;
}

// A close request as the window manager sends it. Qt drops one for a window
// a modal box blocks, before the window hears of it.
inline bool RequestClose(QWidget* window) {
  if (QGuiApplication::modalWindow() != nullptr) {
    return false;
  }
  QCloseEvent close;
  QApplication::sendEvent(window->windowHandle(), &close);
  return true;
}
