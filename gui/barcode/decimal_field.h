// SPDX-License-Identifier: GPL-3.0-or-later
// A field for a decimal number such as a size in millimetres. Both "," and
// "." are taken as the decimal mark, whatever the system's language: a
// print shop types "0.25" as often as "0,25", and a locale's spin box reads
// the point as a thousands separator (0.25 became 25, then its maximum).
// The field never corrects or reverts what was typed; whoever reads it says
// what is wrong, and only once the typing is over: key by key, a value
// passes through states that are wrong ("0" on the way to "0,33", "" on
// the way to anything), and judging those moved the cursor or selected the
// text under the next key.
#pragma once

#include <QLineEdit>
#include <QString>

#include <optional>

// The number in text, read as the command line reads it
// (vantrel::ParseDecimal).
std::optional<double> ParseDecimalText(const QString& text);

// value with at most `decimals` places and a decimal comma, no trailing
// zeros: 0.5 -> "0,5", 31.75 -> "31,75", 12 -> "12".
QString DecimalFieldText(double value, int decimals = 3);

class TDecimalField : public QLineEdit {
  Q_OBJECT
 public:
  explicit TDecimalField(QWidget* parent = nullptr);
  // Named, as the forms' tests and accessibility find their fields.
  TDecimalField(QWidget* parent, const char* objectName);

  void SetValue(double value) { setText(DecimalFieldText(value)); }
  std::optional<double> Value() const { return ParseDecimalText(text()); }

  // True from the user's first edit until the field is left or Enter is
  // pressed: what it holds is not to be judged yet.
  bool Typing() const { return typing_; }

 signals:
  // The typing is over (the field was left or Enter pressed): now its value
  // is to be judged.
  void Left();

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void EndTyping();

  bool typing_ = false;
};

// Whether a decimal field under root is being typed in.
bool TypingUnder(const QWidget& root);
