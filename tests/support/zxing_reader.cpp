// SPDX-License-Identifier: GPL-3.0-or-later
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "tests/support/readers.h"

namespace vantrel::test {

std::string ReadWithZxing(const GrayImage& image) {
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::ITF);
  hints.setValidateITFCheckSum(false);
  hints.setTryHarder(true);
  // ReadBarcodes (plural) aborts on some images in this version.
  const ZXing::Result result = ZXing::ReadBarcode(
      {image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum},
      hints);
  return result.isValid() ? result.text() : std::string();
}

}  // namespace vantrel::test
