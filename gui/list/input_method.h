// SPDX-License-Identifier: GPL-3.0-or-later
// What an input method is told about the text around the caret.
//
// QScintilla answers from the caret's "paragraph", the run of non-blank
// lines around it: in a list, the whole list, walked and copied on every
// keystroke and caret move. An input method needs the caret's line, and a
// window of it where the line is very long.
#pragma once

#include <QVariant>

#include <optional>

class QsciScintillaBase;

// The answer for query from the caret's line; empty for a query QScintilla
// may answer itself.
std::optional<QVariant> CaretLineQuery(const QsciScintillaBase& editor,
                                       Qt::InputMethodQuery query);
