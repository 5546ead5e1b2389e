// SPDX-License-Identifier: GPL-3.0-or-later
#include "spin_edit.h"

#include <QLineEdit>
#include <QLocale>
#include <QResizeEvent>
#include <QToolButton>

#include "sequence.h"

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
}

std::int32_t TEdit::CommitText() {
  interpretText();
  // An emptied field stays empty after interpretText; show what is used.
  if (lineEdit()->text() != textFromValue(value())) {
    lineEdit()->setText(textFromValue(value()));
  }
  return value();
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
