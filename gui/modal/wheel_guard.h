// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse wheel over a settings form scrolls the form: a combo box or a
// number field changes under the wheel only once the user has clicked it
// or tabbed to it, so that scrolling past the paper list never changes the
// sheet.
#pragma once

class QWidget;

// Every combo box and spin box in root (root itself too) from now on: the
// wheel no longer gives them the focus, and over one without the focus it
// goes on to what holds it (the scroll area).
void GuardWheel(QWidget& root);
