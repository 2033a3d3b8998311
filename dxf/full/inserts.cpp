// INSERT, MINSERT and DIMENSION of the full reading: the named block drawn
// from its place in the file, through the insert's placement, with BYBLOCK
// colours and line types and layer 0 taken from the insert.
#include <numbers>

#include "dxf/full/drawing.h"

namespace {

constexpr double Degree = std::numbers::pi / 180;

bool InChain(const FullDrawing& d, std::size_t number) {
  for (std::size_t n : d.BlockChain)
    if (n == number) return true;
  return false;
}

// A block's body, from the file or, in the drawing pass, as kept from its
// last reading.
void WalkBlock(FullDrawing& d, BlockEntry& block, const Scope& scope) {
  GroupStream& s = d.BlockStream(scope.Depth);
  const bool drawing = d.Ink.PassMode() == Pen::Mode::Draw;
  KeptBody* kept = drawing ? d.Bodies.Find(block.Offset) : nullptr;
  KeptBody* recording = nullptr;
  if (kept) {
    s.Replay(kept);
  } else {
    s.Start(d.Input(), block.Offset);
    s.SkipGroups(drawing ? GroupStream::Skip::Unused : GroupStream::Skip::Style);
    if (drawing) recording = d.Bodies.Start(block.Offset);
    if (recording) s.Record(&d.Bodies, recording);
  }
  if (s.Next()) {
    d.BlockChain.push_back(d.Tables.BlockNumber(&block));
    WalkEntities(d, s, scope);
    d.BlockChain.pop_back();
  }
  // Kept only when read to its end, not cut short by the cap.
  const bool complete = !s.Ended() && !d.Ink.Stopped();
  s.Record(nullptr, nullptr);
  if (recording) d.Bodies.Finish(recording, complete);
  d.Bodies.Release(kept);
  s.Replay(nullptr);
}

// The extents of a block's content in its own coordinates, gathered once per
// redraw (and cut short like everything else by a self-insert).
const Box& BlockExtents(FullDrawing& d, BlockEntry& block, int depth) {
  if (block.Boxed) return block.Extents;
  block.Boxed = true;
  ++d.BlocksBoxed;
  const long spent = d.Ink.Count(), nested = d.BoxCosts;
  Scope own;
  own.Depth = depth;
  const Box outer = d.Ink.SwapExtents(Box{});
  WalkBlock(d, block, own);
  block.Extents = d.Ink.SwapExtents(outer);
  block.BoxCost = d.Ink.Count() - spent - (d.BoxCosts - nested);
  d.BoxCosts += block.BoxCost;
  return block.Extents;
}

Box Placed(const Box& box, const Transform& t) {
  Box placed;
  if (box.Empty()) return placed;
  for (const double x : {box.MinX, box.MaxX})
    for (const double y : {box.MinY, box.MaxY}) {
      const Vec3 p = t.Apply({x, y, 0});
      placed.Add(p.X, p.Y);
    }
  return placed;
}

double ScaleOf(const EntityGroups& g, int code) {
  const double s = g.R[static_cast<std::size_t>(code - 40)];
  return s == 0 || !std::isfinite(s) ? 1 : s;  // not given (or zero): 1
}

}  // namespace

GroupStream& FullDrawing::BlockStream(int depth) {
  auto& stream = Blocks[static_cast<std::size_t>(depth)];
  if (!stream) stream = std::make_unique<GroupStream>(std::size_t{1} << 15);
  return *stream;
}

bool DrawInsert(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g, bool dimension) {
  ReadGroups(s, g);
  if (g.PaperSpace || !UseStyle(d, scope, g)) return false;
  BlockEntry* block = d.Tables.Block(g.Name);  // 2
  if (!block || !block->Drawable || scope.Depth >= MostBlockDepth) return false;
  if (InChain(d, d.Tables.BlockNumber(block))) return false;  // a block inserting itself: drawn once
  Scope inner;
  inner.Depth = scope.Depth + 1;
  inner.ByBlockColour = d.Ink.Colour();
  inner.ByBlockPattern = d.Ink.Pattern();
  const bool onZero = g.Layer.empty() || g.Layer == "0";
  inner.ZeroLayer = onZero && scope.ZeroLayer ? scope.ZeroLayer : &d.Tables.Layer(onZero ? "0" : g.Layer);
  Pen& pen = d.Ink;
  const bool extents = pen.PassMode() == Pen::Mode::Extents;
  if (dimension) {
    // The dimension's picture: its block, in world coordinates.
    inner.ToWorld = scope.ToWorld;
    if (extents) {
      pen.AddExtents(Placed(BlockExtents(d, *block, inner.Depth), inner.ToWorld));
    } else {
      WalkBlock(d, *block, inner);
    }
    return true;
  }
  const double sx = ScaleOf(g, 41), sy = ScaleOf(g, 42), sz = ScaleOf(g, 43);
  const double angle = g.R[10] * Degree;  // 50
  const double c = std::cos(angle), sn = std::sin(angle);
  const long columns = std::max<std::int64_t>(1, g.I[10]), rows = std::max<std::int64_t>(1, g.I[11]);  // 70, 71
  const double columnStep = g.R[4], rowStep = g.R[5];  // 44, 45
  const Transform plane = ObjectToWorld(scope, g);
  const Box* own = block->Boxed ? &block->Extents : nullptr;
  if (extents) own = &BlockExtents(d, *block, inner.Depth);
  // The copies lie on a lattice, so in the extents pass the four corner
  // copies span the box of them all: the step goes from the first row
  // (column) straight to the last.
  auto next = [&](long at, long count) { return extents && at == 0 && count > 1 ? count - 1 : at + 1; };
  for (long row = 0; row < rows && !pen.Stopped(); row = next(row, rows)) {
    for (long column = 0; column < columns && !pen.Stopped(); column = next(column, columns)) {
      pen.Spend(1);
      Transform local;
      local.Axis[0] = {sx * c, sx * sn, 0};
      local.Axis[1] = {-sy * sn, sy * c, 0};
      local.Axis[2] = {0, 0, sz};
      const double ox = column * columnStep, oy = row * rowStep;
      local.Origin = g.P[0] + Vec3{ox * c - oy * sn, ox * sn + oy * c, 0} - local.Direction(block->Base);
      inner.ToWorld = plane.After(local);
      if (extents) {
        pen.AddExtents(Placed(*own, inner.ToWorld));
        continue;
      }
      // A copy wholly outside the view is passed over (a block without
      // extents, of XLINEs only say, never is).
      if (own && !own->Empty() && !pen.CanSee(Placed(*own, inner.ToWorld))) continue;
      WalkBlock(d, *block, inner);
    }
  }
  return true;
}
