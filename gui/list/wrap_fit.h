// SPDX-License-Identifier: GPL-3.0-or-later
// How long a line of the list may be and still be drawn on one row without
// being laid out, through the messages the project's QScintilla adds
// (third_party/qscintilla/patches/0001-wrap-short-lines-without-layout.patch).
// A list of short lines is then never laid out as a whole to be wrapped.
#pragma once

class QsciScintilla;

// Lines of at most this many bytes with no tab or control character fit a
// row of the editor as it was last measured.
long WrapFitLength(const QsciScintilla& editor);

// Tells the editor afresh how long a line may be and still fit one row, by
// the widest glyph of its face and the width of its text area: after a
// change of size, face or zoom.
void MeasureWrapFit(QsciScintilla& editor);
