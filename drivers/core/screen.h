// The drivers' shared screen: 640 x 480 pixels of colour numbers 0..15 and
// the drawing state of the driver operations (viewport, line pattern, write
// mode). Both driver modules draw here; they differ only in how they show it.
// A program that links the headless driver in (dxfshot) may give it another
// size, up to MaxScreenSide a side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vdi {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;
inline constexpr int MaxScreenSide = 8192;
inline constexpr std::uint8_t HighestColour = 15;
inline constexpr int CellWidth = 8;
inline constexpr int CellHeight = 14;

// Header of a GetImage buffer; the pixels follow it, two to a byte (the left
// one in the high nibble), each row starting on a new byte. Only the part of
// the rectangle that lies on the screen is kept: Width x Height pixels whose
// top-left pixel is OffsetX, OffsetY pixels right of and below the
// rectangle's top-left corner.
struct ImageHeader {
  std::uint16_t Width;
  std::uint16_t Height;
  std::int32_t OffsetX;
  std::int32_t OffsetY;
};
static_assert(sizeof(ImageHeader) == 12);

// The write modes. Any other mode draws as WriteReplace.
enum WriteMode : std::uint8_t { WriteReplace = 0, WriteXor = 1 };

// Marks of OutText.
enum TextMark : std::uint8_t {
  MarkPlain = 0,
  MarkHotKey = 1,  // underlined on the cell's bottom row
  // 2 and above: the text with a shadow in colour `mark`, one pixel right
  // and below each ink pixel, kept inside the text's cells.
};

class Screen {
 public:
  explicit Screen(int width = ScreenWidth, int height = ScreenHeight) { Resize(width, height); }
  // Black, whole-screen viewport, solid lines, replace mode.
  void Reset();
  // A screen of Width x Height pixels (each 1..MaxScreenSide), reset.
  void Resize(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Screen coordinates, corners inclusive. Later coordinates are relative to
  // (x1, y1) and clipped to the rectangle (and the screen); reversed corners
  // leave nothing to draw on.
  void SetViewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void GetViewport(std::int16_t* corners) const;
  // Width and height of the viewport less one, kept to 16 bits.
  std::int16_t GetViewMaxX() const { return viewMax_[0]; }
  std::int16_t GetViewMaxY() const { return viewMax_[1]; }
  void SetLinePattern(std::uint16_t pattern) {
    pattern_ = pattern;
    UpdateDrawingState();
  }
  std::uint16_t GetLinePattern() const { return pattern_; }
  void SetWriteMode(std::uint8_t mode) {
    mode_ = mode;
    UpdateDrawingState();
  }
  std::uint8_t GetWriteMode() const { return mode_; }

  // The drawing operations, in viewport coordinates. Colours are taken
  // modulo 16; painting honours the write mode. A rectangle whose x1 > x2
  // or y1 > y2 is empty.
  void FillBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);
  // Both end points inclusive; the low 8 bits of the line pattern repeat
  // along the line from (x1, y1), bit 7 first. Inline: a drawing makes
  // millions of these calls, nearly all of them short lines in the viewport.
  void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
    const int x = view_[0] + x1, y = view_[1] + y1;
    const int xEnd = view_[0] + x2, yEnd = view_[1] + y2;
    // Both ends in the viewport on the screen, tested without branches.
    const bool inside = (static_cast<unsigned>(x - clip_.Left) <= clip_.Width) &
                        (static_cast<unsigned>(xEnd - clip_.Left) <= clip_.Width) &
                        (static_cast<unsigned>(y - clip_.Top) <= clip_.Height) &
                        (static_cast<unsigned>(yEnd - clip_.Top) <= clip_.Height) & clip_.Visible;
    if (inside & clip_.Solid) {
      // Most lines of a drawing are short (points, chords of small circles,
      // strokes of small text): their pixels from the table, without a
      // branch. Painting the last pixel again changes nothing in replace mode.
      const auto column = static_cast<unsigned>(xEnd - x + ShortReach);
      const auto row = static_cast<unsigned>(yEnd - y + ShortReach);
      if ((column < ShortSide) & (row < ShortSide)) {
        std::uint8_t* const first = &pixels_[std::size_t(y) * width_ + x];
        const std::int32_t* const offsets = shortLines_[column * ShortSide + row];
        for (int i = 0; i <= ShortReach; ++i) first[offsets[i]] = colour & HighestColour;
        return;
      }
      return SolidLine(x, y, xEnd, yEnd, colour & HighestColour);
    }
    if (inside) return PatternLine(x, y, xEnd, yEnd, colour);
    ClippedLine(x, y, xEnd, yEnd, colour);
  }
  // Exclusive-or with 15, so a second call restores the pixels.
  void InvertBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour);
  // Copies the screen pixels of the source rectangle to the target; the two
  // may overlap. Target pixels whose source lies off the screen stay.
  void CopyArea(std::int16_t sx, std::int16_t sy, std::int16_t tx, std::int16_t ty, std::int16_t width,
                std::int16_t height);
  // One-bit image, rows padded to whole bytes, most significant bit leftmost:
  // 1-bits are painted in colour2, 0-bits leave the screen (colour1 is not
  // used). Only the bytes of visible pixels are read.
  void DrawBitmap(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height, std::uint8_t colour1,
                  std::uint8_t colour2, const std::uint8_t* bitmap);
  // Length-prefixed code page 437 text in 8 x 14 cells, top-left at (x, y);
  // only the ink is painted. Mark: see TextMark.
  void OutText(std::int16_t x, std::int16_t y, const std::uint8_t* text, std::uint8_t colour, std::uint8_t mark);
  // The whole screen in that colour, whatever the viewport.
  void SetScreenBackground(std::uint8_t colour);

  // Save-under images: ImageSize is exactly what GetImage writes. PutImage
  // puts a saved image back with the rectangle's top-left corner at (x, y),
  // clipped to the viewport; mode 1 combines by exclusive-or, any other
  // replaces. A header larger than the screen draws nothing.
  std::int32_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) const;
  void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* buffer) const;
  void PutImage(std::int16_t x, std::int16_t y, const void* buffer, std::uint8_t mode);

  // The pixel at screen coordinates; 0 off the screen.
  std::uint8_t At(int x, int y) const;
  // All pixels, row by row from the top.
  const std::uint8_t* Pixels() const { return pixels_.data(); }

 private:
  static std::int16_t Saturated(int value) {
    return static_cast<std::int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
  }
  // A rectangle in screen coordinates, corners inclusive; empty when
  // x1 > x2 or y1 > y2.
  struct Box {
    int x1, y1, x2, y2;
    bool Empty() const { return x1 > x2 || y1 > y2; }
  };
  Box Clip() const;
  // The viewport rectangle (x1, y1)-(x2, y2), in screen coordinates and
  // clipped; empty for reversed corners.
  Box ClippedBar(int x1, int y1, int x2, int y2) const;
  Box OnScreen(int x1, int y1, int x2, int y2) const;
  // A pixel known to be on the screen.
  void Paint(int sx, int sy, std::uint8_t colour) {
    std::uint8_t& pixel = pixels_[std::size_t(sy) * width_ + sx];
    const std::uint8_t ink = colour & HighestColour;
    pixel = mode_ == WriteXor ? pixel ^ ink : ink;
  }
  // A solid line in replace mode wholly on the screen, longer than the short ones.
  void SolidLine(int x, int y, int xEnd, int yEnd, std::uint8_t colour);
  // The pixels of every short line, up to ShortReach along each axis, as
  // offsets from its first pixel in the pixel rows of this screen's width;
  // lines of fewer than ShortReach + 1 pixels repeat their last one.
  static constexpr int ShortReach = 4;
  static constexpr int ShortSide = 2 * ShortReach + 1;
  void MakeShortLines();
  // The general loop, for a line wholly in the viewport (no pixel tests) or not.
  void PatternLine(int x, int y, int xEnd, int yEnd, std::uint8_t colour);
  void ClippedLine(int x, int y, int xEnd, int yEnd, std::uint8_t colour);
  void PaintCell(int sx, int sy, std::uint8_t character, std::uint8_t colour, std::uint8_t mark, const Box& text);

  // What Line needs to know whether a line takes a quick way: the viewport
  // on the screen as its top-left corner and extent, whether anything of it
  // is on the screen, and whether lines are solid in replace mode. It and
  // viewMax_ are brought up to date by every change of viewport, pattern or
  // mode.
  struct LineClip {
    int Left = 0, Top = 0;
    unsigned Width = ScreenWidth - 1, Height = ScreenHeight - 1;
    bool Visible = true, Solid = true;
  };
  void UpdateDrawingState();

  int width_ = ScreenWidth, height_ = ScreenHeight;
  std::vector<std::uint8_t> pixels_;
  std::int16_t view_[4] = {0, 0, ScreenWidth - 1, ScreenHeight - 1};
  std::uint16_t pattern_ = 0xFF;
  std::uint8_t mode_ = WriteReplace;
  LineClip clip_;
  // GetViewMaxX and GetViewMaxY, asked for by every line a drawing draws.
  std::int16_t viewMax_[2] = {ScreenWidth - 1, ScreenHeight - 1};
  // By (dx + ShortReach) * ShortSide + dy + ShortReach.
  std::int32_t shortLines_[ShortSide * ShortSide][ShortReach + 1] = {};
};

}  // namespace vdi
