// TEXT, ATTRIB and MTEXT of the full reading, drawn with the stroke font in
// any direction, height, width and slant.
#include <numbers>
#include <utility>

#include "dxf/draw.h"
#include "dxf/full/drawing.h"

namespace {

constexpr double Degree = std::numbers::pi / 180;
// The stroke font: capitals 32 units tall, standing on y = -8; descenders
// reach about a quarter of the height below that line.
constexpr double FontUnitsPerHeight = 32;
constexpr double BaselineInFont = -8;
// Pixels of capital height below which a text is drawn as a line.
constexpr double SmallestReadable = 2;

// How one run of text lies in the entity's plane.
struct TextPlace {
  Vec3 Origin;           // the baseline's start
  double Angle = 0;      // radians, counter-clockwise from the x axis
  double Height = 1;     // of a capital
  double Width = 1;      // width factor
  double Slant = 0;      // tangent of the oblique angle
  bool Backward = false;
  bool UpsideDown = false;
};

double RunLength(const std::string& text, const TextPlace& place) {
  return StrokeTextWidth(text) * place.Height / FontUnitsPerHeight * place.Width;
}

// One run: its strokes in the drawing pass, its box in the extents pass.
void DrawRun(Pen& pen, const Transform& toWorld, const std::string& text, const TextPlace& place) {
  if (text.empty() || !(place.Height > 0) || !std::isfinite(place.Height) || !std::isfinite(place.Angle)) return;
  const double unit = place.Height / FontUnitsPerHeight;
  const double c = std::cos(place.Angle), s = std::sin(place.Angle);
  const double flipU = place.Backward ? -1 : 1, flipV = place.UpsideDown ? -1 : 1;
  // A font point in the text's plane (x and y; z is the origin's).
  auto inPlane = [&](double fx, double fy) {
    const double v = (fy - BaselineInFont) * unit * flipV;
    const double u = (fx * unit * place.Width + v * place.Slant) * flipU;
    return std::pair{place.Origin.X + u * c - v * s, place.Origin.Y + u * s + v * c};
  };
  auto toPlane = [&](double fx, double fy) {
    const auto [px, py] = inPlane(fx, fy);
    return toWorld.Apply({px, py, place.Origin.Z});
  };
  const double length = StrokeTextWidth(text);
  Box box;
  for (const auto& [fx, fy] : {std::pair{0.0, BaselineInFont - 8}, {length, BaselineInFont - 8},
                               {length, BaselineInFont + FontUnitsPerHeight}, {0.0, BaselineInFont + FontUnitsPerHeight}}) {
    const Vec3 corner = toPlane(fx, fy);
    box.Add(corner.X, corner.Y);
  }
  if (pen.PassMode() == Pen::Mode::Extents) {
    pen.Point({box.MinX, box.MinY, 0});
    pen.Point({box.MaxX, box.MaxY, 0});
    return;
  }
  if (!pen.CanSee(box)) return;
  pen.SetPattern(SolidPattern);
  // A text whose capitals would be less than two pixels high cannot be
  // read: it is drawn as one line of its length at half its height.
  const Vec3 up = toWorld.Direction({-s * place.Height, c * place.Height, 0});
  if (std::hypot(up.X, up.Y) / pen.UnitsPerPixel() < SmallestReadable) {
    pen.Line(toPlane(0, BaselineInFont + FontUnitsPerHeight / 2), toPlane(length, BaselineInFont + FontUnitsPerHeight / 2));
    return;
  }
  // The strokes: toPlane's sums in x and y only, straight to the viewport.
  // The world transform's z term is the same for every point of the run.
  const Vec3 (&axis)[3] = toWorld.Axis;
  const double zX = axis[2].X * place.Origin.Z, zY = axis[2].Y * place.Origin.Z;
  auto toScreen = [&](double fx, double fy, double& x, double& y) {
    const auto [px, py] = inPlane(fx, fy);
    pen.ScreenOf(axis[0].X * px + axis[1].X * py + zX + toWorld.Origin.X,
                 axis[0].Y * px + axis[1].Y * py + zY + toWorld.Origin.Y, x, y);
  };
  // A stroke mostly starts where the last one ended: that point is kept.
  int lastX = 0, lastY = 0;
  double lastScreenX = 0, lastScreenY = 0;
  toScreen(0, 0, lastScreenX, lastScreenY);
  ForEachStroke(text, [&](int x1, int y1, int x2, int y2) {
    double fromX = lastScreenX, fromY = lastScreenY;
    if (x1 != lastX || y1 != lastY) toScreen(x1, y1, fromX, fromY);
    toScreen(x2, y2, lastScreenX, lastScreenY);
    lastX = x2, lastY = y2;
    pen.ScreenLine(fromX, fromY, lastScreenX, lastScreenY);
  });
}

}  // namespace

bool DrawTextEntity(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g, bool attribute) {
  ReadGroups(s, g);
  if (g.PaperSpace || (attribute && (g.I[10] & 1))) return false;  // 70 bit 0: an invisible attribute
  if (!UseStyle(d, scope, g)) return false;
  std::string& text = d.TextBuffer;
  d.Texts.Text(g.Text, text);
  TextPlace place;
  place.Height = g.R[0];                               // 40
  place.Width = g.R[1] > 0 ? g.R[1] : 1;               // 41
  place.Angle = g.R[10] * Degree;                      // 50
  place.Slant = std::tan(std::clamp(g.R[11], -85.0, 85.0) * Degree);  // 51
  const int flags = static_cast<int>(g.I[11]);         // 71
  place.Backward = flags & 2;
  place.UpsideDown = flags & 4;
  const int horizontal = static_cast<int>(g.I[12]);    // 72
  const int vertical = static_cast<int>(attribute ? g.I[14] : g.I[13]);  // 74 or 73
  const Vec3 start = g.P[0], anchor = g.Has(11) ? g.P[1] : g.P[0];
  place.Origin = start;
  if (horizontal == 3 || horizontal == 5) {
    // Aligned (height follows) or fitted (width follows) between the two points.
    const double dx = anchor.X - start.X, dy = anchor.Y - start.Y, span = std::hypot(dx, dy);
    const double natural = RunLength(text, place);
    if (span > 0 && natural > 0) {
      place.Angle = std::atan2(dy, dx);
      if (horizontal == 3) place.Height *= span / natural;
      else place.Width *= span / natural;
    }
  } else if (horizontal != 0 || vertical != 0) {
    const double length = RunLength(text, place);
    double u = horizontal == 1 || horizontal == 4 ? -length / 2 : horizontal == 2 ? -length : 0;
    double v = 0;
    if (horizontal == 4 && vertical == 0) v = -place.Height / 2;
    else if (vertical == 1) v = place.Height / 4;
    else if (vertical == 2) v = -place.Height / 2;
    else if (vertical == 3) v = -place.Height;
    if (place.Backward) u = -u;
    const double c = std::cos(place.Angle), s2 = std::sin(place.Angle);
    place.Origin = {anchor.X + u * c - v * s2, anchor.Y + u * s2 + v * c, anchor.Z};
  }
  DrawRun(d.Ink, ObjectToWorld(scope, g), text, place);
  return true;
}

bool DrawMText(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g) {
  ReadGroups(s, g);
  if (g.PaperSpace || !UseStyle(d, scope, g)) return false;
  const std::vector<std::string> lines = d.Texts.MTextLines(g.Text);
  TextPlace place;
  place.Height = g.R[0];  // 40
  const double pitch = place.Height * 5 / 3 * (g.R[4] > 0 ? g.R[4] : 1);  // 44, line spacing
  const int attachment = std::clamp(static_cast<int>(g.I[11]), 1, 9);     // 71
  const int column = (attachment - 1) % 3, row = (attachment - 1) / 3;
  // The insertion point and the direction (11/21/31) are world
  // coordinates; rotation 50 turns within the entity's plane.
  const Transform toWorld = ObjectToWorld(scope, g);
  const Transform plane = ObjectSystem(g.Extrusion);
  // World to plane: the plane's axes are orthonormal.
  auto inPlane = [&](Vec3 w) { return Vec3{Dot(w, plane.Axis[0]), Dot(w, plane.Axis[1]), Dot(w, plane.Axis[2])}; };
  const Vec3 origin = inPlane(g.P[0]);
  place.Angle = g.R[10] * Degree;
  if (g.Has(11)) {
    const Vec3 direction = inPlane(g.P[1]);
    if (direction.X != 0 || direction.Y != 0) place.Angle = std::atan2(direction.Y, direction.X);
  }
  const double total = place.Height + pitch * static_cast<double>(lines.size() - 1);
  const double top = row == 0 ? 0 : row == 1 ? total / 2 : total;
  const double c = std::cos(place.Angle), sn = std::sin(place.Angle);
  for (std::size_t i = 0; i < lines.size() && !d.Ink.Stopped(); ++i) {
    const double length = RunLength(lines[i], place);
    const double u = column == 0 ? 0 : column == 1 ? -length / 2 : -length;
    const double v = top - place.Height - pitch * static_cast<double>(i);
    place.Origin = {origin.X + u * c - v * sn, origin.Y + u * sn + v * c, origin.Z};
    DrawRun(d.Ink, toWorld, lines[i], place);
  }
  return true;
}
