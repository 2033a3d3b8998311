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

void DrawScreenLine(double x1, double y1, double x2, double y2, std::uint8_t colour);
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
  auto sign7 = [](std::uint8_t b) { return (b & 0x40) ? static_cast<int>(b & 0x7F) - 128 : static_cast<int>(b & 0x7F); };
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
