/*
 * Turns colour numbers and RGB values into the 16 screen colours. Two tables are filled once
 * during static initialisation: the RGB value of each number, then the nearest screen colour of
 * each number. The second is computed from the first, so their order of definition here matters.
 * Lookups by number read the tables, while a true colour is searched for on each call.
 */
#include "dxf/full/colours.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

// The 16 colours of the screen (the standard VGA palette).
constexpr std::array<std::uint32_t, 16> ScreenPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Fractions are cut, not rounded; each component must lie in 0..255 or it would spill into its
// neighbour.
std::uint32_t Rgb(double r, double g, double b) {
  const auto c = [](double v) { return static_cast<std::uint32_t>(std::floor(v)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

// The standard table: 1..9 named colours, 10..249 24 hues in 15 degree
// steps, each at five brightnesses (255, 204, 153, 127, 76) in full and in
// half saturation, 250..255 greys.
std::array<std::uint32_t, 256> MakeNumberTable() {
  std::array<std::uint32_t, 256> table{};
  constexpr std::uint32_t Named[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                       0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  for (int i = 0; i < 10; ++i) table[i] = Named[i];
  constexpr double Levels[5] = {255, 204, 153, 127, 76};
  for (int i = 10; i < 250; ++i) {
    // Number 35 gives hue 2 and shade 5: the pure colour (255, 127.5, 0) falls to (153, 76.5, 0)
    // at level 153, and half saturation lifts it to (153, 114.75, 76.5), stored as 0x99724C.
    const int hue = (i - 10) / 10, shade = (i - 10) % 10;
    const int sector = hue / 4;
    const double rise = (hue % 4) * 63.75, fall = 255 - rise;
    double rgb[3] = {0, 0, 0};
    switch (sector) {
      case 0: rgb[0] = 255, rgb[1] = rise; break;
      case 1: rgb[0] = fall, rgb[1] = 255; break;
      case 2: rgb[1] = 255, rgb[2] = rise; break;
      case 3: rgb[1] = fall, rgb[2] = 255; break;
      case 4: rgb[0] = rise, rgb[2] = 255; break;
      default: rgb[0] = 255, rgb[2] = fall; break;
    }
    const double level = Levels[shade / 2];
    for (double& c : rgb) {
      c = c * level / 255;
      if (shade % 2) c += (level - c) / 2;  // half saturation
    }
    table[i] = Rgb(rgb[0], rgb[1], rgb[2]);
  }
  constexpr std::uint32_t Greys[6] = {0x333333, 0x505050, 0x696969, 0x828282, 0xBEBEBE, 0xFFFFFF};
  for (int i = 0; i < 6; ++i) table[250 + i] = Greys[i];
  return table;
}

const std::array<std::uint32_t, 256> NumberTable = MakeNumberTable();

// Compares squared distances in RGB. The grey 0x808080 is 5547 from 0x555555 but 5292 from
// 0xAAAAAA, so it becomes index 7.
std::uint8_t Nearest(std::uint32_t rgb) {
  long best = -1;
  std::uint8_t index = 0;
  for (std::uint8_t i = 0; i < ScreenPalette.size(); ++i) {
    const std::uint32_t p = ScreenPalette[i];
    const long dr = static_cast<long>(rgb >> 16 & 0xFF) - static_cast<long>(p >> 16 & 0xFF);
    const long dg = static_cast<long>(rgb >> 8 & 0xFF) - static_cast<long>(p >> 8 & 0xFF);
    const long db = static_cast<long>(rgb & 0xFF) - static_cast<long>(p & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (best < 0 || distance < best) best = distance, index = i;  // ties keep the lower index
  }
  return index;
}

const std::array<std::uint8_t, 256> ScreenOfNumber = [] {
  std::array<std::uint8_t, 256> table{};
  for (int i = 1; i < 256; ++i) table[i] = Nearest(NumberTable[i]);
  table[7] = 15;
  table[0] = 15;
  return table;
}();

}  // namespace

std::uint32_t RgbOfNumber(int number) { return number >= 1 && number <= 255 ? NumberTable[number] : 0; }

std::uint32_t RgbOfScreenColour(int colour) {
  return colour >= 0 && colour < static_cast<int>(ScreenPalette.size()) ? ScreenPalette[static_cast<std::size_t>(colour)] : 0;
}

// The sign is ignored, so -3 gives the colour of 3. ColourByBlock and ColourByLayer both end at 15
// here, so a caller that wants the inherited colour must resolve it first.
std::uint8_t ScreenColourOfNumber(int number) {
  const int magnitude = std::abs(number);
  return magnitude >= 1 && magnitude <= 255 ? ScreenOfNumber[magnitude] : 15;
}

std::uint8_t ScreenColourOfRgb(std::uint32_t rgb) { return Nearest(rgb & 0xFFFFFF); }
