#include "platform/draw.h"

#include "platform/graphics.h"

void SetViewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  DrvSetViewport(x1, y1, x2, y2);
}
