// The state of one drawing in the full reading and the entity walk that
// both passes share: the file and its streams, the tables, the pen, and the
// groups of the entity being read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/full/curves.h"
#include "dxf/full/geometry.h"
#include "dxf/full/pen.h"
#include "dxf/full/stream.h"
#include "dxf/full/tables.h"
#include "dxf/full/text.h"

// Block nesting is cut at this depth.
inline constexpr int MostBlockDepth = 16;
// Vertices, knots and similar lists one entity keeps; longer ones are cut.
inline constexpr std::size_t MostListed = 65536;

// What the entities of a walk are drawn within: the top level, or a block
// inserted there.
struct Scope {
  Transform ToWorld;              // the entities' coordinates to the world's
  std::uint8_t ByBlockColour = 15;
  std::uint16_t ByBlockPattern = 0xFF;
  const FullLayer* ZeroLayer = nullptr;  // the inserting entity's layer, for entities on layer 0
  int Depth = 0;
};

// The groups of one entity that the drawing uses.
struct EntityGroups {
  std::string Layer, Linetype, Name, Text, Style;  // 8, 6, 2, 1 (with 3 before it), 7
  int Colour = 256;                                // 62
  std::int32_t TrueColour = -1;                    // 420
  bool PaperSpace = false;                         // 67
  Vec3 Extrusion{0, 0, 1};                         // 210, 220, 230
  std::array<Vec3, 9> P{};                         // 10..18, 20..28, 30..38
  unsigned PointsSeen = 0;                         // bit i: code 10 + i
  std::array<double, 20> R{};                      // 40..59
  std::array<std::int64_t, 20> I{};                // 60..79
  std::array<std::int64_t, 10> N{};                // 90..99
  // Slots written since the last Reset, which clears only those.
  unsigned PointsTouched = 0, RealsTouched = 0, IntegersTouched = 0, CountsTouched = 0;

  void Reset();
  // Takes a group of the codes above; false for any other.
  bool Take(const GroupStream& s);
  // Take for the coordinates (10..38) and the reals (40..59), inline for the
  // reading loops; false for any other code.
  bool TakeReal(const GroupStream& s) {
    const int c = s.Code();
    if (c >= 10 && c <= 38) {
      const int axis = c / 10 - 1, at = c % 10;
      if (at > 8) return false;
      double& slot = axis == 0 ? P[at].X : axis == 1 ? P[at].Y : P[at].Z;
      slot = s.Real();
      if (axis == 0) PointsSeen |= 1u << at;
      PointsTouched |= 1u << at;
      return true;
    }
    if (c >= 40 && c <= 59) return R[c - 40] = s.Real(), RealsTouched |= 1u << (c - 40), true;
    return false;
  }
  bool Has(int pointCode) const { return PointsSeen & (1u << (pointCode - 10)); }
};

struct HeaderValues {
  bool Utf8 = false;
  Box Extents;  // $EXTMIN..$EXTMAX when both are given
  Vec3 ExtMin, ExtMax;
  bool HasExtMin = false, HasExtMax = false;
  Vec3 LimMin{0, 0, 0}, LimMax{15.0, 11.25, 0};
  int PdMode = 0;
  double PdSize = 0;
  double ArrowSize = 0;  // $DIMASZ, 0 when not given
};

class FullDrawing {
 public:
  FullDrawing();
  void Reset();
  // Makes this a walker of Owner's drawing on another thread: Owner's file
  // read through streams of its own, copies of its tables, texts, header and
  // pen, lists of its own.
  void ShareFrom(const FullDrawing& owner);
  // The file the walks read.
  const DxfFileHandle& Input() const { return source_ ? *source_ : File; }

  // The stream of a block at Depth (1..MostBlockDepth), made when first needed.
  GroupStream& BlockStream(int depth);

  DxfFileHandle File;
  GroupStream Main;
  std::array<std::unique_ptr<GroupStream>, MostBlockDepth + 1> Blocks;
  std::array<EntityGroups, MostBlockDepth + 1> Groups;  // one per depth: a walk holds its entity
  DrawingTables Tables;
  TextDecoder Texts;
  HeaderValues Header;
  Pen Ink;
  std::vector<std::size_t> BlockChain;  // the blocks being drawn, outermost first
  BodyCache Bodies;
  // Lists of one entity, reused.
  std::vector<Vec3> Vertices;
  std::vector<double> Bulges;
  SplineData Spline;
  std::string TextBuffer;
  std::vector<double> Dashes;
  // A walk of the top level stops at an entity that starts at PieceEnd; one
  // that starts beyond it (the piece was cut where no entity starts) stops
  // it too when StopAstray, and is walked on otherwise.
  std::uint64_t PieceEnd = UINT64_MAX;
  bool StopAstray = false;
  bool NestedBlocks = false;  // a block of the index inserts blocks
  // Blocks whose extents this walker gathered, and the primitives that took.
  std::size_t BlocksBoxed = 0;
  long BoxCosts = 0;

 private:
  const DxfFileHandle* source_ = nullptr;
};

// Walks the entities from the stream's current group on, up to ENDSEC,
// ENDBLK, EOF or the end of the stream.
void WalkEntities(FullDrawing& d, GroupStream& s, const Scope& scope);

// Whether an entity of this kind starts afresh: a kind the walk knows that
// continues nothing before it (no VERTEX, SEQEND or ATTRIB).
bool StartsAfresh(std::string_view kindName);

// Entity kinds in their own files; each reads its groups up to the next 0
// group and draws; false when it drew nothing.
bool DrawTextEntity(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g, bool attribute);
bool DrawMText(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g);
bool DrawLwPolyline(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g);
bool DrawSpline(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g);
bool DrawHatch(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g);
bool DrawLeader(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g);
bool DrawImageFrame(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g);
bool DrawInsert(FullDrawing& d, GroupStream& s, const Scope& scope, EntityGroups& g, bool dimension);

// Reads the rest of an entity's groups into G; false at the end of the stream.
bool ReadGroups(GroupStream& s, EntityGroups& g);
// Sets the pen's colour and pattern for G; false when its layer is off or frozen.
bool UseStyle(FullDrawing& d, const Scope& scope, const EntityGroups& g);
// Entity coordinates of an entity with an object system to the world's.
Transform ObjectToWorld(const Scope& scope, const EntityGroups& g);
// A bulge arc (or line) from A to B in the entity's coordinates.
void BulgeSegment(Pen& pen, const Transform& t, Vec3 a, Vec3 b, double bulge);
// Circle or arc in entity coordinates, angles in radians.
void ArcIn(Pen& pen, const Transform& t, Vec3 centre, double radius, double start, double end);
