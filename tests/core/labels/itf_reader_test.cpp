// SPDX-License-Identifier: GPL-3.0-or-later
// The encoder's symbols as scanners see them: drawn at whole pixels per
// module and read back by zbar and ZXing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/labels/itf.h"
#include "core/sequence/sequence.h"
#include "tests/support/readers.h"

using vantrel::test::GrayImage;

namespace {

// The symbol with quiet zones of ten narrow modules, wide elements rounded
// to whole pixels, as the preview draws it.
GrayImage Draw(const std::string& digits, int narrowPx, double ratio) {
  const int widePx = static_cast<int>(std::lround(narrowPx * ratio));
  const std::string pattern = vantrel::ItfPattern(digits);
  int width = 20 * narrowPx;
  for (const char element : pattern) {
    width += element == 'w' ? widePx : narrowPx;
  }
  GrayImage image;
  image.width = width;
  image.height = 40;
  image.pixels.assign(static_cast<std::size_t>(width * image.height), 255);
  int x = 10 * narrowPx;
  bool bar = true;
  for (const char element : pattern) {
    const int w = element == 'w' ? widePx : narrowPx;
    if (bar) {
      for (int y = 0; y < image.height; ++y) {
        for (int i = 0; i < w; ++i) {
          image.pixels[static_cast<std::size_t>(y * width + x + i)] = 0;
        }
      }
    }
    x += w;
    bar = !bar;
  }
  return image;
}

}  // namespace

TEST(ItfReaders, ReadRandomLinesAtEachModuleSizeAndRatio) {
  const struct {
    int narrowPx;
    double ratio;
  } sizes[] = {{1, 3.0}, {2, 2.5}, {4, 2.25}, {3, 3.0}};
  std::mt19937 random(20240612);
  std::uniform_int_distribution<std::int32_t> value(vantrel::kMinValue,
                                                    vantrel::kMaxValue);
  for (const auto& size : sizes) {
    for (int n = 0; n < 100; ++n) {
      const std::string line = vantrel::SequenceLine(value(random));
      const GrayImage image = Draw(line, size.narrowPx, size.ratio);
      ASSERT_EQ(vantrel::test::ReadWithZbar(image), line)
          << size.narrowPx << " px, ratio " << size.ratio;
      ASSERT_EQ(vantrel::test::ReadWithZxing(image), line)
          << size.narrowPx << " px, ratio " << size.ratio;
    }
  }
}

TEST(ItfReaders, ReadLinesAGs1CheckWouldReject) {
  // 1234568 ends in 3 here; the GS1 complement rule wants 7. Lines ending
  // in 0 agree with both rules, so take one that does not.
  const std::string line = vantrel::SequenceLine(1234568);
  ASSERT_EQ(line, "00000012345683");
  const GrayImage image = Draw(line, 2, 2.5);
  EXPECT_EQ(vantrel::test::ReadWithZbar(image), line);
  EXPECT_EQ(vantrel::test::ReadWithZxing(image), line);
}

TEST(ItfReaders, ReadNothingFromABrokenSymbol) {
  // Without this the tests above could pass on a reader that guesses.
  GrayImage image = Draw("00000012345683", 2, 2.5);
  for (int y = 0; y < image.height; ++y) {
    for (int x = image.width / 2 - 6; x < image.width / 2 + 6; ++x) {
      image.pixels[static_cast<std::size_t>(y * image.width + x)] = 0;
    }
  }
  EXPECT_EQ(vantrel::test::ReadWithZbar(image), "");
  EXPECT_EQ(vantrel::test::ReadWithZxing(image), "");
}
