// SPDX-License-Identifier: GPL-3.0-or-later
// Text pasted into a number field, read as the number a user meant: the
// digits of "1.234.567" or " 12 ", not a refusal because of a grouping dot
// or a space copied along.
#pragma once

#include <QString>

struct PasteResult {
  // The digits to put in place of the selection, and the field's text
  // after that; both empty when refused.
  QString digits;
  QString text;
  // Why the paste was refused (Portuguese, for the user); empty when taken.
  QString why;

  bool Taken() const { return why.isEmpty(); }
};

// Pastes `pasted` into a field that reads `text`, in place of the
// `selectionLength` characters at `selectionStart` (0: at the caret there).
// Spaces around the number are dropped; inside it, dots or spaces are taken
// as group separators only between groups of three digits; a plus sign in
// front is dropped. A minus sign, a decimal comma, any other character or a
// result above `maximum` refuses the paste, saying why.
PasteResult PasteIntoNumber(const QString& text, int selectionStart,
                            int selectionLength, const QString& pasted,
                            int maximum);
