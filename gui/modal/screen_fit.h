// SPDX-License-Identifier: GPL-3.0-or-later
// A window's first size within the screen it opens on: an 800 x 600 screen,
// or 1280 x 1024 at twice the scale, leaves a dialog 600 or 512 points and
// its title bar; Qt's own first size honours only the window's minimum.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// The largest size a window's inside can take on its screen: the area the
// desktop leaves free, less the frame around the window (its margins once
// the window system tells them, a title bar's worth before that).
QSize RoomOnScreen(const QWidget& window);

// From its first showing on, the window opens no larger than RoomOnScreen:
// the size it was given, or the one it asks for, is cut to it. Its content
// must be able to shrink (a scroll area), or the minimum wins.
void FitToScreen(QWidget& window);

// From its first showing on, and whenever it grows by itself (a dialog
// that shows more of its options), the window stays inside its screen's
// free area: cut to RoomOnScreen and moved back within it.
void KeepOnScreen(QWidget& window);
