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
class TEdit : public QSpinBox {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent = nullptr);

  // Takes what the user typed as the value without waiting for the field to
  // lose the focus; text that is no number in range is put back to the last
  // valid value. Returns the value, which is then also what the field shows.
  std::int32_t CommitText();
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
