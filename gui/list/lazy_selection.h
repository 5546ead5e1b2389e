// SPDX-License-Identifier: GPL-3.0-or-later
// Select-all without a copy of the whole text for the X11 primary
// selection.
//
// Scintilla's own select-all claims the primary selection with a copy of
// the whole text, made three times over (its text, a byte array, UTF-16):
// seconds and several times the list's memory on a long list, at every
// Ctrl+A. Here the selection is set without a claim, and the claim hands
// out the text only when another program asks for it.
#pragma once

class QsciScintillaBase;

// Selects the whole text, caret at the start and anchor at the end as
// Scintilla puts them, and claims the primary selection lazily. Returns the
// length of the text.
long SelectAllLazily(QsciScintillaBase& editor);
