// SPDX-License-Identifier: GPL-3.0-or-later
// libzint's Interleaved 2 of 5, the reference the encoder and the label
// writer are held to.
#pragma once

#include <string>
#include <vector>

namespace vantrel::test {

// Bar and space widths of zint's one row, in modules, starting with a bar,
// at zint's fixed 3:1 and with no check digit added. Fails the running test
// when zint refuses the digits.
std::vector<int> ZintRuns(const std::string& digits);

}  // namespace vantrel::test
