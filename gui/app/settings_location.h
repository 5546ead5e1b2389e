// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its settings: the platform's place (the
// registry on Windows), or, for the portable copy from the .zip, a file
// beside the program, so that the folder carries them along and the
// machine keeps nothing.
#pragma once

#include <QString>

// The file whose presence in the program's folder makes it portable; the
// .zip ships it, the installer does not.
inline constexpr char kPortableMarker[] = "portable.txt";

// Sends every plain QSettings() of the program to an INI file under
// programFolder (Vantrel\Vantrel.ini there) when the marker is in it.
// Returns whether it did. Call once at start-up, after the application's
// organisation and name are set and before any setting is read.
bool KeepSettingsBesidePortableProgram(const QString& programFolder);
