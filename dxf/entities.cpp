#include "dxf/entities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "dxf/header.h"
#include "dxf/layers.h"
#include "dxf/reader.h"
#include "dxf/reading.h"
#include "platform/config.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/text.h"

PolylineState Polyline;

namespace {

constexpr double ScreenMin = -32768;
constexpr double ScreenMax = 32767;
// Circles larger than this many pixels that do not fit the screen range are
// not drawn: their visible part cannot be placed to a pixel.
constexpr double LargestPolygonRadius = 1e7;
constexpr int MostPolygonSegments = 20000;

std::uint8_t ColourOf(const std::string& layer) {
  return static_cast<std::uint8_t>(LayerColour(layer));  // the palette index is the low byte
}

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

void Bell() {
  std::fputc('\a', stdout);
  std::fflush(stdout);
}

enum class Keyword { EndSec, Line, Arc, Point, Circle, Text, Polyline, Vertex, SeqEnd, Solid, None };

constexpr std::array<std::pair<std::string_view, Keyword>, 10> Keywords = {{
    {"ENDSEC", Keyword::EndSec},
    {"LINE", Keyword::Line},
    {"ARC", Keyword::Arc},
    {"POINT", Keyword::Point},
    {"CIRCLE", Keyword::Circle},
    {"TEXT", Keyword::Text},
    {"POLYLINE", Keyword::Polyline},
    {"VERTEX", Keyword::Vertex},
    {"SEQEND", Keyword::SeqEnd},
    {"SOLID", Keyword::Solid},
}};

// Up to eight bytes as one word, the first byte lowest, zeros behind them.
constexpr std::uint64_t AsWord(std::string_view bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return word;
}

constexpr std::array<std::uint64_t, Keywords.size()> KeywordWords = [] {
  std::array<std::uint64_t, Keywords.size()> words{};
  for (std::size_t i = 0; i < Keywords.size(); ++i) words[i] = AsWord(Keywords[i].first);
  return words;
}();

Keyword FindKeyword(const std::string& text) {
  if (text.size() > 8) return Keyword::None;
  // The keywords are ASCII, and UpCaseChar turns no other byte into an ASCII
  // letter, so upper-casing a to z alone finds the same keyword. The text and
  // the keywords are compared as words and lengths.
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned ch = static_cast<unsigned char>(text[i]);
    const unsigned upper = ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
    key |= std::uint64_t{upper} << (8 * i);
  }
  for (std::size_t i = 0; i < Keywords.size(); ++i)
    if (KeywordWords[i] == key && Keywords[i].first.size() == text.size()) return Keywords[i].second;
  return Keyword::None;
}

// The working variables of one ENTITIES section. Every read names the
// number slot it fills; ReadGroup writes a slot only for a real code, so a
// slot keeps its value otherwise. Slots of the same name are shared by the
// entity kinds.
class EntityReader {
 public:
  // Runs the reader of Keyword; returns the code of its read that decides
  // whether the section goes on.
  std::int16_t Run(Keyword keyword) {
    drawn_ = keyword == Keyword::Polyline || keyword == Keyword::SeqEnd;
    switch (keyword) {
      case Keyword::Line: return ReadLine();
      case Keyword::Arc: return ReadArc();
      case Keyword::Point: return ReadPoint();
      case Keyword::Circle: return ReadCircle();
      case Keyword::Text: return ReadText();
      case Keyword::Polyline: return ReadPolyline();
      case Keyword::Vertex: return ReadVertex();
      case Keyword::SeqEnd: return ReadSeqEnd();
      case Keyword::Solid: return ReadSolid();
      case Keyword::EndSec:
      case Keyword::None: break;
    }
    return 0;
  }

  std::int16_t ReadAny() { return ReadGroup(text_, dropped_, integer_); }
  const std::string& Text() const { return text_; }
  // Whether the last entity run was drawn (POLYLINE and SEQEND always are;
  // a VERTEX when it joins its polyline).
  bool Drawn() const { return drawn_; }

 private:
  std::int16_t Read(double& slot) { return ReadGroup(text_, slot, integer_); }

  std::int16_t ReadLayer() {
    const std::int16_t code = ReadAny();  // 8
    if (code >= 0 && code <= 9) layer_.assign(text_, 0, MaxLayerName);
    return code;
  }

  std::int16_t ReadLine() {
    ReadLayer();
    if (Read(a_) == 62) Read(a_);  // 62, colour not used; then 10
    x1_ = a_;
    Read(y1_);                             // 20
    const std::int16_t end = Read(x2_);    // 11, ends the entity
    const std::int16_t codeY2 = Read(y2_); // 21
    if (end == 11 && codeY2 == 21) {
      DrawDxfLine(x1_, y1_, x2_, y2_, layer_);
      drawn_ = true;
    } else {
      Bell();
    }
    return end;
  }

  std::int16_t ReadArc() {
    ReadLayer();
    Read(x_);                              // 10
    Read(y_);                              // 20
    Read(r_);                              // 40
    const std::int16_t end = Read(a1_);    // 50, ends the entity
    const std::int16_t codeA2 = Read(a2_); // 51
    if (end == 50 && codeA2 == 51) DrawDxfArc(x_, y_, a1_, a2_, r_, layer_), drawn_ = true;
    return end;
  }

  std::int16_t ReadPoint() {
    ReadLayer();
    std::int16_t end = Read(a_);  // 62 or 10
    if (end == 62) end = Read(a_);  // 10, ends the entity
    const std::int16_t codeY = Read(y_);  // 20
    if (end == 10 && codeY == 20) DrawDxfPoint(a_, y_, layer_), drawn_ = true;
    return end;
  }

  std::int16_t ReadCircle() {
    ReadLayer();
    ReadAny();                             // 62 or 10, dropped
    Read(x_);                              // 10
    const std::int16_t end = Read(y_);     // 20, ends the entity
    const std::int16_t codeR = Read(r_);   // 40
    if (end == 20 && codeR == 40) DrawDxfCircle(x_, y_, r_, layer_), drawn_ = true;
    return end;
  }

  std::int16_t ReadText() {
    ReadLayer();
    ReadAny();                                 // 62 or 10, dropped
    Read(x_);                                  // 10
    Read(y_);                                  // 20
    const std::int16_t end = Read(h_);         // 40, ends the entity
    const std::int16_t codeText = ReadAny();   // 1
    if (end == 40 && codeText == 1) DrawDxfText(x_, y_, h_, text_, layer_), drawn_ = true;
    return end;
  }

  std::int16_t ReadPolyline() {
    const std::int16_t end = ReadLayer();  // 8, ends the entity
    Polyline.PolyLayer = layer_;
    Polyline.PolyState = 0;
    return end;
  }

  std::int16_t ReadVertex() {
    ReadLayer();                           // 8, not used
    std::int16_t end = Read(a_);           // 62 or 10
    if (end == 62) end = Read(a_);         // 10, ends the entity
    const std::int16_t codeY = Read(y_);   // 20
    if (end != 10 || codeY != 20) return end;
    if (Polyline.PolyState == 0) {
      Polyline.PolyState = 1;
    } else if (Polyline.PolyState == 1) {
      DrawDxfLine(Polyline.PrevX, Polyline.PrevY, a_, y_, Polyline.PolyLayer);
    } else {
      return end;
    }
    Polyline.PrevX = a_;
    Polyline.PrevY = y_;
    drawn_ = true;
    return end;
  }

  // No read of SEQEND ends the section: after a failed layer read the
  // section goes on with the next group.
  std::int16_t ReadSeqEnd() {
    ReadLayer();  // 8
    Polyline.PolyLayer.clear();
    Polyline.PolyState = -1;
    return 0;
  }

  std::int16_t ReadSolid() {
    ReadLayer();
    Read(p_[0]);  // 10
    Read(p_[1]);  // 20
    Read(p_[2]);  // 11
    Read(p_[3]);  // 21
    Read(p_[4]);  // 12
    Read(p_[5]);  // 22
    Read(p_[6]);  // 13
    const std::int16_t end = Read(p_[7]);  // 23, ends the entity
    Polyline.PrevX = p_[0], Polyline.PrevY = p_[1];
    DrawDxfLine(Polyline.PrevX, Polyline.PrevY, p_[2], p_[3], layer_);
    Polyline.PrevX = p_[2], Polyline.PrevY = p_[3];
    DrawDxfLine(Polyline.PrevX, Polyline.PrevY, p_[4], p_[5], layer_);
    Polyline.PrevX = p_[4], Polyline.PrevY = p_[5];
    // A triangle: the fourth corner's slots take the first corner, and keep
    // it for a later SOLID whose fourth corner is not read as numbers.
    if (p_[6] == p_[4] && p_[7] == p_[5]) p_[6] = p_[0], p_[7] = p_[1];
    DrawDxfLine(Polyline.PrevX, Polyline.PrevY, p_[6], p_[7], layer_);
    drawn_ = true;
    return end;
  }

  std::string text_;
  bool drawn_ = false;
  std::string layer_ = "0";  // before the first entity that names one: the standard layer
  double dropped_ = 0;
  std::int16_t integer_ = 0;
  double a_ = 0, x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  double x_ = 0, y_ = 0, r_ = 0, a1_ = 0, a2_ = 0, h_ = 0;
  std::array<double, 8> p_{};  // SOLID corners x1, y1 .. x4, y4
};

}  // namespace

void ResetPolyline() { Polyline = PolylineState{}; }

void ReadEntitiesSection() {
  EntityReader reader;
  for (;;) {
    const std::int16_t code = reader.ReadAny();
    if (code == GroupFailed) return;
    if (code != 0) continue;
    const Keyword keyword = FindKeyword(reader.Text());
    if (keyword == Keyword::EndSec) return;
    if (keyword == Keyword::None) {
      if (CountingDxfKinds()) CountDxfKind(reader.Text(), false);
      continue;
    }
    const bool counting = CountingDxfKinds();
    const std::string kind = counting ? reader.Text() : std::string();
    const std::int16_t end = reader.Run(keyword);
    if (counting) CountDxfKind(kind, reader.Drawn());
    if (end == GroupFailed) return;
  }
}

void DrawDxfLine(double x1, double y1, double x2, double y2, const std::string& layer) {
  MapPoint(x1, y1);
  MapPoint(x2, y2);
  DrawPixelLine(x1, y1, x2, y2, ColourOf(layer));
}

void DrawDxfArc(double x, double y, double startAngle, double endAngle, double radius,
                const std::string& layer) {
  MapPoint(x, y);
  ScaleY(radius);
  const std::int16_t start = ArcAngle(startAngle);
  const std::int16_t end = ArcAngle(endAngle);
  const std::uint8_t colour = ColourOf(layer);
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

void DrawDxfCircle(double x, double y, double radius, const std::string& layer) {
  MapPoint(x, y);
  ScaleX(radius);
  const std::uint8_t colour = ColourOf(layer);
  std::int16_t cx = 0, cy = 0, r = 0;
  if (ToScreen(x, cx) && ToScreen(y, cy) && ToScreen(radius, r)) {
    DrawCircle(cx, cy, r, colour);
    return;
  }
  DrawLargeArc(x, y, radius, 0, 360, colour);
}

void DrawDxfPoint(double x, double y, const std::string& layer) {
  const double d = Header.PdSize / 2;
  switch (Header.PdMode) {
    case 0:
    case 1: {
      MapPoint(x, y);
      std::int16_t px = 0, py = 0;
      if (ToScreen(x, px) && ToScreen(y, py)) PutPixel(px, py, ColourOf(layer));
      break;
    }
    case 2:
      DrawDxfLine(x - d, y, x + d, y, layer);
      DrawDxfLine(x, y - d, x, y + d, layer);
      break;
    case 3:
      DrawDxfLine(x - d, y - d, x + d, y + d, layer);
      DrawDxfLine(x + d, y - d, x - d, y + d, layer);
      break;
    default:
      break;
  }
}

void DrawDxfText(double x, double y, double height, const std::string& text, const std::string& layer) {
  y += height / 4;
  MapPoint(x, y);
  ScaleY(height);
  std::int16_t px = 0, py = 0, h = 0;
  if (!ToScreen(x, px) || !ToScreen(y, py) || !ToScreen(height, h)) return;
  DrawStrokeText(px, py, h, h, CutTo(text, MaxLine), ColourOf(layer));
}
