// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/page_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "tests/support/test_support.h"

namespace vantrel::test {

// The program's full path from PATH, or empty.
std::filesystem::path FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const auto end = std::min(dirs.find(':', start), dirs.size());
    const std::filesystem::path candidate =
        std::filesystem::path(dirs.substr(start, end - start)) / name;
    if (!candidate.empty() && std::filesystem::exists(candidate)) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

GrayImage ReadPgm(const std::filesystem::path& file) {
  const std::string bytes = ReadFile(file);
  GrayImage image;
  // "P5", width, height and 255, each after white space or a "#" comment
  // line (Ghostscript writes one), then one white space and the pixels.
  std::size_t at = 2;
  int fields[3] = {};
  for (int& field : fields) {
    while (at < bytes.size() &&
           (std::isspace(static_cast<unsigned char>(bytes[at])) != 0 ||
            bytes[at] == '#')) {
      at = bytes[at] == '#' ? bytes.find('\n', at) : at + 1;
    }
    std::size_t used = 0;
    field = std::stoi(bytes.substr(at, 12), &used);
    at += used;
  }
  image.width = fields[0];
  image.height = fields[1];
  ++at;
  image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.end());
  EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) *
                                     static_cast<std::size_t>(image.height));
  return image;
}

GrayImage Crop(const GrayImage& page, const MmRect& mm, int dpi) {
  const auto px = [dpi](double v) {
    return static_cast<int>(std::lround(v * dpi / 25.4));
  };
  const int x0 = std::max(0, px(mm.x));
  const int y0 = std::max(0, px(mm.y));
  const int x1 = std::min(page.width, px(mm.x + mm.width));
  const int y1 = std::min(page.height, px(mm.y + mm.height));
  GrayImage cell;
  cell.width = x1 - x0;
  cell.height = y1 - y0;
  for (int y = y0; y < y1; ++y) {
    const auto row =
        page.pixels.begin() + static_cast<std::ptrdiff_t>(y) * page.width + x0;
    cell.pixels.insert(cell.pixels.end(), row, row + cell.width);
  }
  return cell;
}

}  // namespace vantrel::test
