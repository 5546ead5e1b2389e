// SPDX-License-Identifier: GPL-3.0-or-later
// Who makes a run and where: the names a run is recorded with.
#pragma once

#include <string>

namespace vantrel {

// This computer's name; empty when the system does not say.
std::string WorkstationName();
// The user's login name; empty when the system does not say.
std::string UserName();

}  // namespace vantrel
