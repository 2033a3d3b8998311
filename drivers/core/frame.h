// What the drivers show: the screen with the cursor on it, in the standard
// 16-colour VGA palette, as RGB pixels or a PNG file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "drivers/core/cursor.h"
#include "drivers/core/screen.h"

namespace vdi {

struct Rgb {
  std::uint8_t Red, Green, Blue;
};
extern const std::array<Rgb, 16> VgaPalette;

// The screen's colour numbers with the cursor composited.
std::vector<std::uint8_t> ComposeFrame(const Screen& screen, const Cursor& cursor);
// The composed frame as RGB triples, row by row from the top.
std::vector<std::uint8_t> RenderRgb(const Screen& screen, const Cursor& cursor);
// Writes RGB triples (width x height) as a PNG file; on failure false with
// the reason in Error.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height,
              std::string& error);
// Writes colour numbers 0..15 (width x height, Stride bytes from one row to
// the next) as a standard palette PNG of 4 bits per pixel in the VGA
// palette; on failure false with the reason in Error.
bool WriteIndexedPng(const std::string& path, const std::uint8_t* indices, int width, int height, int stride,
                     std::string& error);
// Reads a PNG that WriteIndexedPng wrote (palette, at most 16 entries, the
// VGA colours in their order) back as one colour number a byte; false with
// the reason in Error for any other file.
bool ReadIndexedPng(const std::string& path, std::vector<std::uint8_t>& indices, int& width, int& height,
                    std::string& error);
// The composed frame as a PNG file (WriteIndexedPng).
bool WriteScreenPng(const std::string& path, const Screen& screen, const Cursor& cursor, std::string& error);

}  // namespace vdi
