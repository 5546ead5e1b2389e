// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the committed artwork back: what the window, Windows and the
// desktop will be given must be what was drawn for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads the whole file as raw bytes. One that cannot be opened gives an empty string instead of an
// error, so the size assertions in the tests are what report a missing picture.
std::string Load(const std::string& name) {
  std::ifstream in(std::string(VANTREL_RESOURCES_DIR) + "/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Little-endian. Each char goes through uint8_t first, because a signed char of 0xFF would widen
// to 0xFFFFFFFF and spoil the other byte. at() throws past the end.
std::uint32_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b.at(at)) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b.at(at + 1)))
             << 8;
}
// The shift binds tighter than the |, so only the upper half moves up by 16 bits.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}

}  // namespace

TEST(ProgramIcon, HoldsTheThirteenImages) {
  const std::string ico = Load("vantrel.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(U16(ico, 0), 0u);
  EXPECT_EQ(U16(ico, 2), 1u);  // an icon, not a cursor
  ASSERT_EQ(U16(ico, 4), 13u);

  // Compared by position, so the order of the images counts too. The next test relies on it:
  // images 8 to 12 are the 32-bit ones.
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
      {48, 4}, {32, 4},   {24, 4},  {16, 4},  {48, 8},  {32, 8}, {24, 8},
      {16, 8}, {128, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    // The 6-byte header is followed by entries of 16 bytes: image 0 is at 6, image 1 at 22.
    const std::size_t entry = 6 + 16 * i;
    const auto [size, bits] = expected[i];
    EXPECT_EQ(static_cast<std::uint8_t>(ico[entry]), size);
    EXPECT_EQ(static_cast<std::uint8_t>(ico[entry + 1]), size);
    // The colour count is a single byte: 16 fits, but the 256 colours of an 8-bit image do not and
    // are written as 0.
    EXPECT_EQ(static_cast<std::uint8_t>(ico[entry + 2]), bits == 4 ? 16u : 0u);
    EXPECT_EQ(U16(ico, entry + 6), bits);
    const std::uint32_t length = U32(ico, entry + 8);
    const std::uint32_t offset = U32(ico, entry + 12);
    // Added in 64 bits, so that a huge offset cannot wrap round and pass.
    ASSERT_LE(std::uint64_t{offset} + length, ico.size());

    // The image itself: a bitmap header agreeing with its entry.
    EXPECT_EQ(U32(ico, offset), 40u);
    EXPECT_EQ(U32(ico, offset + 4), size);
    EXPECT_EQ(U32(ico, offset + 8), 2 * size);  // colour bits and mask
    EXPECT_EQ(U16(ico, offset + 14), bits);
    const std::uint32_t palette = bits <= 8 ? (1u << bits) * 4 : 0;
    // Rows are padded to whole 32-bit words. At 24 pixels and 4 bits, 96 bits make 12 bytes, and
    // the one-bit mask row takes 4; with a 64-byte palette the length is 40 + 64 + 24 * 16 = 488.
    const std::uint32_t stride = (size * bits + 31) / 32 * 4;
    const std::uint32_t mask = (size + 31) / 32 * 4;
    EXPECT_EQ(length, 40 + palette + size * (stride + mask));
  }
}

TEST(ProgramIcon, TrueColourImagesAreRoundWithSeeThroughCorners) {
  const std::string ico = Load("vantrel.ico");
  for (std::size_t i = 8; i < 13; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const std::uint32_t width = static_cast<std::uint8_t>(ico[entry]);
    const std::uint32_t size = width != 0 ? width : 256;  // 0 stands for 256
    // At 32 bits there is no palette, so the pixels follow the 40-byte header directly.
    const std::uint32_t pixels = U32(ico, entry + 12) + 40;
    auto alpha = [&](std::uint32_t x, std::uint32_t yFromBottom) {
      return static_cast<std::uint8_t>(
          ico.at(pixels + (yFromBottom * size + x) * 4 + 3));
    };
    SCOPED_TRACE(size);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(size - 1, size - 1), 0);
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
  }
}

TEST(ButtonPictures, Are32By32TrueColourOnMagenta) {
  for (const char* name : {"generate.bmp", "save.bmp"}) {
    SCOPED_TRACE(name);
    const std::string bmp = Load(name);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32(bmp, 18), 32u);
    EXPECT_EQ(U32(bmp, 22), 32u);  // positive: stored bottom row first
    EXPECT_EQ(U16(bmp, 28), 24u);
    EXPECT_EQ(U32(bmp, 30), 0u);  // uncompressed
    const std::uint32_t data = U32(bmp, 10);
    // The bottom-left pixel, the see-through colour: magenta (B, G, R).
    EXPECT_EQ(bmp.substr(data, 3), std::string("\xFF\x00\xFF", 3));
    // Something is drawn on it.
    std::size_t drawn = 0;
    // A row is 32 * 3 = 96 bytes, already a multiple of four, so there is no padding and p can run
    // straight across the rows. The explicit length 3 keeps the zero byte inside the literal.
    for (std::size_t p = 0; p < 32 * 32; ++p) {
      drawn += bmp.substr(data + 3 * p, 3) != std::string("\xFF\x00\xFF", 3);
    }
    EXPECT_GT(drawn, 200u);
  }
}
