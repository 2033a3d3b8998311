/*
 * Turns the screen's colour numbers into a picture with the cursor on it. ComposeFrame merges the
 * cursor into a copy, so the screen itself stays unchanged, and RenderRgb looks each number of
 * that copy up in the palette.
 */
#include "drivers/core/frame.h"

namespace vdi {

const std::array<Rgb, 16> VgaPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

std::vector<std::uint8_t> ComposeFrame(const Screen& screen, const Cursor& cursor) {
  std::vector<std::uint8_t> frame(screen.Pixels(), screen.Pixels() + std::size_t(screen.Width()) * screen.Height());
  cursor.CompositeOnto(frame.data(), screen.Width(), screen.Height());
  return frame;
}

std::vector<std::uint8_t> RenderRgb(const Screen& screen, const Cursor& cursor) {
  const std::vector<std::uint8_t> frame = ComposeFrame(screen, cursor);
  std::vector<std::uint8_t> rgb(frame.size() * 3);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // The mask keeps the index within the 16 palette entries whatever the upper bits of the byte
    // hold.
    const Rgb& colour = VgaPalette[frame[i] & HighestColour];
    rgb[3 * i] = colour.Red;
    rgb[3 * i + 1] = colour.Green;
    rgb[3 * i + 2] = colour.Blue;
  }
  return rgb;
}

}  // namespace vdi
