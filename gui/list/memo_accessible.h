// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the list's accessibility bridge away until an assistive tool
// listens.
//
// QScintilla's bridge, once created, answers every caret update (each key,
// each paint that scrolls) by counting the characters from the start of the
// text to the caret, and Qt creates it when the editor is shown whether or
// not an assistive tool listens. Until one does, editors of the given type
// are announced by a stand-in that has nothing to keep up to date; a tool
// that starts listening later gets QScintilla's full bridge.
#pragma once

struct QMetaObject;

// Installs the stand-in for widgets of editorType (and types derived from
// it); the first call decides the type, later calls do nothing.
void DeferAccessibility(const QMetaObject& editorType);
