// The mouse cursor as an overlay: the screen itself never holds it, it is
// combined with the screen only when the screen is shown or shot, so drawing
// and saving screen areas never meet it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "drivers/core/screen.h"

namespace vdi {

inline constexpr int CursorSize = 32;
inline constexpr int CursorShapeBytes = 260;

class Cursor {
 public:
  // The default arrow, hidden.
  void Reset();

  // A 260-byte shape: 32 AND rows, then 32 XOR rows, each a 32-bit
  // little-endian value whose most significant bit is the leftmost pixel;
  // the hot spot that follows is the caller's business. Null: the default
  // arrow.
  void SetShape(const std::uint8_t* shape);
  // Shown with its top-left corner at (x, y), screen coordinates.
  void Draw(std::int16_t x, std::int16_t y);
  void Erase() { visible_ = false; }
  bool Visible() const { return visible_; }
  int X() const { return x_; }
  int Y() const { return y_; }

  // Combines the cursor with a copy of the screen (640 x 480 colour
  // numbers): AND 1 / XOR 0 keeps the pixel, AND 0 / XOR 0 paints 0,
  // AND 0 / XOR 1 paints 15, AND 1 / XOR 1 inverts it.
  void CompositeOnto(std::uint8_t* pixels, int width = ScreenWidth, int height = ScreenHeight) const;

 private:
  std::array<std::uint32_t, CursorSize> and_{};
  std::array<std::uint32_t, CursorSize> xor_{};
  bool visible_ = false;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace vdi
