// SPDX-License-Identifier: GPL-3.0-or-later
// The test every setting's limits are checked with.
#pragma once

namespace vantrel {

// Within [low, high], both included; written so that NaN is outside too.
inline bool InRange(double value, double low, double high) {
  return value >= low && value <= high;
}

}  // namespace vantrel
