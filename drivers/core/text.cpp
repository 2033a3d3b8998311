/*
 * Paints one-bit shapes, characters from the cell font and bitmaps from the caller, onto the
 * shared screen. Both public operations first clip their whole rectangle with ClippedBar, then
 * visit pixels and hand the set ones to Paint, which applies the write mode and relies on that
 * clipping for its bounds.
 */
#include <cstdint>

#include "drivers/core/screen.h"

#include "cell_font.inc"

namespace vdi {

namespace {

constexpr int UnderlineRow = CellHeight - 1;
constexpr int UnderlineLength = CellWidth - 1;  // the glyphs keep their last column free

// Bit 7 is the leftmost column. Positions outside the cell count as blank, which lets PaintCell
// ask for row or column -1 when it looks for a shadow.
bool Ink(std::uint8_t character, int row, int column) {
  if (row < 0 || row >= CellHeight || column < 0 || column >= CellWidth) return false;
  return (CellFontRows[character][row] >> (7 - column)) & 1;
}

}  // namespace

// Each pixel is painted at most once, with ink before shadow; in exclusive-or mode a second
// painting would cancel the first. The shadow comes from this character alone, so it never spills
// into the next cell.
void Screen::PaintCell(int sx, int sy, std::uint8_t character, std::uint8_t colour, std::uint8_t mark,
                       const Box& text) {
  for (int row = 0; row < CellHeight; ++row) {
    const int y = sy + row;
    if (y < text.y1 || y > text.y2) continue;
    for (int column = 0; column < CellWidth; ++column) {
      const int x = sx + column;
      if (x < text.x1 || x > text.x2) continue;
      const bool underline = mark == MarkHotKey && row == UnderlineRow && column < UnderlineLength;
      if (Ink(character, row, column) || underline)
        Paint(x, y, colour);
      else if (mark > MarkHotKey && Ink(character, row - 1, column - 1))
        Paint(x, y, mark);
    }
  }
}

void Screen::OutText(std::int16_t x, std::int16_t y, const std::uint8_t* text, std::uint8_t colour,
                     std::uint8_t mark) {
  if (!text || text[0] == 0) return;
  const int length = text[0];
  // The text's cells, clipped: nothing is painted outside them, not even a
  // shadow.
  const Box cells = ClippedBar(x, y, x + length * CellWidth - 1, y + CellHeight - 1);
  if (cells.Empty()) return;
  for (int i = 0; i < length; ++i) {
    const int sx = view_[0] + x + i * CellWidth;
    // Skips cells wholly outside the clip; PaintCell trims those cut by its edge.
    if (sx > cells.x2 || sx + CellWidth - 1 < cells.x1) continue;
    PaintCell(sx, view_[1] + y, text[1 + i], colour, mark, cells);
  }
}

void Screen::DrawBitmap(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height, std::uint8_t,
                        std::uint8_t colour2, const std::uint8_t* bitmap) {
  if (!bitmap || width <= 0 || height <= 0) return;
  const Box bar = ClippedBar(x, y, x + width - 1, y + height - 1);
  if (bar.Empty()) return;
  // Rows are padded to whole bytes: a width of 10 takes 2.
  const int rowBytes = (width + 7) / 8;
  const int left = view_[0] + x, top = view_[1] + y;
  for (int sy = bar.y1; sy <= bar.y2; ++sy) {
    // Counted from the unclipped top, so rows cut off above are stepped over in the bitmap too.
    const std::uint8_t* row = bitmap + std::size_t(sy - top) * rowBytes;
    for (int sx = bar.x1; sx <= bar.x2; ++sx) {
      const int column = sx - left;
      // Column 9, for example, is bit 6 of the row's second byte.
      if ((row[column / 8] >> (7 - column % 8)) & 1) Paint(sx, sy, colour2);
    }
  }
}

}  // namespace vdi
