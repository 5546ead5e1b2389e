// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/platform/errors.h"

using namespace vantrel;

TEST(ErrorBoxText, AddsAPeriodOnlyAfterCharactersSortingAfterIt) {
  const struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Stream write error", "Stream write error."},
      {"Cannot create file \"/x\". ", "Cannot create file \"/x\". "},
      {"Done.", "Done."},
      {"ends with dash-", "ends with dash-"},
      {"ends with slash/", "ends with slash/."},
      {"digit 7", "digit 7."},
      {"acento \xC3\xA7", "acento \xC3\xA7."},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
  }
}
