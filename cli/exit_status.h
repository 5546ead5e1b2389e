// SPDX-License-Identifier: GPL-3.0-or-later
// What vantrel-seq's exit status tells a script, the same in every mode:
// 0 done and clean; 1 done but not clean (lines that are not numbers,
// labels missing from the scans, numbers given out before, nothing found)
// or failed underway; 2 refused before starting (arguments, a file or a
// register that could not be used).
#pragma once

namespace vantrel::cli {

inline constexpr int kExitNotClean = 1;
inline constexpr int kExitRefused = 2;

}  // namespace vantrel::cli
