// SPDX-License-Identifier: GPL-3.0-or-later
// Real barcode readers for the tests: what a scanner would make of an
// image. zbar's and ZXing's headers clash, so each lives in its own source
// file and only this plain interface is shared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::test {

// 8-bit gray, 0 black, 255 white, rows top to bottom without padding.
struct GrayImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Interleaved 2 of 5 of exactly 14 digits, read as the operators' scanners
// are set up: no check digit verified, none dropped. Empty when nothing was
// read.
std::string ReadWithZbar(const GrayImage& image);
std::string ReadWithZxing(const GrayImage& image);

}  // namespace vantrel::test
