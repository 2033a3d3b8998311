/*
 * Turns the entities of a DXF stream into pen strokes, for the extents pass and the drawing pass
 * alike. WalkEntities stands on a 0 group, finds the entity's kind, empties the group store of its
 * depth and calls a reader that leaves the stream on the next 0 group. Simple kinds are read whole
 * by ReadGroups and then drawn by DrawSimple, after UseStyle has set colour and pattern. An
 * old-style polyline spans several entities, so its state is kept in a PolylineWalk that the walk
 * opens, feeds and finishes. Points stay in the entity's coordinates until a Transform takes them
 * to the world just before the pen.
 */
#include <array>
#include <numbers>

#include "dxf/full/colours.h"
#include "dxf/full/drawing.h"
#include "dxf/reading.h"

namespace {

constexpr double TwoPi = 2 * std::numbers::pi;
constexpr double Degree = std::numbers::pi / 180;
// Bounds the text one entity gathers from its 3 and 1 groups.
constexpr std::size_t LongestText = 65536;

enum class Kind {
  Line, Point, Circle, Arc, Text, Attrib, MText, Polyline, Vertex, SeqEnd, LwPolyline, Solid, Trace, Face,
  Ellipse, Spline, Insert, Dimension, Leader, Hatch, XLine, Ray, Image, Wipeout, End, Other
};

// SECTION shares Kind::End with the true end markers, so a section that lacks its ENDSEC still
// ends the walk. A name not listed becomes Kind::Other, whose groups are read over without
// drawing.
constexpr std::array<std::pair<std::string_view, Kind>, 28> Kinds = {{
    {"LINE", Kind::Line},         {"POINT", Kind::Point},       {"CIRCLE", Kind::Circle},
    {"ARC", Kind::Arc},           {"TEXT", Kind::Text},         {"ATTRIB", Kind::Attrib},
    {"MTEXT", Kind::MText},       {"POLYLINE", Kind::Polyline}, {"VERTEX", Kind::Vertex},
    {"SEQEND", Kind::SeqEnd},     {"LWPOLYLINE", Kind::LwPolyline}, {"SOLID", Kind::Solid},
    {"TRACE", Kind::Trace},       {"3DFACE", Kind::Face},       {"ELLIPSE", Kind::Ellipse},
    {"SPLINE", Kind::Spline},     {"INSERT", Kind::Insert},     {"DIMENSION", Kind::Dimension},
    {"LEADER", Kind::Leader},     {"HATCH", Kind::Hatch},       {"XLINE", Kind::XLine},
    {"RAY", Kind::Ray},           {"IMAGE", Kind::Image},       {"WIPEOUT", Kind::Wipeout},
    {"ENDSEC", Kind::End},        {"ENDBLK", Kind::End},        {"EOF", Kind::End},
    {"SECTION", Kind::End},
}};

// "BYBLOCK" in any case of its letters.
bool IsByBlock(std::string_view name) {
  constexpr std::string_view ByBlock = "BYBLOCK";
  if (name.size() != ByBlock.size()) return false;
  // Clearing bit 0x20 turns a small ASCII letter into its capital: 'b' (0x62) becomes 'B' (0x42).
  for (std::size_t i = 0; i < name.size(); ++i)
    if ((name[i] & ~0x20) != ByBlock[i]) return false;
  return true;
}

// The entries of Kinds by the low six bits of their first letter, up to
// four a letter (255: none).
constexpr std::size_t KindsPerLetter = 4;
// Built at compile time. S and E already hold four names each, so another kind beginning with
// either needs a larger KindsPerLetter.
constexpr auto KindsByLetter = [] {
  std::array<std::array<std::uint8_t, KindsPerLetter>, 64> table{};
  for (auto& bucket : table) bucket.fill(255);
  for (std::size_t i = 0; i < Kinds.size(); ++i) {
    auto& bucket = table[static_cast<unsigned char>(Kinds[i].first[0]) & 63];
    std::size_t k = 0;
    while (bucket[k] != 255) ++k;  // a fifth name of one letter fails to compile
    bucket[k] = static_cast<std::uint8_t>(i);
  }
  return table;
}();

// Matches capitals as they stand in Kinds: 'L' falls in bucket 12 but 'l' in bucket 44. The length
// checks come first because text[0] is read next and SameShortText is given one length for both
// names.
Kind FindKind(std::string_view text) {
  if (text.empty() || text.size() > LongestShortText) return Kind::Other;
  for (const std::uint8_t i : KindsByLetter[static_cast<unsigned char>(text[0]) & 63]) {
    // Buckets are filled from the front, so the first 255 ends the search.
    if (i == 255) break;
    const std::string_view name = Kinds[i].first;
    if (name.size() == text.size() && SameShortText(name.data(), text.data(), name.size())) return Kinds[i].second;
  }
  return Kind::Other;
}

}  // namespace

// The excluded kinds lean on state that a walk gathered earlier: a VERTEX, for one, is dropped by
// AddVertex unless its POLYLINE was read in the same walk.
bool StartsAfresh(std::string_view kindName) {
  const Kind kind = FindKind(kindName);
  return kind != Kind::Other && kind != Kind::End && kind != Kind::Vertex && kind != Kind::SeqEnd &&
         kind != Kind::Attrib;
}

namespace {

// An old-style polyline being read, from POLYLINE over its VERTEX entities
// to SEQEND.
struct PolylineWalk {
  bool Open = false;
  // False in paper space or on a hidden layer; the vertices are then still read, but none is kept
  // or drawn.
  bool Visible = false;
  int Flags = 0;  // 1 closed, 8 3-D, 16 mesh, 32 mesh closed in N, 64 polyface
  int M = 0, N = 0;
  Transform ToWorld;
  // Both in the polyline's own coordinates, as bulges are worked out before the transform.
  Vec3 First, Previous;
  double PreviousBulge = 0;
  double Elevation = 0;  // of a 2-D polyline: its 30 group
  // Vertices on the curve; frame points of a spline are not counted.
  long Count = 0;
};

bool IsMesh(const PolylineWalk& p) { return p.Flags & 16; }
bool IsFaces(const PolylineWalk& p) { return p.Flags & 64; }

// Draws what must wait for the last vertex: the net of a mesh, or the closing segment of a closed
// polyline. Open is cleared first, so the further call at the end of a walk does nothing.
void FinishPolyline(FullDrawing& d, PolylineWalk& p) {
  if (!p.Open) return;
  p.Open = false;
  if (!p.Visible) return;
  Pen& pen = d.Ink;
  if (IsMesh(p)) {
    const std::vector<Vec3>& v = d.Vertices;
    const long m = p.M, n = p.N;
    // The loops index up to m * n - 1, so a mesh with fewer vertices than its grid draws nothing.
    // The same holds for a grid of more than MostListed points, whose list was cut.
    if (m < 1 || n < 1 || static_cast<std::size_t>(m) * static_cast<std::size_t>(n) > v.size()) return;
    for (long i = 0; i < m && !pen.Stopped(); ++i)
      for (long j = 0; j < n; ++j) {
        // Vertices lie row by row, n to a row: with n = 4, row 2, column 1 is v[9]. Each vertex
        // draws the line to the next in its row and to the same place in the next row; the modulus
        // wraps round only where flag 32 or 1 closes that direction.
        const Vec3 a = p.ToWorld.Apply(v[i * n + j]);
        if (j + 1 < n || (p.Flags & 32)) pen.Line(a, p.ToWorld.Apply(v[i * n + (j + 1) % n]));
        if (i + 1 < m || (p.Flags & 1)) pen.Line(a, p.ToWorld.Apply(v[((i + 1) % m) * n + j]));
      }
    return;
  }
  if (IsFaces(p)) return;  // the faces drew their edges
  // One vertex alone has nothing to close. The last vertex's bulge bends the closing segment.
  if ((p.Flags & 1) && p.Count > 1) {
    if (p.Flags & 8) pen.Line(p.ToWorld.Apply(p.Previous), p.ToWorld.Apply(p.First));
    else BulgeSegment(pen, p.ToWorld, p.Previous, p.First, p.PreviousBulge);
  }
}

// Copies from g all that the later vertices need, since g is reset for each VERTEX. The colour and
// pattern set here serve the whole polyline, as AddVertex sets none.
bool StartPolyline(FullDrawing& d, const Scope& scope, EntityGroups& g, PolylineWalk& p) {
  p = PolylineWalk{};
  p.Open = true;
  p.Flags = static_cast<int>(g.I[10]);
  p.M = static_cast<int>(g.I[11]);
  p.N = static_cast<int>(g.I[12]);
  // Only a 2-D polyline is given in the object system of its extrusion; 3-D polylines, meshes and
  // polyfaces take the scope's transform directly.
  p.ToWorld = (p.Flags & (8 | 16 | 64)) ? scope.ToWorld : ObjectToWorld(scope, g);
  p.Elevation = g.P[0].Z;
  p.Visible = !g.PaperSpace && UseStyle(d, scope, g);
  d.Vertices.clear();
  return p.Visible;
}

// Adds one VERTEX: a curve draws the segment leading to it, a mesh stores it for FinishPolyline,
// and a polyface stores positions and draws faces at once. False when no visible polyline is open.
bool AddVertex(FullDrawing& d, const EntityGroups& g, PolylineWalk& p) {
  if (!p.Open || !p.Visible) return false;
  const int flags = static_cast<int>(g.I[10]);
  Vec3 at = g.P[0];
  if (!(p.Flags & (8 | 16 | 64))) at.Z = p.Elevation;  // a 2-D polyline lies at its elevation
  // Positions have to come before the faces that use them, as a face looks its corners up in the
  // list gathered so far.
  if (IsFaces(p)) {
    if (flags & 64) {  // a position
      if (d.Vertices.size() < MostListed) d.Vertices.push_back(g.P[0]);
      return true;
    }
    // A face: edges between its corners; a negative number hides the edge from it.
    std::array<long, 4> corner{};
    int corners = 0;
    // Groups 71 to 74 hold vertex numbers counted from 1, with 0 for an unused corner. The clamp
    // keeps each within a 32-bit long, so labs cannot overflow.
    for (int k = 0; k < 4; ++k)
      if (g.I[11 + k] != 0) corner[corners++] = static_cast<long>(std::clamp<std::int64_t>(g.I[11 + k], -1000000000, 1000000000));
    for (int k = 0; k < corners; ++k) {
      const long from = corner[k], to = corner[(k + 1) % corners];
      // Corners 1, -2, 3 draw the edges 1-2 and 3-1 but not 2-3. An edge whose number lies beyond
      // the gathered positions is skipped.
      const auto a = static_cast<std::size_t>(std::labs(from) - 1), b = static_cast<std::size_t>(std::labs(to) - 1);
      if (from < 0 || a >= d.Vertices.size() || b >= d.Vertices.size()) continue;
      d.Ink.Line(p.ToWorld.Apply(d.Vertices[a]), p.ToWorld.Apply(d.Vertices[b]));
    }
    return true;
  }
  if (IsMesh(p)) {
    if (d.Vertices.size() < MostListed) d.Vertices.push_back(g.P[0]);
    return true;
  }
  if (flags & 16) return true;  // a spline's frame point: not on the curve
  // A bulge belongs to the segment that leaves its vertex, so the one kept from the vertex before
  // is used here and replaced only afterwards.
  if (p.Count == 0) p.First = at;
  else if (p.Flags & 8) d.Ink.Line(p.ToWorld.Apply(p.Previous), p.ToWorld.Apply(at));
  else BulgeSegment(d.Ink, p.ToWorld, p.Previous, at, p.PreviousBulge);
  p.Previous = at;
  p.PreviousBulge = g.R[2];
  ++p.Count;
  return true;
}

// Draws a POINT by the header's mode and size. The mark is built around the transformed point, so
// the scale or rotation of a block does not alter it.
void PointMark(FullDrawing& d, const Transform& t, Vec3 p) {
  const int mode = d.Header.PdMode;
  Pen& pen = d.Ink;
  const Vec3 c = t.Apply(p);
  // The marks count in the extents by their point alone.
  if (pen.PassMode() == Pen::Mode::Extents) {
    pen.Point(c);
    return;
  }
  double size = d.Header.PdSize;
  // 0: 5 % of the viewport's height; negative: that share of it in per cent.
  const Box view = pen.View();
  // An empty view counts as 1 high, which keeps the size finite.
  const double viewHeight = view.Empty() ? 1 : view.MaxY - view.MinY;
  // In a view 200 high, a size of 0 gives 10, and so does -5.
  if (size == 0) size = 0.05 * viewHeight;
  else if (size < 0) size = -size / 100 * viewHeight;
  const double h = size / 2;
  // The low three bits pick the figure, while 32 adds a circle and 64 a square: mode 34 is a plus
  // within a circle.
  switch (mode & 7) {
    case 0: pen.Point(c); break;
    case 1: break;
    case 2:
      pen.Line(c + Vec3{-h, 0, 0}, c + Vec3{h, 0, 0});
      pen.Line(c + Vec3{0, -h, 0}, c + Vec3{0, h, 0});
      break;
    case 3:
      pen.Line(c + Vec3{-h, -h, 0}, c + Vec3{h, h, 0});
      pen.Line(c + Vec3{-h, h, 0}, c + Vec3{h, -h, 0});
      break;
    case 4: pen.Line(c, c + Vec3{0, h, 0}); break;
    default: pen.Point(c); break;
  }
  if (mode & 32) pen.Curve(c, {h, 0, 0}, {0, h, 0}, 0, TwoPi);
  if (mode & 64) {
    const Vec3 corners[4] = {c + Vec3{-h, -h, 0}, c + Vec3{h, -h, 0}, c + Vec3{h, h, 0}, c + Vec3{-h, h, 0}};
    for (int k = 0; k < 4; ++k) pen.Line(corners[k], corners[(k + 1) % 4]);
  }
}

// XLINE (both ways) and RAY (forward) cut at the viewport; nothing in the extents.
void InfiniteLine(FullDrawing& d, const Transform& t, Vec3 base, Vec3 direction, bool bothWays) {
  Pen& pen = d.Ink;
  if (pen.PassMode() != Pen::Mode::Draw) return;
  const Vec3 b = t.Apply(base);
  Vec3 dir = t.Direction(direction);
  // Only the direction in the plane counts; a line straight along Z has no length left and is not
  // drawn.
  dir.Z = 0;
  const double length = Length(dir);
  if (!(length > 0) || !std::isfinite(length)) return;
  const Box view = pen.View();
  const Vec3 centre{(view.MinX + view.MaxX) / 2, (view.MinY + view.MaxY) / 2, 0};
  // The distance to the view's centre plus the view's width and height leads past the viewport
  // from any base: 200 away from a view of 100 by 50 gives 350.
  const double reach = Length({b.X - centre.X, b.Y - centre.Y, 0}) + (view.MaxX - view.MinX) + (view.MaxY - view.MinY);
  const Vec3 step = dir * (reach / length);
  pen.Line(bothWays ? b - step : b, b + step);
}

// Bit k of hidden leaves out the edge from corner k to the one after it; the last edge returns to
// corner 0.
void Outline(Pen& pen, const Transform& t, const Vec3* corners, int n, unsigned hidden = 0) {
  for (int k = 0; k < n; ++k)
    if (!(hidden & (1u << k))) pen.Line(t.Apply(corners[k]), t.Apply(corners[(k + 1) % n]));
}

// One entity of a kind drawn from its groups alone.
bool DrawSimple(FullDrawing& d, const Scope& scope, EntityGroups& g, Kind kind) {
  if (g.PaperSpace || !UseStyle(d, scope, g)) return false;
  Pen& pen = d.Ink;
  // Lines, points, faces, ellipses and infinite lines use this transform as it is; circles, arcs,
  // solids and traces go through ObjectToWorld for their extrusion.
  const Transform& world = scope.ToWorld;
  switch (kind) {
    case Kind::Line: pen.Line(world.Apply(g.P[0]), world.Apply(g.P[1])); return true;
    case Kind::Point: PointMark(d, world, g.P[0]); return true;
    case Kind::Circle: ArcIn(pen, ObjectToWorld(scope, g), g.P[0], g.R[0], 0, TwoPi); return true;
    case Kind::Arc: {
      const double start = g.R[10] * Degree;
      double end = g.R[11] * Degree;
      if (!std::isfinite(start) || !std::isfinite(end)) return false;
      // Brings the sweep into 0 up to one turn, whatever the signs: from 350 to 10 degrees the
      // difference is -340, which becomes 20, so the end is 370. Equal angles give 0, and the next
      // line makes that a full circle.
      end = start + std::fmod(std::fmod(end - start, TwoPi) + TwoPi, TwoPi);
      if (end <= start) end += TwoPi;
      ArcIn(pen, ObjectToWorld(scope, g), g.P[0], g.R[0], start, end);
      return true;
    }
    case Kind::Solid:
    case Kind::Trace: {
      // Without a group 13 the third corner stands in for the fourth, which leaves a triangle.
      const Vec3 fourth = g.Has(13) ? g.P[3] : g.P[2];
      const Vec3 corners[4] = {g.P[0], g.P[1], fourth, g.P[2]};  // the third and fourth corners cross
      Outline(pen, ObjectToWorld(scope, g), corners, 4);
      return true;
    }
    case Kind::Face: {
      const Vec3 corners[4] = {g.P[0], g.P[1], g.P[2], g.Has(13) ? g.P[3] : g.P[2]};
      // The low four bits of group 70 hide the edges one by one, 1 for the first and 8 for the
      // fourth.
      Outline(pen, world, corners, 4, static_cast<unsigned>(g.I[10]) & 15);
      return true;
    }
    case Kind::Ellipse: {
      const Vec3 major = g.P[1];
      // Must have unit length, or the cross product would stretch the minor axis as well as turn
      // it.
      const Vec3 normal = Length(g.Extrusion) > 0 ? g.Extrusion * (1 / Length(g.Extrusion)) : Vec3{0, 0, 1};
      const double ratio = g.R[0];
      const Vec3 minor = Cross(normal, major) * ratio;
      double t0 = g.R[1], t1 = g.Has(11) && g.R[2] == 0 && g.R[1] == 0 ? TwoPi : g.R[2];
      if (!std::isfinite(t0) || !std::isfinite(t1)) return false;
      // Lifts the end above the start by whole turns: start 5 and end 1 give an end of about 7.28.
      // The tiny addend makes equal parameters one full turn instead of none.
      if (t1 <= t0) t1 += TwoPi * std::ceil((t0 - t1) / TwoPi + 1e-12);
      if (t1 - t0 > TwoPi) t1 = t0 + TwoPi;
      pen.Curve(world.Apply(g.P[0]), world.Direction(major), world.Direction(minor), t0, t1);
      return true;
    }
    case Kind::XLine:
    case Kind::Ray: InfiniteLine(d, world, g.P[0], g.P[1], kind == Kind::XLine); return true;
    default: return false;
  }
}

}  // namespace

void EntityGroups::Reset() {
  Layer.clear(), Linetype.clear(), Name.clear(), Text.clear(), Style.clear();
  Colour = 256;
  TrueColour = -1;
  PaperSpace = false;
  Extrusion = {0, 0, 1};
  // Each step clears the slot of the lowest set bit and then drops that bit: a mask of binary 101
  // visits slots 0 and 2. Code that writes a slot must therefore set its touched bit, or the value
  // lives on into the next entity.
  for (unsigned m = PointsTouched; m; m &= m - 1) P[static_cast<std::size_t>(__builtin_ctz(m))] = {};
  for (unsigned m = RealsTouched; m; m &= m - 1) R[static_cast<std::size_t>(__builtin_ctz(m))] = 0;
  for (unsigned m = IntegersTouched; m; m &= m - 1) I[static_cast<std::size_t>(__builtin_ctz(m))] = 0;
  for (unsigned m = CountsTouched; m; m &= m - 1) N[static_cast<std::size_t>(__builtin_ctz(m))] = 0;
  PointsSeen = PointsTouched = RealsTouched = IntegersTouched = CountsTouched = 0;
}

bool EntityGroups::Take(const GroupStream& s) {
  const int c = s.Code();
  if ((c >= 10 && c <= 38) || (c >= 40 && c <= 59)) return TakeReal(s);
  if (c == 62) return Colour = static_cast<int>(s.Integer()), true;
  if (c == 67) return PaperSpace = s.Integer() == 1, true;
  if (c >= 60 && c <= 79) return I[c - 60] = s.Integer(), IntegersTouched |= 1u << (c - 60), true;
  if (c >= 90 && c <= 99) return N[c - 90] = s.Integer(), CountsTouched |= 1u << (c - 90), true;
  switch (c) {
    case 8: Layer.assign(s.Text()); return true;
    case 6: Linetype.assign(s.Text()); return true;
    case 2: Name.assign(s.Text()); return true;
    case 7: Style.assign(s.Text()); return true;
    case 1:
    case 3:
      // Pieces are appended in the order they are read, so the 3 groups before the closing 1 join
      // into one text.
      if (Text.size() < LongestText) Text.append(s.Text().substr(0, LongestText - Text.size()));
      return true;
    case 210: Extrusion.X = s.Real(); return true;
    case 220: Extrusion.Y = s.Real(); return true;
    case 230: Extrusion.Z = s.Real(); return true;
    // The mask keeps the value from being negative, so -1 goes on meaning that no true colour was
    // given.
    case 420: TrueColour = static_cast<std::int32_t>(s.Integer() & 0xFFFFFF); return true;
    default: return false;
  }
}

// Call it on the entity's own 0 group; it steps off that first and stops on the next one. At the
// end of the stream G still holds what was read, and WalkEntities draws that last entity too.
bool ReadGroups(GroupStream& s, EntityGroups& g) {
  while (s.Next()) {
    if (s.Code() == 0) return true;
    if (!g.TakeReal(s)) g.Take(s);
  }
  return false;
}

bool UseStyle(FullDrawing& d, const Scope& scope, const EntityGroups& g) {
  const bool onZero = g.Layer.empty() || (g.Layer.size() == 1 && g.Layer[0] == '0');
  // Inside a block, layer 0 or no layer means the layer of the inserting entity; where the scope
  // names none, the table's layer 0 is used.
  const FullLayer& layer = onZero && scope.ZeroLayer ? *scope.ZeroLayer : d.Tables.Layer(onZero ? "0" : g.Layer);
  if (layer.Hidden) return false;
  std::uint8_t colour = layer.Colour;
  // A true colour goes before the colour number, and a number before the layer's colour. Colour
  // starts at 256 in a reset store, so an entity without group 62 keeps its layer's.
  if (g.TrueColour >= 0) colour = ScreenColourOfRgb(static_cast<std::uint32_t>(g.TrueColour));
  else if (g.Colour == ColourByBlock) colour = scope.ByBlockColour;
  else if (g.Colour != ColourByLayer && g.Colour != -ColourByLayer) colour = ScreenColourOfNumber(g.Colour);
  std::uint16_t pattern = layer.Pattern;
  if (!g.Linetype.empty()) {
    // A linetype found in the table wins; a name that is neither there nor BYBLOCK keeps the
    // layer's pattern.
    if (const std::uint16_t* own = d.Tables.Pattern(g.Linetype)) pattern = *own;
    else if (IsByBlock(g.Linetype)) pattern = scope.ByBlockPattern;
  }
  d.Ink.SetColour(colour);
  d.Ink.SetPattern(pattern);
  return true;
}

Transform ObjectToWorld(const Scope& scope, const EntityGroups& g) {
  // For an extrusion straight up the object system is the world's own, so no product is needed;
  // (0, 0, -1), as mirrored entities have, takes the line below.
  if (g.Extrusion.X == 0 && g.Extrusion.Y == 0 && g.Extrusion.Z > 0) return scope.ToWorld;
  return scope.ToWorld.After(ObjectSystem(g.Extrusion));
}

// Passes the two radii as transformed vectors, so a block with unequal scales turns the circle
// into an ellipse. A negative radius counts as positive.
void ArcIn(Pen& pen, const Transform& t, Vec3 centre, double radius, double start, double end) {
  if (!std::isfinite(radius)) return;
  radius = std::abs(radius);
  pen.Curve(t.Apply(centre), t.Direction({radius, 0, 0}), t.Direction({0, radius, 0}), start, end);
}

void BulgeSegment(Pen& pen, const Transform& t, Vec3 a, Vec3 b, double bulge) {
  const Vec3 chord = b - a;
  const double length = Length({chord.X, chord.Y, 0});
  // These cases have no usable arc. A bulge beyond 1e6 sweeps almost a full turn, where the sine
  // below nears 0 and the radius grows without bound.
  if (bulge == 0 || !std::isfinite(bulge) || !(length > 0) || std::abs(bulge) > 1e6) {
    pen.Line(t.Apply(a), t.Apply(b));
    return;
  }
  // The sweep is 4 atan(bulge), counter-clockwise for a positive bulge; the
  // centre lies off the chord's middle along its left normal by
  // chord / (2 tan(sweep / 2)), a signed distance.
  const double sweep = 4 * std::atan(bulge);
  // Bulge 1 from (0, 0) to (2, 0) sweeps half a turn: the radius is 1, the centre (1, 0), and the
  // arc passes below the chord.
  const double radius = length / (2 * std::sin(std::abs(sweep) / 2));
  const Vec3 middle = (a + b) * 0.5;
  const Vec3 left{-chord.Y / length, chord.X / length, 0};
  const Vec3 centre = middle + left * (length / (2 * std::tan(sweep / 2)));
  // The arc is drawn counter-clockwise in either case, so a negative bulge starts at B.
  const Vec3 from = bulge > 0 ? a : b;
  const double start = std::atan2(from.Y - centre.Y, from.X - centre.X);
  ArcIn(pen, t, {centre.X, centre.Y, a.Z}, radius, start, start + std::abs(sweep));
}

void WalkEntities(FullDrawing& d, GroupStream& s, const Scope& scope) {
  // Each depth has its own store, so the entities of a block do not overwrite the groups of the
  // INSERT that is drawing them.
  EntityGroups& g = d.Groups[static_cast<std::size_t>(scope.Depth)];
  PolylineWalk polyline;
  bool attributes = false;  // an INSERT's attributes follow, up to their SEQEND
  // Counting in the drawing pass alone keeps an entity from being counted once for each pass.
  const bool counting = CountingDxfKinds() && d.Ink.PassMode() == Pen::Mode::Draw;
  std::string kindName;
  while (!d.Ink.Stopped() && !s.Ended()) {
    if (s.Code() != 0) {
      s.Next();
      continue;
    }
    // Tested at the top level only, as blocks are read from other places in the file. When the
    // walk goes on past an entity astray, the bound is lifted for the rest of it.
    if (scope.Depth == 0 && s.Offset() >= d.PieceEnd) {
      if (s.Offset() == d.PieceEnd || d.StopAstray) break;
      d.PieceEnd = UINT64_MAX;
    }
    const Kind kind = FindKind(s.Text());
    if (kind == Kind::End) break;
    // Copied because the readers move the stream on before the kind is counted.
    if (counting) kindName.assign(s.Text());
    // Another entity ends a polyline that has no SEQEND. This comes before the new entity sets its
    // style, so the closing segment still has the polyline's colour.
    if (polyline.Open && kind != Kind::Vertex && kind != Kind::SeqEnd) FinishPolyline(d, polyline);
    g.Reset();
    bool drawn = false;
    switch (kind) {
      case Kind::Text: drawn = DrawTextEntity(d, s, scope, g, false); break;
      case Kind::Attrib: drawn = DrawTextEntity(d, s, scope, g, true); break;
      case Kind::MText: drawn = DrawMText(d, s, scope, g); break;
      case Kind::LwPolyline: drawn = DrawLwPolyline(d, s, scope, g); break;
      case Kind::Spline: drawn = DrawSpline(d, s, scope, g); break;
      case Kind::Hatch: drawn = DrawHatch(d, s, scope, g); break;
      case Kind::Leader: drawn = DrawLeader(d, s, scope, g); break;
      case Kind::Image:
      case Kind::Wipeout: drawn = DrawImageFrame(d, s, scope, g); break;
      case Kind::Insert:
        drawn = DrawInsert(d, s, scope, g, false);
        attributes = g.I[6] == 1;  // 66
        break;
      case Kind::Dimension: drawn = DrawInsert(d, s, scope, g, true); break;
      case Kind::Polyline:
        ReadGroups(s, g);
        drawn = StartPolyline(d, scope, g, polyline);
        break;
      case Kind::Vertex:
        ReadGroups(s, g);
        drawn = AddVertex(d, g, polyline);
        break;
      case Kind::SeqEnd:
        ReadGroups(s, g);
        // Worked out before FinishPolyline, which clears Open.
        drawn = polyline.Open || attributes;
        attributes = false;
        FinishPolyline(d, polyline);
        break;
      case Kind::Other: ReadGroups(s, g); break;
      default:
        ReadGroups(s, g);
        drawn = DrawSimple(d, scope, g, kind);
        break;
    }
    if (counting) CountDxfKind(kindName, drawn);
  }
  // Closes a polyline that was still open when the walk ended.
  FinishPolyline(d, polyline);
}
