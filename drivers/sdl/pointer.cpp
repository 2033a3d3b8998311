/*
 * Scales window pixels down to screen pixels and sums pointer moves into wrapping counters.
 */
#include "drivers/sdl/pointer.h"

namespace vdi {

int ScreenPixel(int windowPixel, int scale, int size) {
  if (windowPixel < 0 || scale < 1) return 0;
  const int pixel = windowPixel / scale;
  return pixel < size ? pixel : size - 1;
}

void PointerCounters::MoveTo(int x, int y) {
  // Modulo 65536: a step of -3 from 0 gives 65533.
  rawX_ = static_cast<std::uint16_t>(rawX_ + (x - x_));
  rawY_ = static_cast<std::uint16_t>(rawY_ + (y - y_));
  x_ = x;
  y_ = y;
}

void PointerCounters::WarpTo(int x, int y) {
  x_ = x;
  y_ = y;
}

}  // namespace vdi
