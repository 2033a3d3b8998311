// A long run of entities walked by several threads at once. The run is cut
// into pieces where an entity starts that carries nothing over from the one
// before it; workers walk the pieces, each with its own streams and copies of
// the drawing's tables and pen, and the drawing's own thread takes their
// results in the order of the pieces: in the extents pass their boxes, in
// the drawing pass the driver calls they recorded. Whatever a piece did that
// one walk over the whole run would not have done (a cut where no entity
// starts, the primitive cap, blocks whose extents depend on where they were
// first met) sends the walk back to the drawing's own thread, so the picture
// and the driver's calls are those of one walk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dxf/full/drawing.h"

struct PieceWalk {
  int Workers = 0;                  // 0: every walk on the drawing's own thread
  std::size_t PieceBytes = 32768;  // about this much of the file a piece
  std::uint64_t LeastBytes = 4 << 20;  // shorter runs are walked in one
};

// The machine's: up to four workers, one core left to the drawing's thread.
PieceWalk DefaultPieceWalk();
void SetPieceWalk(const PieceWalk& walk);

// Pieces of the last redraw walked by workers, per pass.
struct PieceCounts {
  std::size_t Extents = 0, Drawing = 0;
};
PieceCounts LastPieceCounts();
void ResetPieceCounts();

// Walks the run from S's current group, its first entity, as WalkEntities
// would, and leaves S where that walk leaves it. False, with S as it was and
// nothing done, when the run is not walked in pieces (a binary file, a short
// run, kinds being counted, no workers, or a walk that must be one).
bool WalkInPieces(FullDrawing& d, GroupStream& s);
