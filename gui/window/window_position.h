// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window opens: at its designed place when the whole window,
// frame included, fits the screen there, otherwise moved as little as it
// takes to fit.
#pragma once

#include <QPoint>
#include <QRect>

// The top-left corner for a window whose frame is `frame` (the designed
// place) so that it lies wholly inside `available` (the part of the screen
// that panels and task bars leave free). Each axis moves only as far as it
// must; a frame larger than the screen keeps its top-left corner (title bar
// and system menu) on the screen.
QPoint FitOnScreen(const QRect& frame, const QRect& available);
