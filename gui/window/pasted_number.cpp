// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/pasted_number.h"

#include <QStringList>

#include <optional>

namespace {

// Works out what a number field would hold after a paste, or the message saying why it stays as it
// was. The pasted text is trimmed, stripped of one sign and reduced to bare digits; these replace
// the selection, and the whole resulting text is then checked against the maximum. The field
// itself is not touched here: the result carries the digits, the full text and the message, with
// the first two empty on refusal.
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsGroupSeparator(QChar c) { return c == u'.' || c.isSpace(); }

// The digits of a number written plain ("1234567") or in groups of three
// ("1.234.567", "1 234 567"); nothing when it is neither.
std::optional<QString> Digits(const QString& number) {
  QString digits;
  int group = 0;
  bool grouped = false;
  for (int i = 0; i < number.size(); ++i) {
    const QChar c = number[i];
    if (IsAsciiDigit(c)) {
      digits += c;
      ++group;
      continue;
    }
    // A separator needs one to three digits before it, and exactly three once grouping has begun:
    // "1234.567" stops at the dot with group at 4, "1..234" at the second dot with group at 0.
    if (!IsGroupSeparator(c) || group == 0 || (grouped && group != 3) ||
        group > 3) {
      return std::nullopt;
    }
    grouped = true;
    group = 0;
  }
  // No separator closes the last group, so it is checked here: "1.23" ends with group at 2.
  if (digits.isEmpty() || (grouped && group != 3)) {
    return std::nullopt;
  }
  return digits;
}

// The text as the user will recognise it in a tool tip: one line, short.
QString Quoted(const QString& pasted) {
  QString shown = pasted.simplified();
  constexpr int kLongest = 24;
  if (shown.size() > kLongest) {
    shown = shown.left(kLongest - 1) + QChar(0x2026);
  }
  return QStringLiteral("\u201C%1\u201D").arg(shown);
}

}  // namespace

PasteResult PasteIntoNumber(const QString& text, int selectionStart,
                            int selectionLength, const QString& pasted,
                            int maximum) {
  const QString unchanged = QStringLiteral(" O campo ficou como estava.");
  QString number = pasted.trimmed();
  if (number.isEmpty()) {
    return {{}, {}, QStringLiteral("Não há texto para colar.") + unchanged};
  }
  const QChar sign = number[0];
  const bool minus = sign == u'-' || sign == QChar(0x2212);
  if (minus || sign == u'+') {
    number = number.mid(1);
  }
  const std::optional<QString> digits = Digits(number);
  if (!digits) {
    return {{},
            {},
            QStringLiteral("%1 não é um número inteiro: só dígitos, com "
                           "pontos ou espaços entre grupos de três "
                           "(1.234.567).")
                    .arg(Quoted(pasted)) +
                unchanged};
  }
  // Tested after the digits, so "-abc" is reported as not a number; "-0" is refused as negative.
  if (minus) {
    return {{},
            {},
            QStringLiteral("%1 é negativo; o campo aceita de 0 a %2.")
                    .arg(Quoted(pasted))
                    .arg(maximum) +
                unchanged};
  }
  QString result = text;
  result.replace(selectionStart, selectionLength, *digits);
  // Leading zeros do not count; past that the length alone tells a number
  // too large for any int.
  const qsizetype firstSignificant = [&] {
    qsizetype i = 0;
    // Stops before the last character, so "000" keeps one "0".
    while (i + 1 < result.size() && result[i] == u'0') {
      ++i;
    }
    return i;
  }();
  const QString significant = result.mid(firstSignificant);
  const QString largest = QString::number(maximum);
  bool wholeNumber = true;
  for (const QChar c : result) {
    wholeNumber = wholeNumber && IsAsciiDigit(c);
  }
  if (!wholeNumber) {
    return {{},
            {},
            QStringLiteral("O campo ficaria com %1, que não é um número.")
                    .arg(Quoted(result)) +
                unchanged};
  }
  // With leading zeros gone, digit strings of equal length sort as their numbers do, so nothing is
  // converted and no int can overflow.
  if (significant.size() > largest.size() ||
      (significant.size() == largest.size() && significant > largest)) {
    return {{},
            {},
            QStringLiteral("%1 passa de %2, o maior número aceito.")
                    .arg(Quoted(significant))
                    .arg(maximum) +
                unchanged};
  }
  return {*digits, result, {}};
}
