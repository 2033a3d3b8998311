#include "platform/draw.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/graphics.h"
#include "platform/mouse.h"

namespace {

constexpr int MaxClipRounds = 16;

enum OutFlag : unsigned { OutLeft = 1, OutRight = 2, OutTop = 4, OutBottom = 8 };

unsigned OutCode(std::int64_t x, std::int64_t y, std::int64_t xmax, std::int64_t ymax) {
  unsigned code = 0;
  if (x < 0) code |= OutLeft;
  if (x > xmax) code |= OutRight;
  if (y < 0) code |= OutTop;
  if (y > ymax) code |= OutBottom;
  return code;
}

}  // namespace

// Cohen-Sutherland. The products are taken in 64 bits: for 16-bit end points
// they equal the 32-bit ones, and end points beyond the 16-bit range keep the
// segment's direction. Division truncates toward zero, as C++ does.
void DrawLineCut(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t xmax,
                 std::int64_t ymax, std::uint8_t colour) {
  unsigned c1 = OutCode(x1, y1, xmax, ymax);
  unsigned c2 = OutCode(x2, y2, xmax, ymax);
  // Each round moves one end onto an edge; a visible segment needs at most
  // four rounds. The limit only ends the loop for a viewport of negative
  // size, where nothing is visible.
  for (int round = 0;; ++round) {
    if (c1 == 0 && c2 == 0) break;
    if ((c1 & c2) != 0 || round == MaxClipRounds) return;
    const unsigned c = c1 != 0 ? c1 : c2;
    std::int64_t x = 0;
    std::int64_t y = 0;
    // A flag of c is not shared by the other end, so the end points differ
    // in the coordinate divided by; the guards never fire for such flags.
    if (c & OutLeft) {
      if (x2 == x1) return;
      x = 0;
      y = y1 - ((y2 - y1) * x1) / (x2 - x1);
    } else if (c & OutRight) {
      if (x2 == x1) return;
      x = xmax;
      y = y1 + ((y2 - y1) * (xmax - x1)) / (x2 - x1);
    } else if (c & OutBottom) {
      if (y2 == y1) return;
      y = ymax;
      x = x1 + ((x2 - x1) * (ymax - y1)) / (y2 - y1);
    } else {
      if (y2 == y1) return;
      y = 0;
      x = x1 - ((x2 - x1) * y1) / (y2 - y1);
    }
    if (c == c1) {
      x1 = x, y1 = y;
      c1 = OutCode(x1, y1, xmax, ymax);
    } else {
      x2 = x, y2 = y;
      c2 = OutCode(x2, y2, xmax, ymax);
    }
  }
  Line(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
       static_cast<std::int16_t>(y2), colour);
}

namespace {

// Horizontal stretch for non-square viewports: 1 in a 4:3 viewport. A
// viewport without extent shows nothing, so any positive factor will do.
double AspectFactor() {
  const double a = (3.0 * (GetViewMaxX() + 1)) / (4.0 * (GetViewMaxY() + 1));
  return (a > 0.0 && std::isfinite(a)) ? a : 1.0;
}

// Rounds to the nearest integer, halves away from zero. Far beyond any
// screen the value is limited, which the clipper cuts away anyway.
std::int32_t RoundCoordinate(double value) {
  constexpr double Limit = 1.0e9;
  if (!(value > -Limit)) value = -Limit;  // also catches NaN
  if (value > Limit) value = Limit;
  // The truncated value and the exact remainder (|value| < 2^52) decide.
  auto whole = static_cast<std::int32_t>(value);
  const double rest = value - whole;
  if (rest >= 0.5) ++whole;
  if (rest <= -0.5) --whole;
  return whole;
}

// The polygon of circles and arcs: N chords from the offset (dx, dy), each
// the previous one turned by the angle whose sine and cosine are S and C.
// Each chord starts where the previous one ended, so every point is rounded once.
void DrawChords(std::int16_t x, std::int16_t y, double dx, double dy, int n, double s, double c, double a,
                std::uint8_t colour) {
  std::int32_t px = RoundCoordinate(x + dx), py = RoundCoordinate(y + dy);
  const std::int64_t xmax = GetViewMaxX(), ymax = GetViewMaxY();
  for (int i = 0; i < n; ++i) {
    const double nx = dx * c + a * dy * s;
    const double ny = dy * c - (dx / a) * s;
    const std::int32_t qx = RoundCoordinate(x + nx), qy = RoundCoordinate(y + ny);
    DrawLine32(px, py, qx, qy, colour, xmax, ymax);
    dx = nx, dy = ny, px = qx, py = qy;
  }
}

}  // namespace

void DrawFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  HideMouse();
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x1, y1, x1, y2, colour);
  DrawLine(x2, y1, x2, y2, colour);
  DrawLine(x1, y2, x2, y2, colour);
  ShowMouse();
}

void InvertFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::uint8_t thickness) {
  if (thickness == 0) return;
  const int t = thickness;
  const int u = t - 1;
  HideMouse();
  InvertBar(x1, y1, x2, static_cast<std::int16_t>(y1 + u));
  InvertBar(x1, static_cast<std::int16_t>(y2 - u), x2, y2);
  InvertBar(x1, static_cast<std::int16_t>(y1 + t), static_cast<std::int16_t>(x1 + u),
            static_cast<std::int16_t>(y2 - t));
  InvertBar(static_cast<std::int16_t>(x2 - u), static_cast<std::int16_t>(y1 + t), x2,
            static_cast<std::int16_t>(y2 - t));
  ShowMouse();
}

void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius, std::uint8_t colour) {
  const std::uint16_t saved = GetLinePattern();
  SetLinePattern(0xFF);
  const double a = AspectFactor();
  const int n = radius / 2 + 10;
  if (n == 10) {
    // Radius -1, 0 or 1. The pattern is restored on this way out too.
    PutPixel(x, y, colour);
  } else if (n > 0) {
    const double theta = 2.0 * std::numbers::pi / n;
    DrawChords(x, y, radius * a, 0.0, n, std::sin(theta), std::cos(theta), a, colour);
  }
  SetLinePattern(saved);
}

void DrawArc(std::int16_t x, std::int16_t y, std::int16_t startAngle, std::int16_t endAngle,
             std::int16_t radius, std::uint8_t colour) {
  int start = startAngle;
  int sweep = endAngle - start;
  if (std::abs(sweep) > 360) sweep %= 360;
  start %= 360;
  if (start < 0) start += 360;
  int end = start + sweep;
  if (end < start) end += 360;

  const std::uint16_t saved = GetLinePattern();
  SetLinePattern(0xFF);
  const double a = AspectFactor();
  const double startRad = start * std::numbers::pi / 180.0;
  const double dx = std::cos(startRad) * radius * a;
  const double dy = -std::sin(startRad) * radius;  // screen y grows downwards
  long n = std::lround(std::fabs((end - start) / 720.0) * radius) + 10;
  if (n == 0) n = 1;
  if (n > 0) {
    const double theta = ((end - start) * std::numbers::pi / 180.0) / static_cast<double>(n);
    DrawChords(x, y, dx, dy, static_cast<int>(n), std::sin(theta), std::cos(theta), a, colour);
  }
  SetLinePattern(saved);
}

void DrawBitmapItem(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                    std::uint8_t colour1, std::uint8_t colour2, const std::uint8_t* bitmap) {
  DrawBitmap(x, y, width, height, colour1, colour2, bitmap);
}

void SetViewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  DrvSetViewport(x1, y1, x2, y2);
}

void ClearViewport() {
  std::int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GetViewport(x1, y1, x2, y2);
  FillBar(0, 0, static_cast<std::int16_t>(x2 - x1), static_cast<std::int16_t>(y2 - y1),
          RoleColour(RoleScrnBkGnd));
}
