// SPDX-License-Identifier: GPL-3.0-or-later
// Marks the lines of the list that are not sequence lines, so that a
// mistyped number is seen before it goes to print.
#pragma once

#include <QObject>

class TMemo;

// A tinted background on each line that is not 14 digits ending in their
// check digit, empty lines included (they print empty labels), but not the
// empty row after the list's last line end, which is no line of the saved
// file: the same lines vantrel-seq --check reports. The text, the layout
// and the saved bytes are never touched. The untouched start-up text is not
// marked; from the first generation or edit on, only the lines an edit touches
// are checked again, and a generated list costs nothing, being valid by
// construction.
class TLineMarks : public QObject {
  Q_OBJECT
 public:
  // The Scintilla marker the tint uses.
  static constexpr int kMarker = 1;

  explicit TLineMarks(TMemo* memo);

  // The shown list is about to go aside for a new one, and may come back
  // by undo: it must come back marked as any list the user has seen
  // generated. Only the untouched start-up text was never marked.
  void ListGoingAside();
  // A freshly generated list: every line valid, no mark left.
  void ListGenerated();

  // Whether marks are shown yet (a list was generated or edited).
  bool Active() const { return active_; }
  bool IsMarked(long line) const;
  // The first marked line after `line`, wrapping to the top; -1 when no
  // line is marked.
  long NextMarked(long line) const;
  // Marked lines in the list. Walks the list's marker table, so it is for
  // when someone looks, not for every edit.
  long MarkedCount() const;

  // Turns marking off and on, for measuring what it costs.
  void SetEnabled(bool enabled);

 signals:
  // Lines were checked again; marks may have changed.
  void MarksChanged();

 private:
  void Recheck(long firstLine, long lastLine);

  TMemo* memo_;
  bool active_ = false;
  bool enabled_ = true;
};
