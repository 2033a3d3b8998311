#include "drivers/core/frame.h"

#include <png.h>

#include <cstring>

namespace vdi {

const std::array<Rgb, 16> VgaPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

std::vector<std::uint8_t> ComposeFrame(const Screen& screen, const Cursor& cursor) {
  std::vector<std::uint8_t> frame(screen.Pixels(), screen.Pixels() + ScreenWidth * ScreenHeight);
  cursor.CompositeOnto(frame.data());
  return frame;
}

std::vector<std::uint8_t> RenderRgb(const Screen& screen, const Cursor& cursor) {
  const std::vector<std::uint8_t> frame = ComposeFrame(screen, cursor);
  std::vector<std::uint8_t> rgb(frame.size() * 3);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const Rgb& colour = VgaPalette[frame[i] & HighestColour];
    rgb[3 * i] = colour.Red;
    rgb[3 * i + 1] = colour.Green;
    rgb[3 * i + 2] = colour.Blue;
  }
  return rgb;
}

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height,
              std::string& error) {
  if (width <= 0 || height <= 0 || rgb.size() != std::size_t(width) * height * 3) {
    error = "no picture to write";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    error = image.message[0] ? image.message : "cannot write the file";
    png_image_free(&image);
    return false;
  }
  return true;
}

bool WriteScreenPng(const std::string& path, const Screen& screen, const Cursor& cursor, std::string& error) {
  return WritePng(path, RenderRgb(screen, cursor), ScreenWidth, ScreenHeight, error);
}

}  // namespace vdi
