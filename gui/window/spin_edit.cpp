// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/spin_edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <utility>

#include "core/sequence/sequence.h"
#include "gui/window/pasted_number.h"

namespace {

// The line edit keeps this much room on each side of its text area, inside
// its text margins (QLineEdit's own constant).
constexpr int kLineEditInnerMargin = 2;

}  // namespace

TEdit::TEdit(QWidget* parent) : QSpinBox(parent) {
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  setRange(vantrel::kMinValue, vantrel::kMaxValue);
  setSingleStep(1);
  setWrapping(false);
  setGroupSeparatorShown(false);
  setKeyboardTracking(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Plain digits whatever the user's locale: a group separator typed or
  // pasted is refused rather than read as part of the number.
  QLocale plain = QLocale::c();
  plain.setNumberOptions(QLocale::OmitGroupSeparator |
                         QLocale::RejectGroupSeparator);
  setLocale(plain);
  // Pastes by mouse (X11's middle button) and drops come to PasteText too.
  lineEdit()->installEventFilter(this);
  // A refusal's word stands until the field takes a new value.
  connect(this, &QSpinBox::valueChanged, this, [this] { setToolTip({}); });
  FitTextMargins();
}

void TEdit::FitTextMargins() {
  QLineEdit* edit = lineEdit();
  // The style's edit area leaves a gap inside the frame; the digits get the
  // whole inside of the frame instead.
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  const int frame =
      hasFrame()
          ? style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, &option, this)
          : 0;
  const QRect inside = rect().adjusted(frame, frame, -frame, -frame);
  const QRect area = style()->subControlRect(QStyle::CC_SpinBox, &option,
                                             QStyle::SC_SpinBoxEditField, this);
  edit->setGeometry(inside.x(), area.y(), inside.width(), area.height());

  // QLineEdit scrolls its text as soon as the text, one pixel for the caret
  // and the largest bearings of any glyph of the face fail to fit, which
  // for nine digits of Tahoma 19 px in this size they do by some pixels, and
  // the first digit is cut off. Margins below zero give it the room it
  // reckons with while the digits stay inside the field, one pixel from its
  // left edge.
  const int width = edit->width();
  const int digits =
      static_cast<int>(QString::number(vantrel::kMaxValue).size());
  const auto widestOf = [digits](const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
      widest = std::max(
          widest, metrics.horizontalAdvance(QString(digits, QChar(digit))));
    }
    return widest;
  };
  // Margins cannot make room for the digits themselves, only reclaim the
  // line edit's own margin: where a font engine draws the face wider than
  // at the designed density (its hinting at some screen densities widens
  // every digit), the digits' size gives way by whole pixels until nine of
  // them fit that far, rather than the first scrolling out of sight; the
  // margins below then do the rest, as they do for the designed face.
  QFont font = this->font();
  int widest = widestOf(font);
  constexpr int kSmallestPixels = 8;
  int pixels =
      font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  while (widest > width + kLineEditInnerMargin && pixels > kSmallestPixels) {
    font.setPixelSize(--pixels);
    widest = widestOf(font);
  }
  if (edit->font() != font) {
    edit->setFont(font);
  }
  const QFontMetrics metrics(font);
  const int leftBearing = std::max(0, -metrics.minLeftBearing());
  const int rightBearing = std::max(0, -metrics.minRightBearing());
  const int needed =
      widest + 1 + leftBearing + rightBearing + 2 * kLineEditInnerMargin;
  if (needed <= width) {
    edit->setTextMargins(0, 0, 0, 0);
    return;
  }
  // Where the first digit starts: one pixel in when the digits and the
  // caret leave that much.
  const int start = std::clamp(width - widest - 1, 0, 1);
  const int left = start - kLineEditInnerMargin - leftBearing;
  edit->setTextMargins(left, 0, std::min(0, width - left - needed), 0);
}

void TEdit::changeEvent(QEvent* event) {
  QSpinBox::changeEvent(event);
  // QAbstractSpinBox puts its line edit back in the style's place on these.
  switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LocaleChange:
    case QEvent::LayoutDirectionChange:
      FitTextMargins();
      break;
    default:
      break;
  }
}

void TEdit::resizeEvent(QResizeEvent* event) {
  QSpinBox::resizeEvent(event);
  FitTextMargins();
}

void TEdit::focusInEvent(QFocusEvent* event) {
  QSpinBox::focusInEvent(event);
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      selectAll();
      break;
    case Qt::MouseFocusReason:
      selectOnRelease_ = true;
      break;
    case Qt::ActiveWindowFocusReason:
      // The window opening with the focus here is the field being entered
      // too; the focus coming back with the window finds the selection as
      // it was left.
      if (!entered_) {
        selectAll();
      }
      break;
    default:
      // Back from a menu: the selection as it was left.
      break;
  }
  entered_ = true;
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Paste)) {
    PasteText(QGuiApplication::clipboard()->text());
    event->accept();
    return;
  }
  // A digit the field cannot take (a tenth one, one past the largest
  // number) is dropped by the spin box without a sign: it is judged as a
  // paste of that digit would be, and the field says why.
  const QString typed = event->text();
  const bool digit =
      typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9' &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  QLineEdit* edit = lineEdit();
  const QString before = edit->text();
  const bool selected = edit->hasSelectedText();
  const int start = selected ? edit->selectionStart() : edit->cursorPosition();
  const int length =
      selected ? static_cast<int>(edit->selectedText().size()) : 0;
  QSpinBox::keyPressEvent(event);
  if (digit && edit->text() == before) {
    const PasteResult refused =
        PasteIntoNumber(before, start, length, typed, maximum());
    if (!refused.Taken()) {
      ShowNote(refused.why);
    }
  }
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The line edit's own menu, with its Paste taken through PasteText and
  // the spin box's two steps added, as QAbstractSpinBox's menu has them.
  QMenu* menu = lineEdit()->createStandardContextMenu();
  if (!menu) {
    return;
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Qt 6.4 names none of the menu's actions: Paste is known by its words
  // (with the shortcut after a tab).
  const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* paste : menu->actions()) {
    if (paste->text().section(u'\t', 0, 0) == pasteText) {
      paste->setObjectName(QStringLiteral("edit-paste"));
      paste->disconnect();
      // Once the menu has gone: closing it would hide a refusal's tool tip.
      connect(
          paste, &QAction::triggered, this,
          [this] { PasteText(QGuiApplication::clipboard()->text()); },
          Qt::QueuedConnection);
    }
  }
  menu->addSeparator();
  QAction* up = menu->addAction(
      QCoreApplication::translate("QAbstractSpinBox", "&Step up"), this,
      &QAbstractSpinBox::stepUp);
  up->setEnabled(stepEnabled() & StepUpEnabled);
  QAction* down = menu->addAction(
      QCoreApplication::translate("QAbstractSpinBox", "Step &down"), this,
      &QAbstractSpinBox::stepDown);
  down->setEnabled(stepEnabled() & StepDownEnabled);
  const QPoint at = event->reason() == QContextMenuEvent::Mouse
                        ? event->globalPos()
                        : mapToGlobal(rect().center());
  menu->popup(at);
  event->accept();
}

bool TEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lineEdit()) {
    return QSpinBox::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::MiddleButton &&
          QGuiApplication::clipboard()->supportsSelection()) {
        lineEdit()->setCursorPosition(
            lineEdit()->cursorPositionAt(mouse->position().toPoint()));
        PasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return true;
      }
      // A drag made its own selection; a plain click leaves none.
      if (mouse->button() == Qt::LeftButton &&
          std::exchange(selectOnRelease_, false) &&
          !lineEdit()->hasSelectedText()) {
        selectAll();
      }
      break;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (drop->mimeData()->hasText()) {
        lineEdit()->setCursorPosition(
            lineEdit()->cursorPositionAt(drop->position().toPoint()));
        PasteText(drop->mimeData()->text());
        drop->acceptProposedAction();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QSpinBox::eventFilter(watched, event);
}

void TEdit::PasteText(const QString& text) {
  QLineEdit* edit = lineEdit();
  const bool selected = edit->hasSelectedText();
  const int start = selected ? edit->selectionStart() : edit->cursorPosition();
  const int length =
      selected ? static_cast<int>(edit->selectedText().size()) : 0;
  const PasteResult result =
      PasteIntoNumber(edit->text(), start, length, text, maximum());
  if (!result.Taken()) {
    ShowNote(result.why);
    return;
  }
  // Through the line edit, so that Ctrl+Z takes the paste back.
  edit->insert(result.digits);
}

void TEdit::ShowNote(const QString& text) {
  setToolTip(text);
  // Shown from the event loop, after the focus and activation changes a
  // closing menu leaves behind: any of them would hide it at once.
  QTimer::singleShot(0, this, [this, text] {
    if (toolTip() == text) {
      QToolTip::showText(mapToGlobal(QPoint(0, height())), text, this);
    }
  });
}

std::int32_t TEdit::CommitText() {
  const QString typed = lineEdit()->text();
  interpretText();
  // An emptied field stays empty after interpretText; show what is used.
  if (lineEdit()->text() != textFromValue(value())) {
    lineEdit()->setText(textFromValue(value()));
  }
  TellIfPutBack(typed);
  return value();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
  const QString typed = lineEdit()->text();
  QSpinBox::focusOutEvent(event);
  TellIfPutBack(typed);
}

void TEdit::TellIfPutBack(const QString& typed) {
  QString checked = typed;
  int position = 0;
  if (validate(checked, position) == QValidator::Acceptable ||
      lineEdit()->text() == typed) {
    return;
  }
  // The user did not type the value now used: say so, as a refused paste
  // does.
  const QString used = lineEdit()->text();
  ShowNote(typed.trimmed().isEmpty()
               ? QStringLiteral("O campo estava vazio: voltou ao valor "
                                "anterior, %1.")
                     .arg(used)
               : QStringLiteral("\u201C%1\u201D não é um número de 0 a %2: o "
                                "campo voltou ao valor anterior, %3.")
                     .arg(typed.trimmed(), textFromValue(maximum()), used));
}

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
  setFocusPolicy(Qt::NoFocus);
  for (QToolButton* button : {up_, down_}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setAutoRaise(false);
  }
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this] {
    if (edit_) {
      edit_->stepUp();
    }
  });
  connect(down_, &QToolButton::clicked, this, [this] {
    if (edit_) {
      edit_->stepDown();
    }
  });
}

void TUpDown::Associate(TEdit* edit) { edit_ = edit; }

std::int32_t TUpDown::Position() {
  if (!edit_) {
    return 0;
  }
  return edit_->CommitText();
}

void TUpDown::SetPosition(std::int32_t value) {
  if (edit_) {
    edit_->setValue(value);
  }
}

void TUpDown::resizeEvent(QResizeEvent* event) {
  const int w = event->size().width();
  const int h = event->size().height();
  up_->setGeometry(0, 0, w, h / 2);
  down_->setGeometry(0, h / 2, w, h - h / 2);
}
