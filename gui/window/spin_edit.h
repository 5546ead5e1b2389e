// SPDX-License-Identifier: GPL-3.0-or-later
// The two number fields and their spin buttons: a field that only takes a
// value of the range, and arrow buttons bound to it, like the up-down
// control of the desktop this tool was drawn for.
#pragma once

#include <QPointer>
#include <QSpinBox>
#include <QWidget>

#include <cstdint>

class QToolButton;

// A field that takes a whole number: plain decimal, no group separators,
// nothing but digits accepted, arrow keys step it, no wrapping at the ends.
// Like the desktop's edit fields, it selects its digits when the keyboard
// focus comes to it, so that typing replaces the value; its text margins
// are kept small enough that every value of the range shows whole.
class TEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent = nullptr);

  // Takes what the user typed as the value without waiting for the field to
  // lose the focus; text that is no number in range is put back to the last
  // valid value, and the field's tool tip says which (shown at once).
  // Returns the value, which is then also what the field shows.
  std::int32_t CommitText();

  // Pastes text as a number (pasted_number.h): the digits meant go in place
  // of the selection; a paste that would give no number in range leaves
  // the field as it was and says why in its tool tip, shown at once. A
  // digit typed that the field cannot take is told the same way.
  void PasteText(const QString& text);

  // Says something about the value in the field's tool tip, shown at once,
  // without taking the focus or asking anything; the next value the field
  // takes clears it.
  void ShowNote(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  // Leaving the field puts text that is no number back to the last value.
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Says so when the text the user left, `typed`, was no number and the
  // field has gone back to its last value.
  void TellIfPutBack(const QString& typed);
  // Trims the margins around the text to what the widest value needs.
  void FitTextMargins();

  // A click gave the focus: select the digits when the button comes up,
  // unless the click dragged a selection of its own.
  bool selectOnRelease_ = false;
  // Whether the field has had the focus since its window opened.
  bool entered_ = false;
};

// Two stacked arrow buttons that step the field they are bound to. They
// never take the focus, so the caret stays in the field.
class TUpDown : public QWidget {
  Q_OBJECT
 public:
  explicit TUpDown(QWidget* parent = nullptr);

  void Associate(TEdit* edit);

  // Read from the bound field, whose typed text it takes first (and so may
  // rewrite: see TEdit::CommitText).
  std::int32_t Position();
  void SetPosition(std::int32_t value);

  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<TEdit> edit_;
  QToolButton* up_;
  QToolButton* down_;
};
