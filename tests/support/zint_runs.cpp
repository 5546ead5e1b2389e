// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/zint_runs.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <memory>

namespace vantrel::test {

// Has zint encode the digits, then run-length encodes the modules of its first row into
// alternating bar and space widths.
std::vector<int> ZintRuns(const std::string& digits) {
  const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(
      ZBarcode_Create(), ZBarcode_Delete);
  symbol->symbology = BARCODE_C25INTER;
  symbol->option_2 = 0;  // no check digit added
  const int status = ZBarcode_Encode(
      symbol.get(), reinterpret_cast<const unsigned char*>(digits.data()),
      static_cast<int>(digits.size()));
  // Warnings rank below ZINT_ERROR and pass.
  EXPECT_LT(status, ZINT_ERROR) << symbol->errtxt;
  EXPECT_EQ(symbol->rows, 1);
  std::vector<int> runs;
  bool previous = false;
  for (int column = 0; column < symbol->width; ++column) {
    // Each byte holds eight modules, lowest bit first: column 10 is bit 2 of byte 1.
    const bool dark =
        ((symbol->encoded_data[0][column / 8] >> (column % 8)) & 1) != 0;
    // The first module opens a run whatever its colour.
    if (runs.empty() || dark != previous) {
      runs.push_back(0);
    }
    ++runs.back();
    previous = dark;
  }
  return runs;
}

}  // namespace vantrel::test
