// Colours of the full reading: the standard colour numbers of DXF (1..255)
// and true colours (code 420, 0xRRGGBB), each shown as the nearest of the
// 16 screen colours.
#pragma once

#include <cstdint>

// Colour numbers with a meaning of their own.
inline constexpr int ColourByBlock = 0;
inline constexpr int ColourByLayer = 256;

// The screen colour of colour number 1..255 (others: of its magnitude, or 15).
std::uint8_t ScreenColourOfNumber(int number);
// The screen colour of a true colour 0xRRGGBB.
std::uint8_t ScreenColourOfRgb(std::uint32_t rgb);
// The RGB value of colour number 1..255 (0 outside).
std::uint32_t RgbOfNumber(int number);
// The RGB value of screen colour 0..15 (0 outside).
std::uint32_t RgbOfScreenColour(int colour);
