// HATCH of the full reading: the outlines of its boundary paths, polyline
// paths with bulges and edge paths of lines, arcs, ellipses and splines, in
// the hatch's object system at its elevation. The fill is not drawn.
#include <numbers>

#include "dxf/full/drawing.h"

namespace {

constexpr double Degree = std::numbers::pi / 180;
constexpr double TwoPi = 2 * std::numbers::pi;

enum class EdgeType { None = 0, Line = 1, Arc = 2, Ellipse = 3, Spline = 4 };

// One edge being read.
struct Edge {
  EdgeType Type = EdgeType::None;
  Vec3 P[2];
  double Radius = 0, Ratio = 1, Start = 0, End = 360;
  bool CounterClockwise = true;
};

// The parameter of an ellipse for an angle seen from its centre.
double ParameterOf(double angle, double ratio) {
  return ratio != 0 ? std::atan2(std::sin(angle) / ratio, std::cos(angle)) : angle;
}

class HatchReader {
 public:
  HatchReader(FullDrawing& d, EntityGroups& g) : d_(d), g_(g) {}

  void Take(const GroupStream& s) {
    const int code = s.Code();
    if (stage_ == Stage::Before || stage_ == Stage::After) {
      if (stage_ == Stage::Before && code == 91) stage_ = Stage::Paths;
      else if (stage_ == Stage::Before || (code != 10 && code != 20)) g_.Take(s);  // 10/20 after the paths: seed points
      return;
    }
    // Inside the boundary paths.
    if (code == 92) {
      EndPath();
      polyline_ = s.Integer() & 2;
      inPath_ = true;
      return;
    }
    if (code == 75 || code == 76 || code == 98 || code == 52 || code == 41 || code == 47 || code == 450) {
      EndPath();
      stage_ = Stage::After;
      g_.Take(s);
      return;
    }
    if (!inPath_) return;
    if (polyline_) TakePolyline(s);
    else TakeEdge(s);
  }

  // The outlines, in the entity's coordinates.
  void Finish() { EndPath(); }

 private:
  enum class Stage { Before, Paths, After };

  void TakePolyline(const GroupStream& s) {
    std::vector<Vec3>& v = d_.Vertices;
    switch (s.Code()) {
      case 73: closed_ = s.Integer() != 0; break;
      case 10:
        if (v.size() < MostListed) v.push_back({s.Real(), 0, 0}), d_.Bulges.push_back(0);
        break;
      case 20:
        if (!v.empty()) v.back().Y = s.Real();
        break;
      case 42:
        if (!d_.Bulges.empty()) d_.Bulges.back() = s.Real();
        break;
      default: break;
    }
  }

  void TakeEdge(const GroupStream& s) {
    const int code = s.Code();
    if (code == 72) {
      EndEdge();
      edge_ = Edge{};
      edge_.Type = static_cast<EdgeType>(std::clamp<std::int64_t>(s.Integer(), 0, 4));
      if (edge_.Type == EdgeType::Spline) d_.Spline.Clear();
      return;
    }
    if (edge_.Type == EdgeType::Spline) {
      SplineData& spline = d_.Spline;
      switch (code) {
        case 94: spline.Degree = static_cast<int>(s.Integer()); break;
        case 40: spline.AddKnot(s.Real()); break;
        case 42: spline.AddWeight(s.Real()); break;
        case 10: case 20: spline.AddControl(code, s.Real()); break;
        case 11: case 21: spline.AddFit(code, s.Real()); break;
        default: break;
      }
      return;
    }
    switch (code) {
      case 10: edge_.P[0].X = s.Real(); break;
      case 20: edge_.P[0].Y = s.Real(); break;
      case 11: edge_.P[1].X = s.Real(); break;
      case 21: edge_.P[1].Y = s.Real(); break;
      case 40: (edge_.Type == EdgeType::Arc ? edge_.Radius : edge_.Ratio) = s.Real(); break;
      case 50: edge_.Start = s.Real(); break;
      case 51: edge_.End = s.Real(); break;
      case 73: edge_.CounterClockwise = s.Integer() != 0; break;
      default: break;
    }
  }

  void EndEdge() {
    const Transform t = ToWorld();
    const double z = g_.P[0].Z;  // the elevation point's z
    Pen& pen = d_.Ink;
    switch (edge_.Type) {
      case EdgeType::Line:
        pen.Line(t.Apply({edge_.P[0].X, edge_.P[0].Y, z}), t.Apply({edge_.P[1].X, edge_.P[1].Y, z}));
        break;
      case EdgeType::Arc:
      case EdgeType::Ellipse: {
        // A clockwise edge keeps its angles as seen in the mirrored plane.
        double start = edge_.Start, end = edge_.End;
        if (!edge_.CounterClockwise) start = 360 - edge_.End, end = 360 - edge_.Start;
        const Vec3 centre{edge_.P[0].X, edge_.P[0].Y, z};
        Vec3 u{edge_.Radius, 0, 0}, v{0, edge_.Radius, 0};
        double t0 = start * Degree, t1 = end * Degree;
        if (edge_.Type == EdgeType::Ellipse) {
          u = {edge_.P[1].X, edge_.P[1].Y, 0};
          v = Vec3{-u.Y, u.X, 0} * edge_.Ratio;
          t0 = ParameterOf(t0, edge_.Ratio), t1 = ParameterOf(t1, edge_.Ratio);
        }
        if (!std::isfinite(t0) || !std::isfinite(t1)) break;
        if (std::abs(end - start) >= 360) t1 = t0 + TwoPi;
        while (t1 <= t0) t1 += TwoPi;
        pen.Curve(t.Apply(centre), t.Direction(u), t.Direction(v), t0, t1);
        break;
      }
      case EdgeType::Spline:
        for (Vec3& c : d_.Spline.Controls) c.Z = z;
        for (Vec3& f : d_.Spline.Fits) f.Z = z;
        d_.Spline.Draw(pen, t);
        break;
      case EdgeType::None: break;
    }
    edge_ = Edge{};
  }

  void EndPath() {
    if (!inPath_) return;
    inPath_ = false;
    if (!polyline_) {
      EndEdge();
      return;
    }
    std::vector<Vec3>& v = d_.Vertices;
    const Transform t = ToWorld();
    for (Vec3& p : v) p.Z = g_.P[0].Z;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) BulgeSegment(d_.Ink, t, v[i], v[i + 1], d_.Bulges[i]);
    if (v.size() > 2 || (closed_ && v.size() > 1)) BulgeSegment(d_.Ink, t, v.back(), v.front(), d_.Bulges.back());
    v.clear();
    d_.Bulges.clear();
    closed_ = false;
  }

  // The extrusion comes before the paths, so each path is drawn as it ends.
  Transform ToWorld() const { return ObjectToWorld(*scope_, g_); }

 public:
  const Scope* scope_ = nullptr;

 private:
  FullDrawing& d_;
  EntityGroups& g_;
  Stage stage_ = Stage::Before;
  bool inPath_ = false, polyline_ = false, closed_ = false;
  Edge edge_;
};

}  // namespace

bool DrawHatch(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g) {
  d.Vertices.clear();
  d.Bulges.clear();
  HatchReader reader(d, g);
  reader.scope_ = &scope;
  // The style is known once the common groups before the paths are read;
  // they come first, so the first path group sets it.
  bool styled = false, visible = false;
  while (s.Next() && s.Code() != 0) {
    if (!styled && (s.Code() == 91 || s.Code() == 92)) {
      styled = true;
      visible = !g.PaperSpace && UseStyle(d, scope, g);
    }
    if (styled && !visible) continue;
    reader.Take(s);
  }
  if (!styled) visible = !g.PaperSpace && UseStyle(d, scope, g);
  if (!visible) return false;
  reader.Finish();
  return true;
}
