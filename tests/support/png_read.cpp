/*
 * Decodes a PNG through libpng's simplified interface into packed RGB rows, and supplies the 16
 * colours to compare pixels with.
 */
#include "tests/support/png_read.h"

#include <png.h>

bool ReadPng(const std::string& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set after the header is read, which fills in the file's own format. PNG_IMAGE_SIZE then counts
  // 3 bytes a pixel: 640 by 480 needs 921600.
  image.format = PNG_FORMAT_RGB;
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  picture.Rgb.assign(PNG_IMAGE_SIZE(image), 0);
  const bool ok = png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

std::uint32_t VgaColour(int index) {
  static const std::uint32_t palette[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  };
  // The mask keeps the index within the table: 17 gives entry 1.
  return palette[index & 15];
}
