// SPDX-License-Identifier: GPL-3.0-or-later
// A call vantrel-seq refuses, as every table of bad calls checks it: exit 2,
// nothing on standard output, the message and the pointer to --help on
// standard error (line ends already made LF by the test's Run).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/test_support.h"

namespace vantrel::test {

inline void ExpectBadCall(const ProcessResult& result,
                          std::string_view message) {
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "vantrel-seq: " + std::string(message) +
                            "\nVeja 'vantrel-seq --help'.\n");
}

}  // namespace vantrel::test
