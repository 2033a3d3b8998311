#include "dxf/full/pen.h"

#include <numbers>

#include "dxf/draw.h"
#include "platform/graphics.h"

namespace {

// Pieces of a curve: enough that a piece strays at most about a third of a
// pixel from the curve, at most this many for a whole turn.
constexpr int MostPiecesPerTurn = 2048;

}  // namespace

void Pen::StartPass(Mode mode, long cap) {
  mode_ = mode;
  count_ = 0;
  cap_ = cap;
  cut_ = false;
  if (mode == Mode::Extents) box_ = Box{};
  if (mode == Mode::Draw) {
    savedPattern_ = GetLinePattern();
    pattern_ = savedPattern_;
    extent_ = CurrentScreenExtent();
  }
}

void Pen::EndPass() {
  if (mode_ == Mode::Draw && pattern_ != savedPattern_) SetLinePattern(savedPattern_);
  pattern_ = savedPattern_;
}

void Pen::SetPattern(std::uint16_t pattern) {
  if (mode_ != Mode::Draw || (pattern == pattern_ && patternKnown_)) return;
  pattern_ = pattern;
  patternKnown_ = true;
  if (record_) record_->Pattern(pattern);
  else SetLinePattern(pattern);
}

void PenRecord::Replay(Pen& pen) const {
  std::size_t real = 0;
  for (const Call& call : ops_) {
    switch (call.Kind) {
      case Op::Line: ::Line(call.A, call.B, call.C, call.D, call.Colour); break;
      case Op::FarLine:
        DrawScreenLine(reals_[real], reals_[real + 1], reals_[real + 2], reals_[real + 3], call.Colour);
        real += 4;
        break;
      case Op::Pixel:
        DrawScreenPixel(reals_[real], reals_[real + 1], call.Colour);
        real += 2;
        break;
      case Op::Pattern: pen.SetPattern(static_cast<std::uint16_t>(call.A)); break;
    }
  }
}

void Pen::FitView(const Box& box) {
  const double w = GetViewMaxX(), h = GetViewMaxY();
  double minX = box.MinX, maxX = box.MaxX, minY = box.MinY, maxY = box.MaxY;
  // A box without width or height gets a unit of room on each side of that axis.
  if (!(maxX > minX)) minX -= 1, maxX += 1;
  if (!(maxY > minY)) minY -= 1, maxY += 1;
  const double bw = maxX - minX, bh = maxY - minY;
  scale_ = std::min(w / bw, h / bh) * 0.95;
  if (!std::isfinite(scale_) || !(scale_ > 0)) scale_ = 1;
  cx_ = minX + bw / 2;
  cy_ = minY + bh / 2;
  halfW_ = w / 2;
  halfH_ = h / 2;
  view_ = Box{};
  view_.Add(cx_ - halfW_ / scale_, cy_ - halfH_ / scale_);
  view_.Add(cx_ + halfW_ / scale_, cy_ + halfH_ / scale_);
}

bool Pen::CanSee(const Box& box) const {
  if (mode_ == Mode::Extents) return true;
  if (box.Empty()) return false;
  const Box& view = view_;
  return !(box.MaxX < view.MinX || box.MinX > view.MaxX || box.MaxY < view.MinY || box.MinY > view.MaxY);
}

void Pen::Line(Vec3 a, Vec3 b) {
  if (Stopped()) return;
  Spend(1);
  if (mode_ == Mode::Extents) {
    box_.Add(a.X, a.Y);
    box_.Add(b.X, b.Y);
    return;
  }
  double x1, y1, x2, y2;
  ScreenOf(a, x1, y1);
  ScreenOf(b, x2, y2);
  Draw(x1, y1, x2, y2);
}

void Pen::Point(Vec3 p) {
  if (Stopped()) return;
  Spend(1);
  if (mode_ == Mode::Extents) {
    box_.Add(p.X, p.Y);
    return;
  }
  double x, y;
  ScreenOf(p, x, y);
  if (record_) record_->Pixel(x, y, colour_);
  else DrawScreenPixel(x, y, colour_);
}

void Pen::Curve(Vec3 c, Vec3 u, Vec3 v, double t0, double t1) {
  if (Stopped() || !(t1 >= t0) || !Finite(c) || !Finite(u) || !Finite(v)) return;
  const double sweep = std::min(t1 - t0, 2 * std::numbers::pi);
  if (mode_ == Mode::Extents) {
    // Exactly: the ends and, per axis, the turning points within the sweep.
    Spend(1);
    // A curve inside the box gathered so far cannot widen it: on each axis a
    // point strays from the centre by at most |u| + |v|, summed in the order
    // the points are, so that rounding cannot take one past the bound.
    const double ux = std::abs(u.X), vx = std::abs(v.X), uy = std::abs(u.Y), vy = std::abs(v.Y);
    if (c.X - ux - vx >= box_.MinX && c.X + ux + vx <= box_.MaxX && c.Y - uy - vy >= box_.MinY &&
        c.Y + uy + vy <= box_.MaxY)
      return;
    auto add = [&](double t) {
      const double cosT = std::cos(t), sinT = std::sin(t);
      box_.Add(c.X + u.X * cosT + v.X * sinT, c.Y + u.Y * cosT + v.Y * sinT);
    };
    add(t0);
    add(t0 + sweep);
    for (const double turn : {std::atan2(v.X, u.X), std::atan2(v.Y, u.Y)}) {
      for (int k = -4; k <= 4; ++k) {
        const double t = turn + k * std::numbers::pi;
        // The ends are in already (a full turn meets them again).
        if (t > t0 && t < t0 + sweep) add(t);
      }
    }
    return;
  }
  const double reach = Length({u.X, u.Y, 0}) + Length({v.X, v.Y, 0});
  Box bounds;
  bounds.Add(c.X - reach, c.Y - reach);
  bounds.Add(c.X + reach, c.Y + reach);
  if (!CanSee(bounds)) return;
  const double radius = std::max(Length({u.X, u.Y, 0}), Length({v.X, v.Y, 0})) * scale_;
  double turnPieces = radius > 0.35 ? std::numbers::pi / std::acos(1 - 0.35 / std::max(radius, 0.35)) : 8;
  turnPieces = std::clamp(turnPieces, 8.0, double{MostPiecesPerTurn});
  const int pieces = std::max(1, static_cast<int>(std::ceil(turnPieces * sweep / (2 * std::numbers::pi))));
  const double step = sweep / pieces;
  // cos and sin of each next parameter by one rotation of the last.
  const double cs = std::cos(step), sn = std::sin(step);
  double cosT = std::cos(t0), sinT = std::sin(t0);
  // Each point is taken to the screen once, in x and y only; the sums are
  // Vec3's own, term by term.
  double x = 0, y = 0;
  ScreenOf(c.X + u.X * cosT + v.X * sinT, c.Y + u.Y * cosT + v.Y * sinT, x, y);
  for (int i = 1; i <= pieces && !Stopped(); ++i) {
    const double nextCos = cosT * cs - sinT * sn;
    sinT = sinT * cs + cosT * sn;
    cosT = nextCos;
    double nextX = 0, nextY = 0;
    ScreenOf(c.X + u.X * cosT + v.X * sinT, c.Y + u.Y * cosT + v.Y * sinT, nextX, nextY);
    ScreenLine(x, y, nextX, nextY);
    x = nextX, y = nextY;
  }
}
