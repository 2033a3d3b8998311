// Hostile drawings in the full reading: blocks that insert themselves,
// nesting without end, copies and counts beyond reason. Each redraw ends,
// draws what it can, and says when it was cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf/full/pen.h"
#include "tests/dxf/full/full_test_util.h"

namespace {

using fulltest::Block;
using fulltest::Drawing;
using fulltest::DrawFull;
using fulltest::Lf;
using fulltest::LinesOf;

// Builds a bare INSERT: no copies, scale or angle, just a block name and a point. The block need
// not exist, and the tests use that too. Inside Block() it makes one block nest another; among the
// entities it starts the chain.
std::string Insert(const std::string& name, double x = 0, double y = 0) {
  return Lf({"0", "INSERT", "8", "0", "2", name, "10", std::to_string(x), "20", std::to_string(y)});
}

// A horizontal line from x = 10 to x = 20 in colour number 1. The screen calls record that number
// as colour 4, which is what LinesOf(..., 4) looks for, so the frame's four lines in colour 7 stay
// out of the counts.
std::string RedLine(int y) {
  return Lf({"0", "LINE", "8", "0", "62", "1", "10", "10", "20", std::to_string(y), "11", "20", "21", std::to_string(y)});
}

// The doubled backslash is deliberate: the recorded call holds the four characters \x81 as text,
// not the byte itself. A single backslash would never match.
const std::string CutNote = "OutText 2 2 \"Zeichnung gek\\x81rzt.\"";

// Counts calls that begin with the note, so whatever follows the closing quote in a recorded call
// does not matter.
int CutNotes(const dxftest::Drawn& drawn) { return fulltest::Count(drawn.Calls, CutNote); }

TEST(FullHostileTest, BlocksThatInsertThemselvesAreDrawnOnce) {
  struct Case {
    const char* Name;
    std::string Blocks;
    std::string Entities;
    // Expected number of lines in screen colour 4, frame excluded.
    std::size_t Lines;
  };
  std::string chain;
  // B0 holds a line at y = 1 and inserts B1, and so on to B19, whose insert names B20, a block
  // that is not defined. Twenty lines would appear without a depth limit; sixteen are expected.
  for (int i = 0; i < 20; ++i) chain += Block("B" + std::to_string(i), RedLine(i + 1) + Insert("B" + std::to_string(i + 1)));
  const std::vector<Case> cases = {
      {"itself", Block("SELF", RedLine(5) + Insert("SELF")), Insert("SELF"), 1},
      {"through another", Block("A", RedLine(5) + Insert("B")) + Block("B", RedLine(6) + Insert("A")), Insert("A"), 2},
      {"twice, each copy once", Block("SELF", RedLine(5) + Insert("SELF")), Insert("SELF") + Insert("SELF", 1, 1), 2},
      // B0 at depth 1 .. B15 at depth 16; the insert inside B15 is cut.
      {"nested twenty deep", chain, Insert("B0"), 16},
      {"a block never defined", "", Insert("NOWHERE"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const dxftest::Drawn drawn = DrawFull(Drawing(c.Entities, c.Blocks));
    EXPECT_EQ(drawn.Result, DxfDrawn);
    EXPECT_EQ(LinesOf(drawn.Calls, 4).size(), c.Lines);
    // Leaving out a self-insert, a too deep insert or an unknown block does not count as cutting
    // the drawing, so the note must stay away.
    EXPECT_EQ(CutNotes(drawn), 0);
  }
}

TEST(FullHostileTest, MalformedCountsAreReadAsFarAsTheGroupsGo) {
  struct Case {
    const char* Name;
    std::string Entities;
    std::size_t Lines;
  };
  // The expected counts follow from the groups present, not from the numbers declared. Three
  // vertices of an open LWPOLYLINE give 2 lines whatever group 90 says; the three-vertex hatch
  // path is closed by its 73 = 1 and gives 3. In the polyface, corners 99 and -32768 point at no
  // vertex, which leaves the edge from 1 to 2.
  const std::vector<Case> cases = {
      {"LWPOLYLINE claiming 2^31 vertices", Lf({"0", "LWPOLYLINE", "8", "0", "62", "1", "90", "2147483648", "70", "0", "10",
                                                "10", "20", "10", "10", "20", "20", "10", "10", "20", "20", "20"}), 2},
      {"LWPOLYLINE with a negative count", Lf({"0", "LWPOLYLINE", "8", "0", "62", "1", "90", "-5", "10", "10", "20", "10",
                                               "10", "20", "20", "10"}), 1},
      {"HATCH declaring ten edges, holding two", Lf({"0", "HATCH", "8", "0", "62", "1", "10", "0", "20", "0", "30", "0", "2",
                                                     "SOLID", "70", "1", "71", "0", "91", "1", "92", "1", "93", "10", "72",
                                                     "1", "10", "10", "20", "10", "11", "20", "21", "10", "72", "1", "10",
                                                     "20", "20", "10", "11", "20", "21", "20", "97", "0", "75", "0", "76",
                                                     "1", "98", "1", "10", "15", "20", "15"}), 2},
      {"HATCH with more paths declared than given", Lf({"0", "HATCH", "8", "0", "62", "1", "91", "1000000", "92", "2", "72",
                                                        "0", "73", "1", "93", "99", "10", "10", "20", "10", "10", "20",
                                                        "20", "10", "10", "20", "20", "20"}), 3},
      {"SPLINE of absurd degree and no knots", Lf({"0", "SPLINE", "8", "0", "62", "1", "70", "8", "71", "2000000000", "72",
                                                  "0", "73", "3", "10", "10", "20", "10", "10", "20", "20", "10", "10",
                                                  "30", "20", "10"}), 24},
      {"POLYLINE mesh claiming more vertices than it has", Lf({"0", "POLYLINE", "8", "0", "62", "1", "66", "1", "70", "16",
                                                               "71", "1000", "72", "1000", "0", "VERTEX", "8", "0", "10",
                                                               "1", "20", "1", "70", "64", "0", "SEQEND"}), 0},
      {"polyface with faces pointing nowhere", Lf({"0", "POLYLINE", "8", "0", "62", "1", "66", "1", "70", "64", "0", "VERTEX",
                                                   "8", "0", "10", "1", "20", "1", "70", "192", "0", "VERTEX", "8", "0", "10",
                                                   "9", "20", "9", "70", "192", "0", "VERTEX", "8", "0", "70", "128", "71",
                                                   "1", "72", "2", "73", "99", "74", "-32768", "0", "SEQEND"}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const dxftest::Drawn drawn = DrawFull(Drawing(c.Entities));
    EXPECT_EQ(drawn.Result, DxfDrawn);
    EXPECT_EQ(LinesOf(drawn.Calls, 4).size(), c.Lines);
  }
}

TEST(FullHostileTest, ARedrawBeyondTheCapStopsWithANote) {
  // 10,000 x 10,000 copies of a point: the cap (set low for the test) stops
  // both passes; what was drawn stays, and the note says the drawing was cut.
  const std::string blocks = Block("DOT", Lf({"0", "POINT", "8", "0", "62", "1", "10", "0", "20", "0"}));
  // Groups 70 and 71 ask for 10,000 columns and rows, 44 and 45 set them 0.01 apart. The grid
  // spans 9999 * 0.01 = 99.99 units, so the copies lie within the frame and cannot be dismissed as
  // out of view.
  const std::string minsert = Lf({"0", "INSERT", "8", "0", "2", "DOT", "10", "0", "20", "0", "70", "10000", "71",
                                  "10000", "44", "0.01", "45", "0.01"});
  // Both counts are the largest signed 64-bit value, so their product overflows. The offsets
  // overflow too: 1e300 * 9.2e18 is beyond the largest double, about 1.8e308.
  const std::string endless = Lf({"0", "INSERT", "8", "0", "2", "DOT", "10", "0", "20", "0", "70", "9223372036854775807",
                                  "71", "9223372036854775807", "44", "1e300", "45", "-1e300"});
  // The cap stays in force from one redraw to the next, so it covers all three drawings below.
  SetPrimitiveCap(5000);
  const dxftest::Drawn cut = DrawFull(Drawing(minsert, blocks));
  EXPECT_EQ(CutNotes(DrawFull(Drawing(endless, blocks))), 1);
  // Drawn under the same low cap after two cut redraws: five lines stay far below 5000, so a note
  // here would mean that state had leaked from an earlier redraw.
  const dxftest::Drawn whole = DrawFull(Drawing(RedLine(50)));
  // Without this, tests that run later in the same process would keep the cap of 5000.
  SetPrimitiveCap(MostPrimitives);
  EXPECT_EQ(cut.Result, DxfDrawn);
  EXPECT_EQ(CutNotes(cut), 1);
  EXPECT_EQ(cut.Calls.back().rfind(CutNote, 0), 0u);  // written last, over the drawing
  // The lower bound shows that the points drawn before the stop are kept, the upper one that the
  // cap really held against 100,000,000 copies.
  EXPECT_GT(fulltest::Count(cut.Calls, "PutPixel"), 100);
  EXPECT_LE(fulltest::Count(cut.Calls, "PutPixel"), 5000);
  EXPECT_EQ(CutNotes(whole), 0);
}

}  // namespace
