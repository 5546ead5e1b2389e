// SPDX-License-Identifier: GPL-3.0-or-later
// Where a save dialog opens: the user's Documents the first time, then the
// folder last saved to, one remembered per kind of file (the list's, the
// labels'), in the program's settings. Never the folder the program was
// started from: from the Start menu that is the program's own, where a user
// may not write and the uninstaller would leave the file behind.
#pragma once

#include <QString>

namespace save_folders {
// The settings keys, for whoever reads or writes them (the tests among
// them).
inline constexpr char kList[] = "folders/list";
inline constexpr char kLabels[] = "folders/labels";
}  // namespace save_folders

// The folder a save dialog for this kind of file opens in: the one
// remembered under key while it still exists, else the user's Documents,
// else the home folder.
QString StartFolder(const char* key);

// Remembers the folder of a file just chosen for the next save of its kind.
void RememberFolder(const char* key, const QString& fileName);

// A name typed alone belongs in the folder the dialog showed: made
// absolute there, never against the program's working folder.
QString InFolder(const QString& folder, const QString& fileName);
