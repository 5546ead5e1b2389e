// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/list/edit_tracker.h"

#include <algorithm>
#include <utility>

void EditTracker::Inserted(long position, long length) {
  if (length <= 0) {
    return;
  }
  const long end = position + length;
  if (!touched_) {
    touched_ = Range{position, end};
    return;
  }
  // What lay at or past the insertion moves on by its length.
  touched_->last = touched_->last >= position ? touched_->last + length : end;
  touched_->first = std::min(touched_->first, position);
}

void EditTracker::Removed(long position, long length) {
  if (length <= 0) {
    return;
  }
  removed_ = true;
  if (!touched_) {
    touched_ = Range{position, position};
    return;
  }
  // Today's positions after the removal: those past it move back, those
  // inside it collapse onto its start.
  const long end = position + length;
  const auto moved = [&](long pos) {
    return pos <= position ? pos : pos >= end ? pos - length : position;
  };
  touched_->first = std::min(moved(touched_->first), position);
  touched_->last = std::max(moved(touched_->last), position);
}

void EditTracker::StartOver() {
  touched_ = Range{0, 0};
  removed_ = false;
}

std::optional<EditTracker::Refusal> EditTracker::TakeRefusal() {
  if (!std::exchange(refused_, false)) {
    return std::nullopt;
  }
  return Refusal{std::exchange(removed_, false)};
}

std::optional<EditTracker::Range> EditTracker::TakeTouched() {
  removed_ = false;
  return std::exchange(touched_, std::nullopt);
}
