// SPDX-License-Identifier: GPL-3.0-or-later
// Pages as a printer sees them, for the tests that read labels back: a
// program found on PATH (pdftoppm, gs, qpdf), a PGM page read, a label's
// cell cut out of it.
#pragma once

#include <filesystem>
#include <string>

#include "core/labels/label_symbol.h"
#include "tests/support/readers.h"

namespace vantrel::test {

// The program's full path from PATH, or empty.
std::filesystem::path FindTool(const std::string& name);

// A binary PGM (P5, 8 bits) as pdftoppm and Ghostscript write them.
GrayImage ReadPgm(const std::filesystem::path& file);

// The part of a page rasterised at dpi that mm covers (mm from the page's
// top left corner).
GrayImage Crop(const GrayImage& page, const MmRect& mm, int dpi);

}  // namespace vantrel::test
