/*
 * Turns an XWD screenshot into packed RGB bytes. ReadXwd loads the whole file and passes it to
 * ParseXwd, which checks the header fields one after another and converts the pixels once all
 * checks have passed. A rejected file therefore leaves the picture as it was and sets the error.
 */
#include "tests/support/xwd_read.h"

#include <bit>
#include <fstream>
#include <iterator>

namespace {

// The header: 25 big-endian 32-bit fields, then the window name up to
// HeaderSize; then the colour map (12 bytes an entry), then the pixels.
enum Field {
  // The values count 32-bit words, not bytes: Width = 4 lies at bytes 16 to 19.
  HeaderSize = 0,
  FileVersion = 1,
  PixmapFormat = 2,
  Width = 4,
  Height = 5,
  ByteOrder = 7,
  BitsPerPixel = 11,
  BytesPerLine = 12,
  VisualClass = 13,
  RedMask = 14,
  GreenMask = 15,
  BlueMask = 16,
  ColourCount = 19,
  FieldCount = 25,
};

constexpr std::uint32_t XwdVersion = 7;
constexpr std::uint32_t ZPixmap = 2;
constexpr std::uint32_t TrueColour = 4, DirectColour = 5;
constexpr std::uint32_t ColourEntryBytes = 12;
constexpr std::uint32_t LargestSide = 16384;

std::uint32_t BigEndian32(const std::uint8_t* p) {
  // The first byte is widened to unsigned before the shift, since 0x80 or more moved up by 24 does
  // not fit a signed int.
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The 8-bit value of a channel of a pixel.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // Moves the channel down to bit 0 and scales its range to 0 to 255. For the mask 0xF800 the
  // shift is 11 and top is 31, so a stored 16 gives 16 * 255 / 31 = 131 and 31 gives 255. The mask
  // must not be 0, which ParseXwd rules out.
  const int shift = std::countr_zero(mask);
  const std::uint32_t top = mask >> shift;
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

bool ParseXwd(const std::vector<std::uint8_t>& file, Picture& picture, std::string& error) {
  // Has to come first: the loop below reads all 100 bytes of the fields.
  if (file.size() < FieldCount * 4) return error = "shorter than the header", false;
  std::uint32_t header[FieldCount];
  for (int i = 0; i < FieldCount; ++i) header[i] = BigEndian32(file.data() + 4 * i);
  if (header[FileVersion] != XwdVersion || header[HeaderSize] < FieldCount * 4)
    return error = "not an XWD file of version 7", false;
  if (header[PixmapFormat] != ZPixmap) return error = "not a ZPixmap image", false;
  if (header[VisualClass] != TrueColour && header[VisualClass] != DirectColour)
    return error = "not a true-colour image", false;
  const std::uint32_t bits = header[BitsPerPixel];
  if (bits != 16 && bits != 24 && bits != 32) return error = "unsupported pixel size", false;
  if (header[RedMask] == 0 || header[GreenMask] == 0 || header[BlueMask] == 0)
    return error = "no colour masks", false;
  // A line may be longer than its pixels need, but not shorter. The limit on the sides also keeps
  // width times pixel bytes within 32 bits.
  const std::uint32_t width = header[Width], height = header[Height], line = header[BytesPerLine];
  if (width == 0 || height == 0 || width > LargestSide || height > LargestSide || line < width * (bits / 8))
    return error = "impossible image size", false;
  if (header[ColourCount] > LargestSide) return error = "impossible colour map", false;
  // The colour map is stepped over, as the masks alone give the colours. A header size of 107 with
  // 256 entries puts the pixels at 107 + 3072 = 3179. The 64-bit sums keep large header values
  // from wrapping round and passing the size check.
  const std::uint64_t start = header[HeaderSize] + std::uint64_t{header[ColourCount]} * ColourEntryBytes;
  if (start + std::uint64_t{line} * height > file.size()) return error = "the pixels are cut short", false;

  const bool msbFirst = header[ByteOrder] == 1;
  const int bytes = static_cast<int>(bits / 8);
  picture.Width = static_cast<int>(width);
  picture.Height = static_cast<int>(height);
  picture.Rgb.assign(std::size_t{width} * height * 3, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Rows are BytesPerLine apart, so padding at their ends is skipped.
    const std::uint8_t* row = file.data() + start + std::uint64_t{line} * y;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + std::size_t{x} * bytes;
      // Assembles the pixel in the file's byte order: F8 00 with the high byte first and 00 F8
      // with the low byte first both give 0xF800.
      std::uint32_t pixel = 0;
      for (int i = 0; i < bytes; ++i)
        pixel |= static_cast<std::uint32_t>(p[i]) << (msbFirst ? 8 * (bytes - 1 - i) : 8 * i);
      std::uint8_t* out = picture.Rgb.data() + (std::size_t{y} * width + x) * 3;
      out[0] = Channel(pixel, header[RedMask]);
      out[1] = Channel(pixel, header[GreenMask]);
      out[2] = Channel(pixel, header[BlueMask]);
    }
  }
  return true;
}

bool ReadXwd(const std::string& path, Picture& picture, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = "cannot read " + path, false;
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseXwd(file, picture, error);
}
