/*
 * Keeps the cursor as two 32 x 32 bit masks and a position, and merges them into a pixel buffer on
 * request. SetShape fills the masks from caller data or from the built-in arrow; Draw and Erase
 * merely record state, and CompositeOnto does the painting.
 */
#include "drivers/core/cursor.h"

#include "drivers/core/screen.h"

namespace vdi {

namespace {

// The default arrow, tip at the top-left: 'B' black, 'W' white, '.' clear.
constexpr const char* Arrow[] = {
    "B",
    "BB",
    "BWB",
    "BWWB",
    "BWWWB",
    "BWWWWB",
    "BWWWWWB",
    "BWWWWWWB",
    "BWWWWWWWB",
    "BWWWWWWWWB",
    "BWWWWWWWWWB",
    "BWWWWWWBBBBB",
    "BWWWBWWB",
    "BWWBBWWB",
    "BWB..BWWB",
    "BB...BWWB",
    "B.....BWWB",
    "......BWWB",
    ".......BWWB",
    ".......BBB",
};

std::uint32_t Le32(const std::uint8_t* p) {
  // The top byte is widened before the shift, as a value of 80h or more would not fit a signed
  // int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

void Cursor::Reset() {
  SetShape(nullptr);
  visible_ = false;
  x_ = y_ = 0;
}

void Cursor::SetShape(const std::uint8_t* shape) {
  if (shape) {
    for (int row = 0; row < CursorSize; ++row) {
      and_[row] = Le32(shape + 4 * row);
      xor_[row] = Le32(shape + 4 * CursorSize + 4 * row);
    }
    return;
  }
  // Starts fully transparent, so rows and columns the arrow lacks stay clear. The line "BWB"
  // becomes AND 1FFFFFFFh and XOR 40000000h.
  and_.fill(0xFFFFFFFFu);
  xor_.fill(0);
  int row = 0;
  for (const char* line : Arrow) {
    for (int column = 0; line[column]; ++column) {
      const std::uint32_t bit = 0x80000000u >> column;
      if (line[column] == '.') continue;
      and_[row] &= ~bit;
      if (line[column] == 'W') xor_[row] |= bit;
    }
    ++row;
  }
}

void Cursor::Draw(std::int16_t x, std::int16_t y) {
  x_ = x;
  y_ = y;
  visible_ = true;
}

void Cursor::CompositeOnto(std::uint8_t* pixels, int width, int height) const {
  if (!visible_ || !pixels) return;
  for (int row = 0; row < CursorSize; ++row) {
    const int y = y_ + row;
    // Clipping goes pixel by pixel, so a cursor partly off any edge, also at negative coordinates,
    // shows its remaining part.
    if (y < 0 || y >= height) continue;
    for (int column = 0; column < CursorSize; ++column) {
      const int x = x_ + column;
      if (x < 0 || x >= width) continue;
      const std::uint32_t bit = 0x80000000u >> column;
      const bool keep = and_[row] & bit, flip = xor_[row] & bit;
      std::uint8_t& pixel = pixels[std::size_t(y) * width + x];
      if (keep)
        pixel = flip ? pixel ^ HighestColour : pixel;
      else
        pixel = flip ? HighestColour : 0;
    }
  }
}

}  // namespace vdi
