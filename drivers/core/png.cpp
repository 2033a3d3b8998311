// The PNG side of the frame: written and read back with libpng. The web
// build has no libpng and leaves this file out; its screenshots come from
// the canvas.
#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "drivers/core/frame.h"

namespace vdi {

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

namespace {

// Run-length matches only (any level gives the same): on the 640 x 458
// picture of a 50 MB drawing 1.9 ms for 100 KB, against 5 ms for 106 KB at
// level 1 and 14 ms for 104 KB at the default level 6; a sparse picture
// comes out at a few kilobytes either way.
constexpr int PngLevel = 1;
constexpr int PngStrategy = Z_RLE;

// libpng reports errors by longjmp to the caller's png_jmpbuf; the message
// goes into Message.
void PngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message;
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

class File {
 public:
  File(const std::string& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {}
  ~File() {
    if (file_) std::fclose(file_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  std::FILE* Get() const { return file_; }
  // Closes the file; false when the last writes failed.
  bool Close() {
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
  }

 private:
  std::FILE* file_;
};

// Two colour numbers to a byte, the left one in the high nibble.
void PackRow(const std::uint8_t* indices, int width, png_byte* row) {
  for (int x = 0; x + 1 < width; x += 2)
    row[x / 2] = static_cast<png_byte>((indices[x] & HighestColour) << 4 | (indices[x + 1] & HighestColour));
  if (width % 2) row[width / 2] = static_cast<png_byte>((indices[width - 1] & HighestColour) << 4);
}

// The writing itself, apart from the objects with destructors, so that the
// longjmp of an error skips none of them.
bool WriteIndexed(std::FILE* file, const std::uint8_t* indices, int width, int height, int stride, png_byte* row,
                  std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {VgaPalette[i].Red, VgaPalette[i].Green, VgaPalette[i].Blue};
  png_set_PLTE(png, info, palette, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, PngLevel);
  png_set_compression_strategy(png, PngStrategy);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    PackRow(indices + static_cast<std::size_t>(y) * stride, width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadIndexed(std::FILE* file, std::vector<std::uint8_t>& indices, int& width, int& height, std::string& error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  bool vga = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) <= 8 &&
             png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
             png_get_PLTE(png, info, &palette, &entries) && entries <= 16;
  for (int i = 0; vga && i < entries; ++i)
    vga = palette[i].red == VgaPalette[i].Red && palette[i].green == VgaPalette[i].Green &&
          palette[i].blue == VgaPalette[i].Blue;
  if (!vga) {
    error = "not a picture of the VGA palette";
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_packing(png);  // one colour number a byte
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w > 32767 || h > 32767 || png_get_rowbytes(png, info) != w) {
    error = "picture too large";
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  indices.assign(std::size_t(w) * h, 0);
  for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, &indices[std::size_t(y) * w], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const std::uint8_t* indices, int width, int height, int stride,
                     std::string& error) {
  if (width <= 0 || height <= 0 || stride < width || !indices) {
    error = "no picture to write";
    return false;
  }
  File file(path, "wb");
  if (!file.Get()) {
    error = std::strerror(errno);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width + 1) / 2);
  error.clear();
  const bool written = WriteIndexed(file.Get(), indices, width, height, stride, row.data(), error);
  if (!file.Close() || !written) {
    if (error.empty()) error = "cannot write the file";
    std::remove(path.c_str());
    return false;
  }
  return true;
}

bool ReadIndexedPng(const std::string& path, std::vector<std::uint8_t>& indices, int& width, int& height,
                    std::string& error) {
  File file(path, "rb");
  if (!file.Get()) {
    error = std::strerror(errno);
    return false;
  }
  error.clear();
  if (ReadIndexed(file.Get(), indices, width, height, error)) return true;
  if (error.empty()) error = "cannot read the file";
  return false;
}

bool WriteScreenPng(const std::string& path, const Screen& screen, const Cursor& cursor, std::string& error) {
  const std::vector<std::uint8_t> frame = ComposeFrame(screen, cursor);
  return WriteIndexedPng(path, frame.data(), screen.Width(), screen.Height(), screen.Width(), error);
}

}  // namespace vdi
