// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/list/line_marks.h"

#include <QColor>

#include <algorithm>

#include "core/sequence/line_check.h"
#include "core/sequence/sequence.h"
#include "gui/list/memo.h"

namespace {

constexpr long kMask = 1L << TLineMarks::kMarker;

// A light red that leaves black digits and the selection readable.
QColor Tint() { return {255, 205, 205}; }

}  // namespace

TLineMarks::TLineMarks(TMemo* memo) : QObject(memo), memo_(memo) {
  // A background marker tints the whole row and needs no margin, so the
  // list keeps its width and its look.
  memo_->SendScintilla(TMemo::SCI_MARKERDEFINE, TLineMarks::kMarker,
                       TMemo::SC_MARK_BACKGROUND);
  memo_->SendScintilla(TMemo::SCI_MARKERSETBACK, TLineMarks::kMarker, Tint());
  connect(memo_, &TMemo::LinesChanged, this, &TLineMarks::Recheck);
  // The marks went aside and came back with their document.
  connect(memo_, &TMemo::DocumentSwapped, this, &TLineMarks::MarksChanged);
}

void TLineMarks::ListGoingAside() {
  if (!active_ && enabled_) {
    Recheck(0, memo_->Lines() - 1);
  }
}

void TLineMarks::ListGenerated() {
  memo_->SendScintilla(TMemo::SCI_MARKERDELETEALL, TLineMarks::kMarker);
  active_ = true;
  emit MarksChanged();
}

void TLineMarks::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled_) {
    memo_->SendScintilla(TMemo::SCI_MARKERDELETEALL, TLineMarks::kMarker);
  } else if (active_) {
    Recheck(0, memo_->Lines() - 1);
  }
}

bool TLineMarks::IsMarked(long line) const {
  return (memo_->SendScintilla(TMemo::SCI_MARKERGET,
                               static_cast<unsigned long>(line)) &
          kMask) != 0;
}

long TLineMarks::NextMarked(long line) const {
  const long next = memo_->SendScintilla(
      TMemo::SCI_MARKERNEXT, static_cast<unsigned long>(line + 1), kMask);
  if (next >= 0) {
    return next;
  }
  return memo_->SendScintilla(TMemo::SCI_MARKERNEXT, 0UL, kMask);
}

long TLineMarks::MarkedCount() const {
  long count = 0;
  for (long line = memo_->SendScintilla(TMemo::SCI_MARKERNEXT, 0UL, kMask);
       line >= 0; line = memo_->SendScintilla(
                      TMemo::SCI_MARKERNEXT,
                      static_cast<unsigned long>(line + 1), kMask)) {
    ++count;
  }
  return count;
}

void TLineMarks::Recheck(long firstLine, long lastLine) {
  if (!enabled_) {
    return;
  }
  if (!active_) {
    // The first edit of the start-up text: from now on every line counts.
    active_ = true;
    firstLine = 0;
    lastLine = memo_->Lines() - 1;
  }
  const long lines = memo_->Lines();
  firstLine = std::max(firstLine, 0L);
  lastLine = std::min(lastLine, lines - 1);
  for (long line = firstLine; line <= lastLine; ++line) {
    const auto l = static_cast<unsigned long>(line);
    const long start = memo_->SendScintilla(TMemo::SCI_POSITIONFROMLINE, l);
    const long end = memo_->SendScintilla(TMemo::SCI_GETLINEENDPOSITION, l);
    // An empty line prints an empty label, so it is marked; but the empty
    // row after the list's last line end is no line of the list (a saved
    // file ends there). A line only becomes or stops being that row by an
    // edit at its start, which brings it here.
    bool valid = end == start && line == lines - 1;
    // A sequence line is 14 digits, so 14 bytes; any other non-empty line
    // is wrong whatever it holds, and its text need not be read.
    if (end - start == static_cast<long>(vantrel::kLineChars)) {
      char text[vantrel::kLineChars + 1];
      memo_->SendScintilla(TMemo::SCI_GETTEXTRANGE, start, end, text);
      valid =
          vantrel::IsSequenceLine(std::string_view(text, vantrel::kLineChars));
    }
    const bool marked = IsMarked(line);
    if (valid && marked) {
      // Lines joined by a deletion pile their marks onto the one left, and
      // each call takes one off.
      do {
        memo_->SendScintilla(TMemo::SCI_MARKERDELETE, l, TLineMarks::kMarker);
      } while (IsMarked(line));
    } else if (!valid && !marked) {
      memo_->SendScintilla(TMemo::SCI_MARKERADD, l, TLineMarks::kMarker);
    }
  }
  emit MarksChanged();
}
