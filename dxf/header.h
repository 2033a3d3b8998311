// The HEADER section's drawing values and the mapping of drawing coordinates
// onto the current viewport.
#pragma once

#include <cstdint>

struct DxfPoint {
  double X = 0;
  double Y = 0;
};

struct DrawingHeader {
  DxfPoint LimMin{0.0, 0.0};
  DxfPoint LimMax{15.0, 11.25};
  std::int16_t PdMode = 0;
  double PdSize = 0.1;
};

// The values of the file being interpreted; defaults until its header sets them.
extern DrawingHeader Header;

void ResetHeader();
void ReadHeaderSection();

// Drawing point to viewport position and drawing lengths to pixels, still
// as doubles. The limits rectangle fills the viewport (0, 0)..(W, H), with
// drawing y upwards. An axis whose limits have no extent is mapped with the
// default extent of that axis from its LimMin, so the division never is by
// zero.
void MapPoint(double& x, double& y);
void ScaleX(double& d);
void ScaleY(double& d);

// Rounds to the nearest integer, halves to the even one; false when the
// result is not a signed 16-bit value (also for infinities and NaN).
inline bool ToScreen(double value, std::int16_t& pixel) {
  if (!(value >= -32768.5 && value <= 32767.5)) return false;
  // Adding and taking away 1.5 * 2^52 rounds to an integer, halves to even.
  constexpr double Shift = 6755399441055744.0;
  const double shifted = value + Shift;
  const double whole = shifted - Shift;
  if (whole < -32768 || whole > 32767) return false;
  pixel = static_cast<std::int16_t>(whole);
  return true;
}
