// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' own save dialog, shown by the program itself rather than through
// Qt: only so can a typed name be seen before Windows splits it at its
// double quotes and returns a file the user never named.
#pragma once

#include <QString>

#include <optional>

#include "gui/modal/save_file_dialog.h"

class QWidget;

// Shows the dialog modally over parent, opening in folder. False when it
// could not be shown (the caller shows Qt's instead); else *choice holds
// the name confirmed, or nothing when the user cancelled.
bool AskWithWindowsDialog(QWidget* parent, const SaveFileRequest& request,
                          const QString& folder,
                          std::optional<SaveFileChoice>* choice);
