// Glyph outlines for the stroke font, taken from the Hershey simplex sets and
// composed into the code page 437 characters the system's texts use.
#pragma once

#include <array>
#include <string>
#include <vector>

// Hershey coordinates: x to the right, y downwards; capitals of the simplex
// Roman set stand between y = -12 and the baseline y = 9.
struct GlyphPoint {
  double x = 0;
  double y = 0;
};
using GlyphStroke = std::vector<GlyphPoint>;

struct Glyph {
  bool Defined = false;
  double Left = 0;  // side bearings: the advance runs from Left to Right
  double Right = 0;
  std::vector<GlyphStroke> Strokes;
};

// The glyphs of one .jhf file, the first one for ASCII 32.
using HersheySet = std::vector<Glyph>;

// Reads a .jhf file; false with Error set when it cannot be read or parsed.
bool ReadHersheySet(const std::string& path, HersheySet& set, std::string& error);

struct HersheySets {
  HersheySet Roman;  // futural.jhf
  HersheySet Greek;  // greeks.jhf: Greek letters on the Latin keys
  HersheySet Math;   // mathlow.jhf: operators and arrows
};

// All 256 code page 437 characters; those the font lacks are not Defined.
std::array<Glyph, 256> ComposeCodePage(const HersheySets& sets);
