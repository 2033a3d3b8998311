// LWPOLYLINE, LEADER and the spline curves of the full reading (SPLINE and
// the spline edges of hatches).
#include <numbers>

#include "dxf/full/curves.h"
#include "dxf/full/drawing.h"

bool DrawLwPolyline(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g) {
  // The vertices come as repeated 10/20 groups with a bulge 42 after its
  // vertex; the extrusion may follow them all, so they are kept until the
  // entity ends (a very long one is drawn in parts as the list fills).
  std::vector<Vec3>& v = d.Vertices;
  std::vector<double>& bulge = d.Bulges;
  v.clear();
  bulge.clear();
  bool drawnPart = false, visible = true, styled = false;
  Vec3 first;
  auto drawPart = [&](std::size_t upTo) {
    if (!styled) visible = !g.PaperSpace && UseStyle(d, scope, g), styled = true;
    if (!visible) return;
    const Transform t = ObjectToWorld(scope, g);
    for (std::size_t i = 0; i < upTo; ++i) v[i].Z = g.P[8].Z;  // 38, the elevation
    // Straight segments share their transformed end points.
    Vec3 from = upTo ? t.Apply(v[0]) : Vec3{};
    for (std::size_t i = 0; i + 1 < upTo; ++i) {
      const Vec3 to = t.Apply(v[i + 1]);
      if (bulge[i] == 0) d.Ink.Line(from, to);
      else BulgeSegment(d.Ink, t, v[i], v[i + 1], bulge[i]);
      from = to;
    }
  };
  while (s.Next() && s.Code() != 0) {
    switch (s.Code()) {
      case 10:
        if (v.size() == MostListed) {
          if (!drawnPart) first = v.front();
          drawnPart = true;
          drawPart(v.size());
          v.erase(v.begin(), v.end() - 1);
          bulge.erase(bulge.begin(), bulge.end() - 1);
        }
        v.push_back({s.Real(), 0, 0});
        bulge.push_back(0);
        break;
      case 20:
        if (!v.empty()) v.back().Y = s.Real();
        break;
      case 42:
        if (!bulge.empty()) bulge.back() = s.Real();
        break;
      default: g.Take(s); break;
    }
  }
  if (!drawnPart && !v.empty()) first = v.front();
  if (!styled) visible = !g.PaperSpace && UseStyle(d, scope, g), styled = true;
  if (!visible) return false;
  drawPart(v.size());
  const Transform t = ObjectToWorld(scope, g);
  first.Z = g.P[8].Z;
  if ((g.I[10] & 1) && !v.empty() && (v.size() > 1 || drawnPart)) BulgeSegment(d.Ink, t, v.back(), first, bulge.back());
  if (v.size() == 1 && !drawnPart) d.Ink.Point(t.Apply(v.front()));
  return true;
}

bool DrawLeader(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g) {
  std::vector<Vec3>& v = d.Vertices;
  v.clear();
  while (s.Next() && s.Code() != 0) {
    const int code = s.Code();
    if (code == 10) {
      if (v.size() < MostListed) v.push_back({s.Real(), 0, 0});
    } else if (code == 20 || code == 30) {
      if (!v.empty()) (code == 20 ? v.back().Y : v.back().Z) = s.Real();
    } else {
      g.Take(s);
    }
  }
  if (g.PaperSpace || v.empty() || !UseStyle(d, scope, g)) return false;
  const Transform& t = scope.ToWorld;
  for (std::size_t i = 0; i + 1 < v.size(); ++i) d.Ink.Line(t.Apply(v[i]), t.Apply(v[i + 1]));
  // 71: an arrow head at the first vertex, pointing at it.
  if (g.I[11] != 0 && v.size() > 1) {
    const Vec3 along = v[1] - v[0];
    const double length = Length(along);
    if (length > 0) {
      const double size = std::min(d.Header.ArrowSize > 0 ? d.Header.ArrowSize : length / 4, length / 2);
      const Vec3 dir = along * (1 / length);
      const Vec3 side{-dir.Y * size / 6, dir.X * size / 6, 0};
      const Vec3 base = v[0] + dir * size;
      d.Ink.Line(t.Apply(v[0]), t.Apply(base + side));
      d.Ink.Line(t.Apply(base + side), t.Apply(base - side));
      d.Ink.Line(t.Apply(base - side), t.Apply(v[0]));
    }
  }
  return true;
}

// IMAGE and WIPEOUT: the frame of the picture, or its clip boundary (14/24,
// in pixels: (-0.5, -0.5) is the corner at the insertion point, y downwards).
bool DrawImageFrame(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g) {
  std::vector<Vec3>& clip = d.Vertices;
  clip.clear();
  while (s.Next() && s.Code() != 0) {
    if (s.Code() == 14) {
      if (clip.size() < MostListed) clip.push_back({s.Real(), 0, 0});
    } else if (s.Code() == 24) {
      if (!clip.empty()) clip.back().Y = s.Real();
    } else {
      g.Take(s);
    }
  }
  if (g.PaperSpace || !UseStyle(d, scope, g)) return false;
  const Vec3 u = g.P[1], v = g.P[2];     // 11, 12: one pixel along and up
  const double height = g.P[3].Y;        // 13: the size in pixels
  auto world = [&](double px, double py) { return scope.ToWorld.Apply(g.P[0] + u * (px + 0.5) + v * (height - 0.5 - py)); };
  if (clip.size() == 2) {  // a rectangle by two corners
    const Vec3 a = clip[0], b = clip[1];
    clip = {a, {b.X, a.Y, 0}, b, {a.X, b.Y, 0}};
  }
  if (clip.size() < 3) clip = {{-0.5, -0.5, 0}, {g.P[3].X - 0.5, -0.5, 0}, {g.P[3].X - 0.5, height - 0.5, 0}, {-0.5, height - 0.5, 0}};
  for (std::size_t i = 0; i < clip.size(); ++i) {
    const Vec3 a = clip[i], b = clip[(i + 1) % clip.size()];
    d.Ink.Line(world(a.X, a.Y), world(b.X, b.Y));
  }
  return true;
}

bool DrawSpline(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g) {
  SplineData& spline = d.Spline;
  spline.Clear();
  while (s.Next() && s.Code() != 0) {
    const int code = s.Code();
    switch (code) {
      case 40: spline.AddKnot(s.Real()); break;
      case 41: spline.AddWeight(s.Real()); break;
      case 10: case 20: case 30: spline.AddControl(code, s.Real()); break;
      case 11: case 21: case 31: spline.AddFit(code, s.Real()); break;
      default: g.Take(s); break;
    }
  }
  if (g.PaperSpace || !UseStyle(d, scope, g)) return false;
  spline.Degree = static_cast<int>(g.I[11]);  // 71
  spline.Closed = g.I[10] & 1;                // 70
  return spline.Draw(d.Ink, scope.ToWorld);
}
