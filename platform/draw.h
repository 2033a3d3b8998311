// Drawing primitives above the driver: clipped lines, frames, inverted
// frames, circles and arcs, bitmaps and the clearing of the viewport. All
// coordinates are relative to the current viewport.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

// The part of DrawLine32 for a segment that leaves the viewport: the
// Cohen-Sutherland cut against 0..xmax, 0..ymax, then the line.
void DrawLineCut(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t xmax,
                 std::int64_t ymax, std::uint8_t colour);

// DrawLine for end points beyond the 16-bit range (circles, arcs and stroke
// text of large size): the same clipping, so the visible part keeps its place.
// Inline, since a drawing makes millions of these calls: a segment wholly
// inside the viewport, the common case, is tested without branches and goes
// straight to the driver. Xmax and Ymax: the viewport's GetViewMaxX and
// GetViewMaxY, read once for many lines (a circle's chords).
inline void DrawLine32(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                       std::int64_t xmax, std::int64_t ymax) {
  const auto within = [](std::int64_t v, std::int64_t max) {
    return static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(max);
  };
  if ((xmax >= 0) & (ymax >= 0) & within(x1, xmax) & within(x2, xmax) & within(y1, ymax) & within(y2, ymax)) {
    Line(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
         static_cast<std::int16_t>(y2), colour);
    return;
  }
  DrawLineCut(x1, y1, x2, y2, xmax, ymax, colour);
}

inline void DrawLine32(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour) {
  DrawLine32(x1, y1, x2, y2, colour, GetViewMaxX(), GetViewMaxY());
}

inline void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  DrawLine32(x1, y1, x2, y2, colour);
}
void DrawFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);
void InvertFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::uint8_t thickness);
void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius, std::uint8_t colour);
void DrawArc(std::int16_t x, std::int16_t y, std::int16_t startAngle, std::int16_t endAngle,
             std::int16_t radius, std::uint8_t colour);
void DrawBitmapItem(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                    std::uint8_t colour1, std::uint8_t colour2, const std::uint8_t* bitmap);
void SetViewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void ClearViewport();
