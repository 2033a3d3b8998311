#include "drivers/core/frame.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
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
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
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
  EXPECT_TRUE(read == vdi::RenderRgb(*screen, cursor)) << "pixels differ";
  std::remove(path.c_str());
}

TEST(FrameTest, UnwritablePngReportsWhy) {
  std::string error;
  const std::vector<std::uint8_t> rgb(3 * 4, 0);
  EXPECT_FALSE(vdi::WritePng("/nonexistent-directory/shot.png", rgb, 2, 2, error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(vdi::WritePng(TempPath("frame_test_bad.png"), rgb, 3, 3, error)) << "size does not match";
  EXPECT_FALSE(error.empty());
}

}  // namespace
