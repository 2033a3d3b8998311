// Drawing primitives above the driver: clipped lines, frames, inverted
// frames, circles and arcs, bitmaps and the clearing of the viewport. All
// coordinates are relative to the current viewport.
#pragma once

#include <cstdint>

void DrawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour);
// DrawLine for end points beyond the 16-bit range (circles, arcs and stroke
// text of large size): the same clipping, so the visible part keeps its place.
void DrawLine32(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour);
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
