// SPDX-License-Identifier: GPL-3.0-or-later
// What one user action did to the list, gathered edit by edit as Scintilla
// announces them before they happen, and handed over once the action ends:
// the bytes it touched, whether it removed text, whether an insertion was
// refused. Positions are those of the text as it is after every edit
// gathered so far, so the range can be turned into lines once the action is
// over, whatever it did in between, at a cost that does not depend on the
// size of the list.
#pragma once

#include <optional>

class EditTracker {
 public:
  // Bytes from `first` to `last` of today's text; the end is included, so
  // that the line an edit ends on is named even when it is empty.
  struct Range {
    long first = 0;
    long last = 0;
    bool operator==(const Range&) const = default;
  };

  // `length` bytes are about to go in at `position`.
  void Inserted(long position, long length);
  // `length` bytes from `position` are about to go.
  void Removed(long position, long length);
  // An insertion was turned away: nothing of it went in.
  void Refused() { refused_ = true; }

  // The edits gathered so far were made in a text no longer shown (or
  // replaced whole): nothing of them is to be named or taken back.
  void Forget() {
    touched_.reset();
    removed_ = false;
  }
  // A new text took the old one's place as this action's first edit: its
  // start is touched, and no removal is left to take back.
  void StartOver();

  // Whether the action has anything to tell when it ends.
  bool Pending() const { return touched_.has_value() || refused_; }
  bool WasRefused() const { return refused_; }

  // Once the action ends: whether an insertion was refused, and if so
  // whether the action had removed text before it (the removal of a
  // selection the insertion was to replace). Clears the refusal.
  struct Refusal {
    bool removedFirst = false;
  };
  std::optional<Refusal> TakeRefusal();
  // Then the bytes the action touched, if any; the action is over.
  std::optional<Range> TakeTouched();

 private:
  std::optional<Range> touched_;
  bool removed_ = false;
  bool refused_ = false;
};
