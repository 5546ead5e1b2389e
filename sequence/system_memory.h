// What the window asks of the system that Qt does not answer, kept here so
// that every system's version is built and tested without Qt.
#pragma once

#include <cstdint>
#include <optional>

namespace vantrel {

// Memory the machine can give without swapping, by the system's own count;
// empty where it cannot tell.
std::optional<std::uint64_t> AvailableMemoryBytes();

}  // namespace vantrel
