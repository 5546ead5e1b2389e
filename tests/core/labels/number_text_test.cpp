// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/labels/number_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace vantrel {
namespace {

// The command line and the window read sizes with this one rule, so each
// case here holds for "--module 0,5 mm" and for the window's fields alike.
TEST(ParseDecimal, TakesEitherMarkSpacesAndTheUnit) {
  const struct {
    std::string_view text;
    double value;
  } cases[] = {
      {"0,5", 0.5},        {"0.5", 0.5},      {"12", 12},      {",5", 0.5},
      {"5.", 5},           {" 0,33\t", 0.33}, {"0,5 mm", 0.5}, {"0,5mm", 0.5},
      {"31.75 MM", 31.75}, {"\t2 Mm ", 2},    {"007", 7},      {"0", 0},
  };
  for (const auto& c : cases) {
    const std::optional<double> value = ParseDecimal(c.text);
    ASSERT_TRUE(value.has_value()) << "'" << c.text << "'";
    EXPECT_DOUBLE_EQ(*value, c.value) << "'" << c.text << "'";
  }
}

TEST(ParseDecimal, RefusesAnythingElse) {
  for (const std::string_view text :
       {"", " ", "mm", ",", "1.000,5", "1,2,3", "2e3", "-1", "+1", "inf", "nan",
        "0x10", "1 5", "5 cm", "5 m", "mm5", "0,5 mm mm", "١٢"}) {
    EXPECT_EQ(ParseDecimal(text), std::nullopt) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace vantrel
