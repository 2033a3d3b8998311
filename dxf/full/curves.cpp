/*
 * Gathers a spline's values one group at a time and draws the curve as short line segments.
 * Control points take precedence and are evaluated with knots and weights; without at least two of
 * them, a smooth curve goes through the fit points. A lone point is drawn as a point, and Draw
 * returns false only when there is nothing to draw. Clear must come before the next spline, since
 * the lists only grow.
 */
#include "dxf/full/curves.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t MostPoints = 65536;
constexpr int MostPieces = 4096;

void AddCoordinate(std::vector<Vec3>& points, int code, double value) {
  // Codes 10, 20, 30 and 11, 21, 31 give axes 0, 1, 2. An X starts a new point, so it has to come
  // before its Y and Z.
  const int axis = code / 10 - 1;
  if (axis == 0) {
    if (points.size() < MostPoints) points.push_back({value, 0, 0});
    return;
  }
  if (points.empty()) return;
  (axis == 1 ? points.back().Y : points.back().Z) = value;
}

}  // namespace

void SplineData::Clear() {
  Degree = 3;
  Closed = false;
  Knots.clear(), Weights.clear(), Controls.clear(), Fits.clear();
}

void SplineData::AddKnot(double k) {
  if (Knots.size() < MostPoints + 64) Knots.push_back(k);
}

void SplineData::AddWeight(double w) {
  if (Weights.size() < MostPoints) Weights.push_back(w);
}

void SplineData::AddControl(int code, double value) { AddCoordinate(Controls, code, value); }

void SplineData::AddFit(int code, double value) { AddCoordinate(Fits, code, value); }

bool SplineData::Draw(Pen& pen, const Transform& toWorld) {
  const std::size_t n = Controls.size();
  if (n >= 2) {
    // A curve of degree p needs p + 1 control points: two points with degree 3 are drawn with
    // degree 1, a straight line.
    const std::size_t p = static_cast<std::size_t>(std::clamp<long>(Degree, 1, static_cast<long>(n) - 1));
    bool valid = Knots.size() == n + p + 1 && std::is_sorted(Knots.begin(), Knots.end()) && Knots[p] < Knots[n];
    for (double k : Knots) valid = valid && std::isfinite(k);
    if (!valid) {
      // Clamped uniform knots.
      Knots.assign(n + p + 1, 0);
      // With 5 control points and degree 3 this yields 0 0 0 0 1 2 2 2 2; the repeated ends make
      // the curve start and finish on its outer control points.
      for (std::size_t i = 0; i < Knots.size(); ++i)
        Knots[i] = static_cast<double>(std::clamp<std::size_t>(i, p, n) - p);
    }
    const bool rational = Weights.size() == n;
    const int pieces = static_cast<int>(std::clamp<std::size_t>(n * 8, 16, MostPieces));
    // The work of the evaluation, counted against the redraw's cap.
    pen.Spend(static_cast<long>(std::min<double>(1e12, double(pieces) * double(p + 1) * double(p + 1) / 16)));
    if (pen.Stopped()) return true;
    std::vector<std::array<double, 4>> work(p + 1);
    const double a = Knots[p], b = Knots[n];
    std::size_t span = p;
    Vec3 previous{};
    for (int i = 0; i <= pieces && !pen.Stopped(); ++i) {
      // The last step takes b itself, so rounding cannot leave the curve short of its end.
      const double t = i == pieces ? b : a + (b - a) * i / pieces;
      while (span + 1 < n && Knots[span + 1] <= t) ++span;
      for (std::size_t j = 0; j <= p; ++j) {
        const Vec3& c = Controls[span - p + j];
        const double w = rational && Weights[span - p + j] > 0 ? Weights[span - p + j] : 1;
        work[j] = {c.X * w, c.Y * w, c.Z * w, w};
      }
      // De Boor's scheme on weighted coordinates: each round blends neighbours, and work[p] ends
      // as the point. j runs downwards because work[j - 1] must still hold the previous round's
      // value.
      for (std::size_t r = 1; r <= p; ++r)
        for (std::size_t j = p; j >= r; --j) {
          const double left = Knots[span - p + j], right = Knots[span + 1 + j - r];
          // Repeated knots give an interval of zero length, which must not be divided by.
          const double alpha = right > left ? (t - left) / (right - left) : 0;
          for (int k = 0; k < 4; ++k) work[j][k] = (1 - alpha) * work[j - 1][k] + alpha * work[j][k];
        }
      const double w = work[p][3] != 0 ? work[p][3] : 1;
      const Vec3 point = toWorld.Apply({work[p][0] / w, work[p][1] / w, work[p][2] / w});
      if (i > 0) pen.Line(previous, point);
      previous = point;
    }
    return true;
  }
  if (Fits.size() >= 2) {
    // Catmull-Rom pieces through the fit points.
    const std::size_t m = Fits.size();
    constexpr int PiecesPerSpan = 8;
    Vec3 previous = toWorld.Apply(Fits[0]);
    for (std::size_t i = 0; i + 1 < m && !pen.Stopped(); ++i) {
      // The end spans lack an outer neighbour: an open curve repeats its end point, a closed one
      // wraps round. With 4 points, the last span takes Fits[3] or Fits[0] as p3.
      const Vec3 p0 = Fits[i == 0 ? (Closed ? m - 1 : 0) : i - 1], p1 = Fits[i], p2 = Fits[i + 1];
      const Vec3 p3 = Fits[i + 2 < m ? i + 2 : (Closed ? (i + 2) % m : m - 1)];
      for (int k = 1; k <= PiecesPerSpan; ++k) {
        const double t = static_cast<double>(k) / PiecesPerSpan, t2 = t * t, t3 = t2 * t;
        const Vec3 point = (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5;
        const Vec3 world = toWorld.Apply(point);
        pen.Line(previous, world);
        previous = world;
      }
    }
    return true;
  }
  if (n == 1 || Fits.size() == 1) {
    pen.Point(toWorld.Apply(n == 1 ? Controls[0] : Fits[0]));
    return true;
  }
  return false;
}
