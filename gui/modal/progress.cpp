// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/modal/progress.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <utility>

namespace {

// A test's answer for the next box of one verb.
struct NextShown {
  QString verb;
  ProgressBox::Answer act;
};

NextShown& Next() {
  static NextShown next;
  return next;
}

// Drops the user's input to one window and the widgets inside it.
class InputHold : public QObject {
 public:
  explicit InputHold(QWidget* window) : window_(window) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
        break;
      default:
        return false;
    }
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (window_ == nullptr || widget == nullptr ||
        widget->window() != window_) {
      return false;
    }
    // Taken as the widget's own key, so that no shortcut of the window
    // fires; the key itself is then dropped above.
    event->accept();
    return true;
  }

 private:
  QPointer<QWidget> window_;
};

}  // namespace

ProgressBox::ProgressBox(QWidget* parent, QString verb, int minimumDuration)
    : hold_(std::make_unique<InputHold>(parent ? parent->window() : nullptr)),
      dialog_(parent),
      verb_(std::move(verb)),
      outer_(std::exchange(running_, this)),
      focus_(QApplication::focusWidget()) {
  if (Next().act && Next().verb == verb_) {
    answer_ = std::exchange(Next().act, nullptr);
  }
  dialog_.setObjectName(QStringLiteral("progress"));
  dialog_.setWindowTitle(QStringLiteral("Vantrel"));
  dialog_.setCancelButtonText(QStringLiteral("Cancelar"));
  dialog_.setRange(0, 1000);
  dialog_.setMinimumDuration(minimumDuration);
  dialog_.setAutoClose(false);
  dialog_.setAutoReset(false);
  dialog_.setWindowModality(Qt::NonModal);
  sinceShown_.start();
}

ProgressBox::~ProgressBox() {
  running_ = outer_;
  // Not every window system hands the activation back to the window when
  // the box that took it goes (Qt's offscreen one does not): the window's
  // keys (Ctrl+E, F8, ...) would then be dead until the user clicked it.
  // Only taken back from the box itself, never from another program.
  if (dialog_.isVisible() && dialog_.isActiveWindow()) {
    dialog_.hide();
    if (focus_ && focus_->isVisible()) {
      focus_->activateWindow();
      focus_->setFocus(Qt::OtherFocusReason);
    }
  }
}

void ProgressBox::SetNextShown(const QString& verb, Answer act) {
  Next() = {verb, std::move(act)};
}

void ProgressBox::ComeUp() {
  dialog_.show();
  QCoreApplication::processEvents();
  if (const Answer answer = std::exchange(answer_, nullptr)) {
    answer(dialog_);
  }
}

void ProgressBox::ShowNow(std::uint64_t done, std::uint64_t total) {
  SetProgress(done, total);
  ComeUp();
}

void ProgressBox::ShowBusy(const QString& text) {
  dialog_.setCancelButton(nullptr);
  dialog_.setRange(0, 0);
  dialog_.setLabelText(text);
  ComeUp();
}

bool ProgressBox::Report(std::uint64_t done, std::uint64_t total) {
  if (answer_ && (done > 0 || done == total)) {
    SetProgress(done, total);
    ComeUp();
  } else if (done == 0 || done == total || sinceShown_.elapsed() >= 100) {
    SetProgress(done, total);
    // A modal box would run the events itself; this one is not modal.
    if (dialog_.isVisible()) {
      QCoreApplication::processEvents();
    }
  }
  return !dialog_.wasCanceled();
}

void ProgressBox::SetProgress(std::uint64_t done, std::uint64_t total) {
  sinceShown_.restart();
  const double share =
      total ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  dialog_.setLabelText(QStringLiteral("%1 %2 de %3 números (%4%)")
                           .arg(verb_, locale_.toString(qulonglong{done}),
                                locale_.toString(qulonglong{total}))
                           .arg(static_cast<int>(share * 100)));
  dialog_.setValue(static_cast<int>(share * 1000));
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }
