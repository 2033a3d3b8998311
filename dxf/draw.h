// The drawing both readings share: lines, arcs, circles, pixels and stroke
// text in viewport pixels (still as doubles), in a screen colour and the
// driver's current line pattern. Geometry beyond the 16-bit screen range is
// cut to it first, so the visible part keeps its place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/font.h"
#include "platform/graphics.h"

void DrawScreenLine(double x1, double y1, double x2, double y2, std::uint8_t colour);

// The viewport's extent, asked of the driver once for the many lines of a
// redraw (the viewport stays while it draws). -1: nothing drawn the quick way.
struct ScreenExtent {
  double MaxX = -1, MaxY = -1;
};
ScreenExtent CurrentScreenExtent();

// The ends of a segment as the driver's line takes them, when they all round
// into the viewport, nearly every segment of a drawing; false otherwise. They
// round as ToScreen does (halves to even): an end that rounds into 0..MaxX
// lies within half a pixel of that range, where ToScreen succeeds with the
// same value and DrawLine does not cut.
inline bool RoundedInView(double x1, double y1, double x2, double y2, const ScreenExtent& view, std::int16_t (&at)[4]) {
  constexpr double Shift = 6755399441055744.0;  // 1.5 * 2^52, as in ToScreen
  const double a = (x1 + Shift) - Shift, b = (y1 + Shift) - Shift;
  const double c = (x2 + Shift) - Shift, d = (y2 + Shift) - Shift;
  // Far beyond 2^51 the sums no longer round to integers, but they stay far
  // outside the viewport; NaN fails every test.
  if (!((a >= 0) & (a <= view.MaxX) & (c >= 0) & (c <= view.MaxX) & (b >= 0) & (b <= view.MaxY) & (d >= 0) &
        (d <= view.MaxY)))
    return false;
  at[0] = static_cast<std::int16_t>(a), at[1] = static_cast<std::int16_t>(b);
  at[2] = static_cast<std::int16_t>(c), at[3] = static_cast<std::int16_t>(d);
  return true;
}

// DrawScreenLine with the extent read beforehand: a segment RoundedInView
// goes straight to the driver, any other takes DrawScreenLine, which gives
// the driver the same line.
inline void DrawScreenLine(double x1, double y1, double x2, double y2, std::uint8_t colour, const ScreenExtent& view) {
  std::int16_t at[4];
  if (RoundedInView(x1, y1, x2, y2, view, at)) {
    Line(at[0], at[1], at[2], at[3], colour);
    return;
  }
  DrawScreenLine(x1, y1, x2, y2, colour);
}

// Angles in degrees, counter-clockwise on the screen from start to end; the
// primitives' arc when it fits the 16-bit range.
void DrawScreenArc(double x, double y, double startAngle, double endAngle, double radius, std::uint8_t colour);
void DrawScreenCircle(double x, double y, double radius, std::uint8_t colour);
void DrawScreenPixel(double x, double y, std::uint8_t colour);
// Upright stroke text: origin and height in pixels (code page 437 text).
void DrawScreenText(double x, double y, double height, const std::string& text, std::uint8_t colour);

// Line patterns of the driver (low 8 bits repeat along a line).
inline constexpr std::uint16_t SolidPattern = 0xFF;

// The stroke font for text placed in any direction: Stroke(x1, y1, x2, y2)
// for every stroke of Text, in font units from the text's origin (32 units:
// the height of a capital; x to the right along the text, y upwards).
template <typename StrokeSink>
void ForEachStroke(std::string_view text, StrokeSink&& stroke) {
  std::size_t size = 0;
  const std::uint8_t* image = FontImage(size);
  if (!image) return;
  // The low seven bits as a signed number.
  auto sign7 = [](std::uint8_t b) { return ((b & 0x7F) ^ 0x40) - 0x40; };
  int origin = 0;
  for (const char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    const std::size_t entry = 2 * std::size_t{ch};
    if (entry + 1 < size) {
      std::size_t at = 0x300 + (image[entry] | (image[entry + 1] << 8));
      int px = 0, py = 0;
      for (; at + 1 < size; at += 2) {
        const std::uint8_t bx = image[at], by = image[at + 1];
        if (bx == 0 && by == 0) break;
        const int nx = sign7(bx), ny = sign7(by);
        if (by & 0x80) stroke(origin + px, py, origin + nx, ny);
        px = nx, py = ny;
      }
    }
    if (0x200 + std::size_t{ch} < size) origin += image[0x200 + ch];
  }
}

// The advance of Text in font units.
int StrokeTextWidth(std::string_view text);
