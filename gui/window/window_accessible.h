// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as assistive tools see it: a window (an application's
// frame), not the anonymous "filler" Qt makes of a plain top-level widget.
#pragma once

struct QMetaObject;

// Announces top-level widgets of exactly windowType as windows; the first
// call decides the type, later calls do nothing.
void AnnounceAsWindow(const QMetaObject& windowType);
