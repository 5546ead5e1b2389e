// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "core/platform/system_memory.h"

using namespace vantrel;

TEST(AvailableMemoryBytes, TheSystemTells) {
  // Both systems the tests run on can tell; a machine with under a
  // megabyte free would not be running them.
  const std::optional<std::uint64_t> bytes = AvailableMemoryBytes();
  ASSERT_TRUE(bytes.has_value());
  EXPECT_GT(*bytes, std::uint64_t{1} << 20);
}
