/*
 * Checks the way from the screen's colour numbers to RGB bytes and PNG files. RenderRgb is first
 * held against fixed palette values, and then serves as the reference for the picture that
 * WriteScreenPng stores. Files are read back through libpng by the local ReadPng, independently of
 * the drivers' own reader, which is tested separately on the indexed format. Tests that write a
 * picture remove it again from the temporary directory.
 */
#include "drivers/core/frame.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using vdi::ScreenHeight;
using vdi::ScreenWidth;

std::string TempPath(const char* name) { return testing::TempDir() + name; }

// Reads a PNG back as RGB triples; empty when it cannot.
std::vector<std::uint8_t> ReadPng(const std::string& path, int& width, int& height) {
  // libpng's simplified interface wants the structure zeroed and its version set before the first
  // call.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // The format must be chosen before PNG_IMAGE_SIZE, which works out the buffer size from it.
  // Palette pictures are expanded to RGB here as well.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  // Set only on success, so a caller's width and height keep their old values when the result is
  // empty.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return rgb;
}

TEST(FrameTest, ColourNumbersShowInTheStandardPalette) {
  auto screen = std::make_unique<vdi::Screen>();
  screen->Reset();
  vdi::Cursor cursor;
  cursor.Reset();
  struct PaletteCase {
    std::uint8_t colour, red, green, blue;
  };
  const PaletteCase cases[] = {{0, 0, 0, 0},          {1, 0, 0, 0xAA},       {6, 0xAA, 0x55, 0},
                               {7, 0xAA, 0xAA, 0xAA}, {8, 0x55, 0x55, 0x55}, {9, 0x55, 0x55, 0xFF},
                               {14, 0xFF, 0xFF, 0x55}, {15, 0xFF, 0xFF, 0xFF}};
  // Colour n goes to column n of the top row, so its triple starts at byte 3 * n: colour 6 is
  // found at bytes 18 to 20.
  for (const PaletteCase& c : cases) screen->PutPixel(c.colour, 0, c.colour);
  const std::vector<std::uint8_t> rgb = vdi::RenderRgb(*screen, cursor);
  ASSERT_EQ(rgb.size(), std::size_t(ScreenWidth) * ScreenHeight * 3);
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour " << int(c.colour));
    EXPECT_EQ(rgb[3 * c.colour], c.red);
    EXPECT_EQ(rgb[3 * c.colour + 1], c.green);
    EXPECT_EQ(rgb[3 * c.colour + 2], c.blue);
  }
}

TEST(FrameTest, PngHoldsTheComposedScreen) {
  auto screen = std::make_unique<vdi::Screen>();
  screen->Reset();
  // Sixteen bars of 40 pixels fill the 640 columns, so the picture holds all the colours.
  for (int i = 0; i < 16; ++i) screen->FillBar(i * 40, 0, i * 40 + 39, 479, static_cast<std::uint8_t>(i));
  screen->Line(0, 0, 639, 479, 4);
  vdi::Cursor cursor;
  cursor.Reset();
  cursor.Draw(630, 470);  // cut by the screen edges
  const std::string path = TempPath("frame_test_shot.png");
  std::string error;
  ASSERT_TRUE(vdi::WriteScreenPng(path, *screen, cursor, error)) << error;
  int width = 0, height = 0;
  const std::vector<std::uint8_t> read = ReadPng(path, width, height);
  EXPECT_EQ(width, ScreenWidth);
  EXPECT_EQ(height, ScreenHeight);
  // Compared as one bool because a failing EXPECT_EQ would try to print the contents of both large
  // vectors.
  EXPECT_TRUE(read == vdi::RenderRgb(*screen, cursor)) << "pixels differ";
  std::remove(path.c_str());
}

TEST(FrameTest, UnwritablePngReportsWhy) {
  std::string error;
  const std::vector<std::uint8_t> rgb(3 * 4, 0);
  EXPECT_FALSE(vdi::WritePng("/nonexistent-directory/shot.png", rgb, 2, 2, error));
  EXPECT_FALSE(error.empty());
  // Emptied so that the next check cannot pass on the message of the first failure.
  error.clear();
  // The 12 bytes are enough for 2 x 2 pixels, while 3 x 3 would need 27.
  EXPECT_FALSE(vdi::WritePng(TempPath("frame_test_bad.png"), rgb, 3, 3, error)) << "size does not match";
  EXPECT_FALSE(error.empty());
}

// Screenshots are palette PNGs of 4 bits per pixel; odd widths keep their
// last column, and the reader takes back exactly what was written and
// refuses other PNGs.
TEST(FrameTest, IndexedPngIsAFourBitPalettePicture) {
  const std::string path = TempPath("frame_test_indexed.png");
  const std::string rgbPath = TempPath("frame_test_rgb.png");
  struct Cleanup {
    std::vector<std::string> Files;
    // A destructor removes the files even when a failing ASSERT leaves the test early.
    ~Cleanup() {
      for (const std::string& file : Files) std::remove(file.c_str());
    }
  } cleanup{{path, rgbPath}};
  // Seven pixels of 4 bits take three and a half bytes, so the last column sits alone in its byte.
  // The stride of 9 leaves two bytes after each row that must not reach the file.
  const int width = 7, height = 5, stride = 9;
  std::vector<std::uint8_t> indices(stride * height, 0xEE);  // bytes past the width are not written
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) indices[y * stride + x] = static_cast<std::uint8_t>((x * 5 + y * 3) % 16);
  std::string error;
  ASSERT_TRUE(vdi::WriteIndexedPng(path, indices.data(), width, height, stride, error)) << error;

  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Covers the 8-byte PNG signature and the 25 bytes of the IHDR chunk. Its data starts at byte 16
  // with four bytes each for width and height, which puts the bit depth at 24 and the colour type
  // at 25.
  unsigned char head[33] = {};
  EXPECT_EQ(std::fread(head, 1, sizeof head, file), sizeof head);
  std::fclose(file);
  EXPECT_EQ(head[24], 4) << "bit depth";
  EXPECT_EQ(head[25], 3) << "colour type: palette";

  int w = 0, h = 0;
  const std::vector<std::uint8_t> rgb = ReadPng(path, w, h);
  ASSERT_EQ(rgb.size(), std::size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const vdi::Rgb& colour = vdi::VgaPalette[indices[y * stride + x]];
      const std::size_t at = (std::size_t(y) * width + x) * 3;
      EXPECT_EQ(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2], colour.Red << 16 | colour.Green << 8 | colour.Blue)
          << x << "," << y;
    }

  std::vector<std::uint8_t> back;
  ASSERT_TRUE(vdi::ReadIndexedPng(path, back, w, h, error)) << error;
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);
  // The rows read back are packed without padding: row 1 is at 7 to 13 in back but at 9 to 15 in
  // indices.
  for (int y = 0; y < height; ++y)
    EXPECT_TRUE(std::equal(back.begin() + y * width, back.begin() + (y + 1) * width, indices.begin() + y * stride))
        << "row " << y;

  // A valid PNG of the wrong kind: RGB instead of palette.
  ASSERT_TRUE(vdi::WritePng(rgbPath, std::vector<std::uint8_t>(3 * 4, 0x55), 2, 2, error)) << error;
  EXPECT_FALSE(vdi::ReadIndexedPng(rgbPath, back, w, h, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(vdi::ReadIndexedPng(TempPath("frame_test_none.png"), back, w, h, error));
  EXPECT_FALSE(vdi::WriteIndexedPng("/nonexistent-directory/shot.png", indices.data(), width, height, stride, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
