// SPDX-License-Identifier: GPL-3.0-or-later
// The words a register keeps for a run's kind and outcome. They stay the
// same whatever the program calls them, and whichever database holds them,
// so that every store reads what any other wrote.
#pragma once

#include <string>

#include "core/register/run.h"

namespace vantrel {

std::string KindWord(RunKind kind);
// A word no version wrote reads as a list.
RunKind KindOfWord(const std::string& word);

std::string OutcomeWord(RunOutcome outcome);
// A word no version wrote reads as not finished.
RunOutcome OutcomeOfWord(const std::string& word);

}  // namespace vantrel
