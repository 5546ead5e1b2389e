// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/list/wrap_fit.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr unsigned int kWrapFitLengthSet = 2998;
constexpr unsigned int kWrapFitLengthGet = 2999;

}  // namespace

long WrapFitLength(const QsciScintilla& editor) {
  return editor.SendScintilla(kWrapFitLengthGet);
}

void MeasureWrapFit(QsciScintilla& editor) {
  // The widest glyph of the face among those a list line is made of; a
  // character outside ASCII takes two bytes or more and, in a monospaced
  // face, at most two columns.
  long glyph = 1;
  for (const char* probe : {"0", "W", "M", "@"}) {
    glyph = std::max(glyph,
                     editor.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                          static_cast<std::uintptr_t>(
                                              QsciScintillaBase::STYLE_DEFAULT),
                                          probe));
  }
  long width = editor.viewport()->width() -
               editor.SendScintilla(QsciScintillaBase::SCI_GETMARGINLEFT) -
               editor.SendScintilla(QsciScintillaBase::SCI_GETMARGINRIGHT);
  for (int margin = 0; margin < editor.margins(); ++margin) {
    width -= editor.marginWidth(margin);
  }
  // One column less for the caret after the last character.
  const long columns = std::max(0L, width / glyph - 1);
  if (columns != WrapFitLength(editor)) {
    editor.SendScintilla(kWrapFitLengthSet,
                         static_cast<unsigned long>(columns));
  }
}
