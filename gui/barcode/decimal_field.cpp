// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/barcode/decimal_field.h"

#include <algorithm>
#include <cmath>

#include <QFocusEvent>

#include "core/labels/number_text.h"

std::optional<double> ParseDecimalText(const QString& text) {
  return vantrel::ParseDecimal(text.toStdString());
}

QString DecimalFieldText(double value, int decimals) {
  return QString::fromStdString(vantrel::DecimalText(value, decimals, ','));
}

TDecimalField::TDecimalField(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight);
  connect(this, &QLineEdit::textEdited, this, [this] { typing_ = true; });
  connect(this, &QLineEdit::editingFinished, this, &TDecimalField::EndTyping);
}

TDecimalField::TDecimalField(QWidget* parent, const char* objectName)
    : TDecimalField(parent) {
  setObjectName(QString::fromLatin1(objectName));
}

void TDecimalField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A context menu (to paste) does not leave the field; any other way out
  // does, even those Qt sends no editingFinished for.
  if (event->reason() != Qt::PopupFocusReason) {
    EndTyping();
  }
}

void TDecimalField::EndTyping() {
  if (typing_) {
    typing_ = false;
    emit Left();
  }
}

bool TypingUnder(const QWidget& root) {
  const QList<TDecimalField*> fields = root.findChildren<TDecimalField*>();
  return std::any_of(
      fields.begin(), fields.end(),
      [](const TDecimalField* field) { return field->Typing(); });
}
