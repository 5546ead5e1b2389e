// SPDX-License-Identifier: GPL-3.0-or-later
#include <zbar.h>

#include <memory>

#include "tests/support/readers.h"

namespace vantrel::test {

using namespace zbar;  // its C interface, seen from C++

// Wraps the gray pixels in a zbar image, scans it with only Interleaved 2 of 5 enabled, and
// returns the first symbol's text. The smart pointers free the scanner and the image on every
// return.
std::string ReadWithZbar(const GrayImage& image) {
  const std::unique_ptr<zbar_image_scanner_t,
                        decltype(&zbar_image_scanner_destroy)>
      scanner(zbar_image_scanner_create(), zbar_image_scanner_destroy);
  // Disabling every symbology must come first, or it would undo the line that enables I25.
  zbar_image_scanner_set_config(scanner.get(), ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
  zbar_image_scanner_set_config(scanner.get(), ZBAR_I25, ZBAR_CFG_ENABLE, 1);
  zbar_image_scanner_set_config(scanner.get(), ZBAR_I25, ZBAR_CFG_MIN_LEN, 14);
  zbar_image_scanner_set_config(scanner.get(), ZBAR_I25, ZBAR_CFG_MAX_LEN, 14);

  const std::unique_ptr<zbar_image_t, decltype(&zbar_image_destroy)> frame(
      zbar_image_create(), zbar_image_destroy);
  // Y800 is one gray byte per pixel, the layout GrayImage already has.
  zbar_image_set_format(frame.get(), zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(frame.get(), static_cast<unsigned>(image.width),
                      static_cast<unsigned>(image.height));
  // zbar only reads the pixels; they stay ours.
  zbar_image_set_data(frame.get(), image.pixels.data(), image.pixels.size(),
                      nullptr);
  if (zbar_scan_image(scanner.get(), frame.get()) <= 0) {
    return {};
  }
  const zbar_symbol_t* symbol = zbar_image_first_symbol(frame.get());
  // The text belongs to the image, so it is copied before frame is destroyed.
  return symbol != nullptr ? std::string(zbar_symbol_get_data(symbol)) : "";
}

}  // namespace vantrel::test
