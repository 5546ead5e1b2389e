// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window/window_position.h"

#include <algorithm>

namespace {

// The least move of [start, start + size) into [low, high); the start wins
// when both ends cannot.
int FitAxis(int start, int size, int low, int high) {
  return std::max(low, std::min(start, high - size));
}

}  // namespace

QPoint FitOnScreen(const QRect& frame, const QRect& available) {
  return {FitAxis(frame.x(), frame.width(), available.x(),
                  available.x() + available.width()),
          FitAxis(frame.y(), frame.height(), available.y(),
                  available.y() + available.height())};
}
