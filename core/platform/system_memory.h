// SPDX-License-Identifier: GPL-3.0-or-later
// The memory the system can spare, asked the system's own way, so that a
// caller can size its work before it runs out; every system's version is
// built and tested without any toolkit.
#pragma once

#include <cstdint>
#include <optional>

namespace vantrel {

// Memory the machine can give without swapping, by the system's own count;
// empty where it cannot tell.
std::optional<std::uint64_t> AvailableMemoryBytes();

}  // namespace vantrel
