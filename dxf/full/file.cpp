/*
 * Draws a whole DXF file in two passes. DrawFullDxfFile resets the one shared drawing, and
 * ReadStructure reads header, tables and block index, measures the entities and notes where their
 * runs start. The view is fitted to the measured extents, and the second pass starts the stream
 * again at each noted offset to draw. Section readers stop on the group that ended them, and the
 * loop in ReadStructure goes on from there.
 */
#include "dxf/full/file.h"

#include "dxf/full/colours.h"
#include "dxf/full/drawing.h"
#include "dxf/full/pieces.h"
#include "dxf/reading.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/text.h"

namespace {

// Where runs of entities start: the ENTITIES sections, and entities that
// stand outside any section.
constexpr std::size_t MostRuns = 64;
// Header extents beyond this mark an empty drawing.
constexpr double LargestExtent = 1e19;

// Compares only as many characters as upper has, so a longer name matches by its beginning:
// "*Paper_Space0" matches "*PAPER_SPACE". The second argument must be in capitals.
bool SameUpper(std::string_view text, std::string_view upper) {
  if (text.size() < upper.size()) return false;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upper[i]) return false;
  }
  return true;
}

void SkipSection(GroupStream& s) {
  while (s.Next())
    if (s.Is("ENDSEC") || s.Is("EOF")) return;
}

// A 9 group names a variable and the groups after it hold its values, so the name is kept until
// the next 9. The first 0 group ends the header.
void ReadHeader(FullDrawing& d, GroupStream& s) {
  HeaderValues& h = d.Header;
  std::string variable;
  while (s.Next()) {
    const int code = s.Code();
    if (code == 0) return;
    if (code == 9) {
      variable.assign(s.Text());
      continue;
    }
    if (variable == "$ACADVER" && code == 1) {
      // Version names of equal length sort as text, so "AC1015" falls below the mark and "AC1027"
      // above it.
      h.Utf8 = s.Text() >= std::string_view("AC1021");
      if (h.Utf8) d.Texts.UseUtf8();
    } else if (variable == "$DWGCODEPAGE" && code == 3) {
      d.Texts.UseCodePage(s.Text());
      // UTF-8 wins over the code page, whichever variable comes first.
      if (h.Utf8) d.Texts.UseUtf8();
    } else if (variable == "$EXTMIN" || variable == "$EXTMAX" || variable == "$LIMMIN" || variable == "$LIMMAX") {
      Vec3& p = variable == "$EXTMIN" ? h.ExtMin : variable == "$EXTMAX" ? h.ExtMax : variable == "$LIMMIN" ? h.LimMin : h.LimMax;
      if (code == 10) p.X = s.Real();
      if (code == 20) p.Y = s.Real();
      if (variable == "$EXTMIN" && code == 10) h.HasExtMin = true;
      if (variable == "$EXTMAX" && code == 10) h.HasExtMax = true;
    } else if (variable == "$PDMODE" && code == 70) {
      h.PdMode = static_cast<int>(s.Integer());
    } else if (variable == "$PDSIZE" && code == 40) {
      h.PdSize = s.Real();
    } else if (variable == "$DIMASZ" && code == 40) {
      h.ArrowSize = s.Real();
    }
  }
}

// One table entry's groups, up to the next 0 group.
void ReadTableEntry(FullDrawing& d, GroupStream& s, bool layer) {
  // Borrows the store of depth 0, which no walk is using while tables are read.
  EntityGroups& g = d.Groups[0];
  g.Reset();
  int flags = 0;
  d.Dashes.clear();
  while (s.Next() && s.Code() != 0) {
    // Codes 70 and 49 are picked out before Take, which would claim both; a linetype repeats 49
    // for each dash, and a single slot would keep only the last.
    if (s.Code() == 70) flags = static_cast<int>(s.Integer());
    else if (s.Code() == 49 && !layer && d.Dashes.size() < 64) d.Dashes.push_back(s.Real());
    else g.Take(s);
  }
  if (g.Name.empty()) return;
  if (layer) {
    const int colour = g.Colour == ColourByLayer ? 7 : g.Colour;  // no colour given: 7
    d.Tables.AddLayer(g.Name, colour, g.TrueColour, flags, g.Linetype);
  } else {
    d.Tables.AddLinetype(g.Name, d.Dashes);
  }
}

void ReadTables(FullDrawing& d, GroupStream& s) {
  bool more = s.Next();
  while (more && !s.Is("ENDSEC") && !s.Is("EOF")) {
    if (s.Is("LAYER") || s.Is("LTYPE")) {
      ReadTableEntry(d, s, s.Is("LAYER"));
      // The entry's reader already stands on the next 0 group; another Next here would lose the
      // entry that begins there.
      more = !s.Ended();
    } else {
      more = s.Next();
    }
  }
}

// Notes for each block where its entities begin, its base point and whether it may be drawn,
// without drawing any of them.
void IndexBlocks(FullDrawing& d, GroupStream& s) {
  EntityGroups& g = d.Groups[0];
  bool more = s.Next();
  while (more && !s.Is("ENDSEC") && !s.Is("EOF")) {
    if (!s.Is("BLOCK")) {
      more = s.Next();
      continue;
    }
    g.Reset();
    if (!ReadGroups(s, g)) return;
    BlockEntry entry;
    // ReadGroups has stopped on the 0 group after the block's own groups, so this is the offset of
    // its first entity, or of ENDBLK when it is empty.
    entry.Offset = s.Offset();
    entry.Base = g.P[0];
    const int flags = static_cast<int>(g.I[10]);
    // Paper space and external references are not drawn.
    entry.Drawable = !g.PaperSpace && !(flags & (4 | 8)) && !SameUpper(g.Name, "*PAPER_SPACE") &&
                     !SameUpper(g.Name, "$PAPER_SPACE");
    d.Tables.AddBlock(g.Name, entry);
    // The section's end also stops a block that lacks ENDBLK. Setting more within the condition
    // lets the outer loop end too when the stream runs out.
    while (!s.Is("ENDBLK") && !s.Is("ENDSEC") && !s.Is("EOF") && (more = s.Next())) {
      if (s.Is("INSERT") || s.Is("DIMENSION")) d.NestedBlocks = true;
    }
    if (s.Is("ENDBLK")) more = s.Next();
  }
}

// The first pass: header, tables, the block index and the extents of the
// entities; where the runs of entities start.
void ReadStructure(FullDrawing& d, std::vector<std::uint64_t>& runs) {
  GroupStream& s = d.Main;
  s.Start(d.File, d.File.Start());
  bool more = s.Next();
  while (more) {
    if (s.Is("EOF")) return;
    if (s.Is("SECTION")) {
      if (!s.Next()) return;
      // A section without a name: the group is looked at afresh by the loop, not skipped.
      if (s.Code() != 2) continue;
      const std::string_view name = s.Text();
      if (name == "HEADER") ReadHeader(d, s);
      else if (name == "TABLES") ReadTables(d, s);
      else if (name == "BLOCKS") IndexBlocks(d, s);
      else if (name == "ENTITIES") {
        if (!s.Next()) return;
        if (runs.size() < MostRuns) runs.push_back(s.Offset());
        s.SkipGroups(GroupStream::Skip::Style);
        // The plain walk runs only when WalkInPieces has not taken the work.
        if (!WalkInPieces(d, s)) WalkEntities(d, s, Scope{});
        // The same stream goes on to read other sections, which need their groups in full.
        s.SkipGroups(GroupStream::Skip::Nothing);
      } else {
        SkipSection(s);
      }
      more = !s.Ended();
      continue;
    }
    if (s.Code() == 0 && !s.Is("ENDSEC") && !s.Is("ENDBLK")) {
      // Entities outside any section.
      if (runs.size() < MostRuns) runs.push_back(s.Offset());
      s.SkipGroups(GroupStream::Skip::Style);
      WalkEntities(d, s, Scope{});
      s.SkipGroups(GroupStream::Skip::Nothing);
      more = !s.Ended();
      // A walk stops on ENDSEC or ENDBLK without passing it, so one step here keeps the loop
      // moving; SECTION and EOF are left for the tests above.
      if (more && s.Code() == 0 && !s.Is("SECTION") && !s.Is("EOF")) more = s.Next();
      continue;
    }
    more = s.Next();
  }
}

// Prefers the measured extents, then the header's when both corners are given, in order and of
// sane size, and last the drawing limits, which have defaults.
Box ViewBox(const FullDrawing& d) {
  const HeaderValues& h = d.Header;
  if (!d.Ink.Extents().Empty()) return d.Ink.Extents();
  Box box;
  const auto sane = [](const Vec3& p) { return std::abs(p.X) < LargestExtent && std::abs(p.Y) < LargestExtent; };
  if (h.HasExtMin && h.HasExtMax && sane(h.ExtMin) && sane(h.ExtMax) && h.ExtMin.X <= h.ExtMax.X &&
      h.ExtMin.Y <= h.ExtMax.Y) {
    box.Add(h.ExtMin.X, h.ExtMin.Y);
    box.Add(h.ExtMax.X, h.ExtMax.Y);
    return box;
  }
  box.Add(h.LimMin.X, h.LimMin.Y);
  box.Add(h.LimMax.X, h.LimMax.Y);
  return box;
}

long primitiveCap = MostPrimitives;

// One drawing serves every call, so DrawFullDxfFile has to reset it before use.
FullDrawing& TheDrawing() {
  static FullDrawing drawing;
  return drawing;
}

}  // namespace

FullDrawing::FullDrawing() : Main(std::size_t{1} << 18) {}

void FullDrawing::ShareFrom(const FullDrawing& owner) {
  // Only a pointer: the owner must outlive this walker and keep its file open while it reads.
  source_ = &owner.File;
  Tables = owner.Tables;
  Texts = owner.Texts;
  Header = owner.Header;
  Ink = owner.Ink;
  BlockChain.clear();
  PieceEnd = UINT64_MAX;
  StopAstray = true;
  NestedBlocks = owner.NestedBlocks;
  BlocksBoxed = 0;
  BoxCosts = 0;
}

void FullDrawing::Reset() {
  File.Close();
  Tables.Clear();
  Texts.Reset();
  // Back to the defaults, so the limits and point style of the last file do not reach the next.
  Header = HeaderValues{};
  BlockChain.clear();
  Bodies.Clear();
  Vertices.clear();
  Bulges.clear();
  Spline.Clear();
  PieceEnd = UINT64_MAX;
  NestedBlocks = false;
  BlocksBoxed = 0;
  BoxCosts = 0;
}

// Takes effect from the next pass started; both passes of a drawing are given the cap.
void SetPrimitiveCap(long cap) { primitiveCap = cap; }

std::uint8_t DrawFullDxfFile(const std::string& fileName) {
  const std::string name = CutTo(fileName, MaxLine);
  HideMouse();
  FullDrawing& d = TheDrawing();
  d.Reset();
  // Has to follow Reset, which clears the tables.
  d.Tables.LoadLayerOverrides();
  ResetPieceCounts();
  if (!d.File.Open(name)) {
    ShowMouse();
    return DxfCannotOpen;
  }
  std::vector<std::uint64_t> runs;
  d.Ink.StartPass(Pen::Mode::Extents, primitiveCap);
  ReadStructure(d, runs);
  if (!d.Main.AnyGroup() && runs.empty()) {
    d.File.Close();
    ShowMouse();
    return DxfUnreadable;
  }
  // Comes between the passes: it needs the extents of the first, and point marks and infinite
  // lines ask the pen for the view in the second.
  d.Ink.FitView(ViewBox(d));
  d.Ink.StartPass(Pen::Mode::Draw, primitiveCap);
  for (const std::uint64_t offset : runs) {
    // Starts the stream again at the run's first group; the tables and block index from the first
    // pass stay in use.
    d.Main.Start(d.File, offset);
    d.Main.SkipGroups(GroupStream::Skip::Unused);
    if (d.Main.Next() && !WalkInPieces(d, d.Main)) WalkEntities(d, d.Main, Scope{});
    if (d.Ink.Stopped()) break;
  }
  d.Ink.EndPass();
  if (d.Ink.Cut()) OutText(2, 2, Cp437Text("Zeichnung gekürzt."), 15, 0);
  d.File.Close();
  ShowMouse();
  return DxfDrawn;
}
