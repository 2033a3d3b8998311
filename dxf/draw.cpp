#include "dxf/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dxf/header.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

constexpr double ScreenMin = -32768;
constexpr double ScreenMax = 32767;
// Circles larger than this many pixels that do not fit the screen range are
// not drawn: their visible part cannot be placed to a pixel.
constexpr double LargestPolygonRadius = 1e7;
constexpr int MostPolygonSegments = 20000;

// Cuts the segment to the signed 16-bit range (Liang-Barsky). Differences
// are formed from halves so that no finite input overflows; a cut end point
// takes the edge's coordinate exactly and the other one by interpolation.
bool ClipToScreenRange(double& x1, double& y1, double& x2, double& y2) {
  struct Cut {
    double T;
    int Axis = -1;  // 0: x, 1: y, -1: the end point itself
    double Edge = 0;
  };
  Cut enter{0}, leave{1};
  const double start[2] = {x1, y1};
  const double half[2] = {0.5 * x2 - 0.5 * x1, 0.5 * y2 - 0.5 * y1};
  for (int axis = 0; axis < 2; ++axis) {
    if (half[axis] == 0) {
      if (start[axis] < ScreenMin || start[axis] > ScreenMax) return false;
      continue;
    }
    Cut a{(0.5 * ScreenMin - 0.5 * start[axis]) / half[axis], axis, ScreenMin};
    Cut b{(0.5 * ScreenMax - 0.5 * start[axis]) / half[axis], axis, ScreenMax};
    if (half[axis] < 0) std::swap(a, b);  // by direction: the two T may be equal after rounding
    if (a.T > enter.T) enter = a;
    if (b.T < leave.T) leave = b;
  }
  if (enter.T > leave.T) return false;
  const double end[2] = {x2, y2};
  auto at = [&](const Cut& cut, int axis) {
    if (cut.Axis == axis) return cut.Edge;
    const double t = cut.T;
    const double value = t <= 0.5 ? start[axis] + 2 * (t * half[axis]) : end[axis] - 2 * ((1 - t) * half[axis]);
    return std::clamp(value, ScreenMin, ScreenMax);
  };
  const double nx1 = at(enter, 0), ny1 = at(enter, 1), nx2 = at(leave, 0), ny2 = at(leave, 1);
  x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
  return true;
}

// A segment in viewport pixels, still as doubles. End points outside the
// 16-bit range are first cut to it, so the visible part keeps its place.
void DrawPixelLine(double x1, double y1, double x2, double y2, std::uint8_t colour) {
  std::int16_t a = 0, b = 0, c = 0, d = 0;
  if (ToScreen(x1, a) && ToScreen(y1, b) && ToScreen(x2, c) && ToScreen(y2, d)) {
    DrawLine(a, b, c, d, colour);
    return;
  }
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  if (!ClipToScreenRange(x1, y1, x2, y2)) return;
  if (ToScreen(x1, a) && ToScreen(y1, b) && ToScreen(x2, c) && ToScreen(y2, d)) DrawLine(a, b, c, d, colour);
}

// The same polygon as DrawArc would draw, for a centre or radius beyond the
// 16-bit range: each segment cut to the range on its own, only when the
// circle can reach the viewport.
void DrawLargeArc(double cx, double cy, double radius, double startDeg, double sweepDeg, std::uint8_t colour) {
  if (!std::isfinite(cx) || !std::isfinite(cy) || !(radius > 0) || radius > LargestPolygonRadius) return;
  const double w = GetViewMaxX();
  const double h = GetViewMaxY();
  const double aspect = (3 * (w + 1)) / (4 * (h + 1));
  const double rx = radius * aspect;
  if (cx + rx < 0 || cx - rx > w || cy + radius < 0 || cy - radius > h) return;
  const double turns = std::abs(sweepDeg) / 360;
  const int segments = static_cast<int>(
      std::clamp(std::ceil(turns * std::numbers::pi * std::sqrt(radius)), 8.0, double{MostPolygonSegments}));
  const double start = startDeg * std::numbers::pi / 180;
  const double step = sweepDeg * std::numbers::pi / 180 / segments;
  double px = cx + rx * std::cos(start), py = cy - radius * std::sin(start);
  for (int i = 1; i <= segments; ++i) {
    const double a = start + step * i;
    const double nx = cx + rx * std::cos(a), ny = cy - radius * std::sin(a);
    DrawPixelLine(px, py, nx, ny, colour);
    px = nx, py = ny;
  }
}

// An angle in whole degrees for DrawArc; angles beyond the 16-bit range are
// first brought into one turn.
std::int16_t ArcAngle(double degrees) {
  std::int16_t angle = 0;
  if (ToScreen(degrees, angle)) return angle;
  if (!std::isfinite(degrees)) return 0;
  ToScreen(std::fmod(degrees, 360.0), angle);
  return angle;
}

}  // namespace

void DrawScreenLine(double x1, double y1, double x2, double y2, std::uint8_t colour) {
  DrawPixelLine(x1, y1, x2, y2, colour);
}

ScreenExtent CurrentScreenExtent() { return {static_cast<double>(GetViewMaxX()), static_cast<double>(GetViewMaxY())}; }

void DrawScreenArc(double x, double y, double startAngle, double endAngle, double radius, std::uint8_t colour) {
  const std::int16_t start = ArcAngle(startAngle);
  const std::int16_t end = ArcAngle(endAngle);
  std::int16_t cx = 0, cy = 0, r = 0;
  if (ToScreen(x, cx) && ToScreen(y, cy) && ToScreen(radius, r)) {
    DrawArc(cx, cy, start, end, r, colour);
    return;
  }
  // DrawArc's own reading of the two angles: counter-clockwise from start to end.
  double sweep = end - start;
  if (std::abs(sweep) > 360) sweep = std::fmod(sweep, 360.0);
  if (sweep < 0) sweep += 360;
  DrawLargeArc(x, y, radius, start, sweep, colour);
}

void DrawScreenCircle(double x, double y, double radius, std::uint8_t colour) {
  std::int16_t cx = 0, cy = 0, r = 0;
  if (ToScreen(x, cx) && ToScreen(y, cy) && ToScreen(radius, r)) {
    DrawCircle(cx, cy, r, colour);
    return;
  }
  DrawLargeArc(x, y, radius, 0, 360, colour);
}

void DrawScreenPixel(double x, double y, std::uint8_t colour) {
  std::int16_t px = 0, py = 0;
  if (ToScreen(x, px) && ToScreen(y, py)) PutPixel(px, py, colour);
}

void DrawScreenText(double x, double y, double height, const std::string& text, std::uint8_t colour) {
  std::int16_t px = 0, py = 0, h = 0;
  if (!ToScreen(x, px) || !ToScreen(y, py) || !ToScreen(height, h)) return;
  DrawStrokeText(px, py, h, h, CutTo(text, MaxLine), colour);
}

int StrokeTextWidth(std::string_view text) {
  std::size_t size = 0;
  const std::uint8_t* image = FontImage(size);
  int width = 0;
  if (!image) return 0;
  for (const char c : text)
    if (0x200 + std::size_t{static_cast<std::uint8_t>(c)} < size) width += image[0x200 + static_cast<std::uint8_t>(c)];
  return width;
}
