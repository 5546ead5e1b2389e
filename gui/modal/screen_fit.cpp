// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/modal/screen_fit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// A window system that frames windows after they are mapped (X11) tells
// no margins before the first showing: a title bar and a thin border are
// kept free then.
QMargins FrameOf(const QWidget& window) {
  if (const QWindow* handle = window.windowHandle()) {
    const QMargins margins = handle->frameMargins();
    if (!margins.isNull()) {
      return margins;
    }
  }
  const int line = window.fontMetrics().height();
  const int title = std::max(
      window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window),
      2 * line);
  const int border = std::max(1, line / 4);
  return {border, title, border, border};
}

// Fits the window once, just before it is first shown: the platform window
// exists by then (its frame may be known), and a dialog centres itself on
// its parent after this, within the same free area.
class ScreenFit : public QObject {
 public:
  explicit ScreenFit(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show &&
        !event->spontaneous()) {
      // Polishing has just changed the widgets' hints; the layouts hear of
      // it through posted requests, one level of nesting at a time.
      for (int level = 0; level < 16; ++level) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      }
      // A window not sized by hand has Qt's adjusted size by now, cut to
      // two thirds of the screen: what it asks for is what counts.
      const QSize wanted =
          window_.testAttribute(Qt::WA_Resized)
              ? window_.size()
              : window_.sizeHint().expandedTo(window_.minimumSizeHint());
      const QSize fitted = wanted.boundedTo(RoomOnScreen(window_));
      if (fitted != window_.size()) {
        window_.resize(fitted);
      }
      window_.removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  QWidget& window_;
};

// Keeps the window within the free area each time it is resized or shown.
class ScreenKeep : public QObject {
 public:
  explicit ScreenKeep(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && window_.isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
      Keep();
    }
    return false;
  }

 private:
  void Keep() {
    const QScreen* screen = window_.screen();
    if (!screen || keeping_) {
      return;
    }
    keeping_ = true;
    const QSize room = RoomOnScreen(window_);
    if (window_.width() > room.width() || window_.height() > room.height()) {
      window_.resize(window_.size().boundedTo(room));
    }
    const QRect free = screen->availableGeometry();
    const QRect frame = window_.frameGeometry();
    QPoint at = frame.topLeft();
    at.setX(std::max(free.left(),
                     std::min(at.x(), free.right() + 1 - frame.width())));
    at.setY(std::max(free.top(),
                     std::min(at.y(), free.bottom() + 1 - frame.height())));
    if (at != frame.topLeft()) {
      window_.move(at);
    }
    keeping_ = false;
  }

  QWidget& window_;
  bool keeping_ = false;
};

}  // namespace

QSize RoomOnScreen(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) {
    screen = QGuiApplication::primaryScreen();
  }
  if (!screen) {
    return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
  }
  const QMargins frame = FrameOf(window);
  const QRect free = screen->availableGeometry();
  return {std::max(1, free.width() - frame.left() - frame.right()),
          std::max(1, free.height() - frame.top() - frame.bottom())};
}

void FitToScreen(QWidget& window) { new ScreenFit(window); }

void KeepOnScreen(QWidget& window) {
  FitToScreen(window);
  new ScreenKeep(window);
}
