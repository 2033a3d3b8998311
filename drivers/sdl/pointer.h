// The mouse driver's motion counters, kept from the host pointer's position:
// one mickey per screen pixel, so the drawn cursor stays under the pointer.
#pragma once

#include <cstdint>

namespace vdi {

// The screen pixel (0..Size-1) of a window pixel, the screen being shown
// Scale times enlarged; pointers outside the window count as at its edge.
int ScreenPixel(int windowPixel, int scale, int size);

class PointerCounters {
 public:
  // The pointer moved to screen pixel (x, y): the counters move with it.
  void MoveTo(int x, int y);
  // The program placed the pointer at (x, y): no motion is counted.
  void WarpTo(int x, int y);
  // The mouse driver was reset: the counters start again at 0.
  void ResetCounters() { rawX_ = rawY_ = 0; }
  std::uint16_t RawX() const { return rawX_; }
  std::uint16_t RawY() const { return rawY_; }

 private:
  int x_ = 0, y_ = 0;
  std::uint16_t rawX_ = 0, rawY_ = 0;  // wrap around like the mouse driver's
};

}  // namespace vdi
