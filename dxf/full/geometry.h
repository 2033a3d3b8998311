// Points, affine transforms and boxes of the full reading.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

struct Vec3 {
  double X = 0, Y = 0, Z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.X * s, a.Y * s, a.Z * s}; }
inline double Dot(Vec3 a, Vec3 b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X}; }
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline bool Finite(Vec3 a) { return std::isfinite(a.X) && std::isfinite(a.Y) && std::isfinite(a.Z); }

// p -> Axis[0] * p.X + Axis[1] * p.Y + Axis[2] * p.Z + Origin.
struct Transform {
  Vec3 Axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 Origin;

  Vec3 Apply(Vec3 p) const { return Axis[0] * p.X + Axis[1] * p.Y + Axis[2] * p.Z + Origin; }
  Vec3 Direction(Vec3 d) const { return Axis[0] * d.X + Axis[1] * d.Y + Axis[2] * d.Z; }
  // This after Inner: p -> this(Inner(p)).
  Transform After(const Transform& inner) const {
    Transform t;
    for (int i = 0; i < 3; ++i) t.Axis[i] = Direction(inner.Axis[i]);
    t.Origin = Apply(inner.Origin);
    return t;
  }
  // The largest stretch of a length in the drawing plane.
  double Stretch() const {
    return std::max({Length({Axis[0].X, Axis[0].Y, 0}), Length({Axis[1].X, Axis[1].Y, 0}),
                     Length({Axis[2].X, Axis[2].Y, 0})});
  }
};

// The object coordinate system of an extrusion direction (the arbitrary
// axis rule): its x axis lies in the world's x-y plane unless the direction
// is nearly the world's z axis.
inline Transform ObjectSystem(Vec3 normal) {
  Transform t;
  const double length = Length(normal);
  if (!(length > 1e-12) || !std::isfinite(length)) return t;
  const Vec3 n = normal * (1 / length);
  if (std::abs(n.X) < 1e-12 && std::abs(n.Y) < 1e-12 && n.Z > 0) return t;
  const Vec3 ax = std::abs(n.X) < 1.0 / 64 && std::abs(n.Y) < 1.0 / 64 ? Cross({0, 1, 0}, n) : Cross({0, 0, 1}, n);
  const Vec3 x = ax * (1 / Length(ax));
  const Vec3 y = Cross(n, x);
  t.Axis[0] = x, t.Axis[1] = y, t.Axis[2] = n;
  return t;
}

// A box in the drawing's x-y plane; empty until the first point.
struct Box {
  double MinX = std::numeric_limits<double>::infinity(), MinY = MinX;
  double MaxX = -std::numeric_limits<double>::infinity(), MaxY = MaxX;

  bool Empty() const { return !(MinX <= MaxX && MinY <= MaxY); }
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    MinX = std::min(MinX, x), MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y), MaxY = std::max(MaxY, y);
  }
  void Add(const Box& other) {
    if (other.Empty()) return;
    Add(other.MinX, other.MinY);
    Add(other.MaxX, other.MaxY);
  }
};
