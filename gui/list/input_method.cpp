// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/list/input_method.h"

#include <Qsci/qsciscintillabase.h>
#include <QString>

#include <algorithm>
#include <string>

// Answers cursor-position and surrounding-text queries from a window of the caret's line read out
// of Scintilla, reports a long selection as empty, and returns nothing for the rest, which TMemo
// then passes to QScintilla.
std::optional<QVariant> CaretLineQuery(const QsciScintillaBase& editor,
                                       Qt::InputMethodQuery query) {
  constexpr long kReach = 1024;
  if (query == Qt::ImCursorPosition || query == Qt::ImSurroundingText) {
    const long pos = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const auto line = static_cast<unsigned long>(
        editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                             static_cast<unsigned long>(pos)));
    // Both queries share this start, as the cursor position is an offset into the surrounding
    // text: line start 1000 and caret 5000 give 3976 for both.
    const long start = std::max(
        editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line),
        pos - kReach);
    const long end =
        query == Qt::ImCursorPosition
            ? pos
            : std::min(editor.SendScintilla(
                           QsciScintillaBase::SCI_GETLINEENDPOSITION, line),
                       pos + kReach);
    // One byte extra for the NUL that SCI_GETTEXTRANGE writes after the text.
    std::string text(static_cast<std::size_t>(end - start) + 1, '\0');
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end,
                         text.data());
    const QString part = QString::fromUtf8(text.data(), end - start);
    if (query == Qt::ImCursorPosition) {
      // Counts UTF-16 units, not bytes: after a lone "é" it is 1, not 2.
      return QVariant(static_cast<int>(part.size()));
    }
    return QVariant(part);
  }
  // A selection of exactly 1024 bytes still falls through to QScintilla.
  if (query == Qt::ImCurrentSelection &&
      editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND) -
              editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART) >
          kReach) {
    return QVariant(QString());  // not a copy of half the list per query
  }
  return std::nullopt;
}
