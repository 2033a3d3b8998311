// Reads a PNG screenshot back as RGB pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb;  // 3 bytes a pixel, rows top to bottom

  std::uint32_t At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * Width + x) * 3;
    return static_cast<std::uint32_t>(Rgb[i] << 16 | Rgb[i + 1] << 8 | Rgb[i + 2]);
  }
};

// False when the file is missing or not a PNG.
bool ReadPng(const std::string& path, Picture& picture);

// The standard VGA palette as 0xRRGGBB.
std::uint32_t VgaColour(int index);
