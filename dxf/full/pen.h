// Where the full reading's geometry goes, in world coordinates: in the
// extents pass into a box, in the drawing pass through the view onto the
// screen with the shared drawing. Counts its primitives and stops at a cap,
// so that no drawing can hold a redraw for long.
#pragma once

#include <cstdint>
#include <vector>

#include "dxf/draw.h"
#include "dxf/full/geometry.h"

// Primitives (line pieces and insert copies) one pass may take.
inline constexpr long MostPrimitives = 40'000'000;

// The drawing pass's driver calls of a piece of a drawing, made on another
// thread and kept to be made on the drawing's own, in their order.
class PenRecord {
 public:
  void Line(double x1, double y1, double x2, double y2, std::uint8_t colour, const ScreenExtent& view) {
    std::int16_t at[4];
    if (RoundedInView(x1, y1, x2, y2, view, at)) {
      ops_.push_back({Op::Line, colour, at[0], at[1], at[2], at[3]});
      return;
    }
    ops_.push_back({Op::FarLine, colour, 0, 0, 0, 0});
    reals_.insert(reals_.end(), {x1, y1, x2, y2});
  }
  void Pixel(double x, double y, std::uint8_t colour) {
    ops_.push_back({Op::Pixel, colour, 0, 0, 0, 0});
    reals_.insert(reals_.end(), {x, y});
  }
  void Pattern(std::uint16_t pattern) {
    ops_.push_back({Op::Pattern, 0, static_cast<std::int16_t>(pattern), 0, 0, 0});
  }
  // Makes the calls through Pen (its pattern as the drawing's own pen keeps it).
  void Replay(class Pen& pen) const;

 private:
  enum class Op : std::uint8_t { Line, FarLine, Pixel, Pattern };
  struct Call {
    Op Kind;
    std::uint8_t Colour;
    std::int16_t A, B, C, D;
  };
  std::vector<Call> ops_;
  std::vector<double> reals_;
};

class Pen {
 public:
  enum class Mode : std::uint8_t { Extents, Draw };

  // A pass: its mode and the cap.
  void StartPass(Mode mode, long cap = MostPrimitives);
  Mode PassMode() const { return mode_; }
  // A piece of a pass walked apart from the rest: counted from 0 up to Cap,
  // its extents gathered from none.
  void StartPiece(long cap) {
    count_ = 0, cap_ = cap, cut_ = false;
    box_ = Box{};
  }
  // The view of the drawing pass: Box fitted into the viewport.
  void FitView(const Box& box);

  void SetColour(std::uint8_t colour) { colour_ = colour; }
  // The drawing pass's calls go into Record instead of the driver (nullptr:
  // to the driver); the first pattern set is recorded whatever it is.
  void RecordInto(PenRecord* record) {
    record_ = record;
    patternKnown_ = !record;
  }
  void SetPattern(std::uint16_t pattern);
  // Puts back the driver's pattern of the pass's start.
  void EndPass();

  void Line(Vec3 a, Vec3 b);
  // Centre + U cos t + V sin t for t from T0 to T1 (radians, T1 > T0).
  void Curve(Vec3 centre, Vec3 u, Vec3 v, double t0, double t1);
  void Point(Vec3 p);
  // Counts N primitives that are not line pieces (insert copies, spline work).
  void Spend(long n) {
    if (n <= 0) return;
    count_ = n > cap_ - count_ ? cap_ : count_ + n;
    if (count_ >= cap_) cut_ = true;
  }

  // The drawing pass's own way for runs of connected pieces (curves, stroke
  // text): the viewport position of a world point, each point computed once,
  // and a piece between two such positions, counted as Line counts it (only
  // in the drawing pass).
  void ScreenOf(double x, double y, double& sx, double& sy) const {
    sx = halfW_ + (x - cx_) * scale_;
    sy = halfH_ - (y - cy_) * scale_;
  }
  void ScreenLine(double x1, double y1, double x2, double y2) {
    if (Stopped()) return;
    Spend(1);
    Draw(x1, y1, x2, y2);
  }

  std::uint8_t Colour() const { return colour_; }
  std::uint16_t Pattern() const { return pattern_; }
  // The extents gathered so far, replaced by Start (a block's own extents are
  // gathered apart).
  void AddExtents(const Box& box) { box_.Add(box); }
  Box SwapExtents(const Box& start) {
    const Box gathered = box_;
    box_ = start;
    return gathered;
  }

  bool Stopped() const { return count_ >= cap_; }
  long Cap() const { return cap_; }
  bool Cut() const { return cut_; }
  long Count() const { return count_; }
  const Box& Extents() const { return box_; }
  // Drawing units per pixel of the drawing pass (1 in the extents pass).
  double UnitsPerPixel() const { return mode_ == Mode::Draw && scale_ > 0 ? 1 / scale_ : 1; }
  // Whether a world box can reach the viewport (always in the extents pass).
  bool CanSee(const Box& box) const;
  // World box of the viewport (drawing pass).
  const Box& View() const { return view_; }

 private:
  void ScreenOf(Vec3 p, double& x, double& y) const { ScreenOf(p.X, p.Y, x, y); }
  // A piece on the screen: to the driver, or into the record.
  void Draw(double x1, double y1, double x2, double y2) {
    if (record_) record_->Line(x1, y1, x2, y2, colour_, extent_);
    else DrawScreenLine(x1, y1, x2, y2, colour_, extent_);
  }

  Mode mode_ = Mode::Extents;
  long count_ = 0, cap_ = MostPrimitives;
  bool cut_ = false;
  Box box_;
  double scale_ = 1, cx_ = 0, cy_ = 0, halfW_ = 0, halfH_ = 0;
  Box view_{0, 0, 0, 0};  // World box of the view, made by FitView
  ScreenExtent extent_;   // of the viewport, read at the drawing pass's start
  std::uint8_t colour_ = 15;
  std::uint16_t pattern_ = 0xFF, savedPattern_ = 0xFF;
  PenRecord* record_ = nullptr;
  bool patternKnown_ = true;
};
