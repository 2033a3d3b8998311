/*
 * Checks, call for call, which drawing primitives the entities of a small DXF text come to. Unit
 * wraps entity groups into a whole file, the cases pair such groups with a function that makes the
 * expected calls, and the table test records both sides and compares the two lists along with the
 * result and the standard output. Expected and actual calls are recorded as text, so the order of
 * the calls and of each line's end points counts. Two further tests leave the table: one for a
 * viewport with unequal scales, one for a circle too large to be a single primitive.
 */
#include "dxf/entities.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "tests/dxf/dxf_test_util.h"

namespace {

using dxftest::CrLf;

// Limits (0, 0)..(100, 100) in a 101 x 101 viewport: x stays, y becomes 100 - y.
std::string Unit(const std::string& entities, const std::string& header = "") {
  // The header section stays open until after the header argument, so extra variables such as
  // $PDMODE land behind $LIMMAX and before ENDSEC. Both arguments must be whole code and value
  // pairs with their line ends, or every group after them shifts by a line.
  return CrLf({"0", "SECTION", "2", "HEADER", "9", "$LIMMIN", "10", "0.0", "20", "0.0", "9", "$LIMMAX", "10",
               "100.0", "20", "100.0"}) +
         header + CrLf({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) + entities +
         CrLf({"0", "ENDSEC", "0", "EOF"});
}

// One row of the table: the entity groups, the calls they must lead to and, where needed, a bell
// or extra header variables. The last two have defaults, so a row can stop after Want; a row that
// sets Header must spell out Bell as well.
struct EntityCase {
  const char* Name;
  std::string Entities;
  // A function rather than a list of strings: it is run under the recorder, so the expected text
  // is in the same form as that of the drawing itself.
  std::function<void()> Want;  // the primitives the entities must come to
  bool Bell = false;
  std::string Header = "";
};

// The Want of entities that must draw nothing. A real function is needed here, since calling an
// empty std::function throws.
void Nothing() {}

// Each row is drawn as a file of its own, so what one entity leaves behind for the next can only
// show within a row. That is why the rows about leftovers hold two or more entities.
std::vector<EntityCase> Cases() {
  // Some of the figures traced: y = 20 lands on 100 - 20 = 80, and a text of height 8 there is
  // raised by 8 / 4 = 2 to 78, one of height 4 to 79. Angles round halves to the even side, so
  // 44.5 gives 44, while 90.5001 is past the half and gives 91. A line from x = -1e6 to 1e6 is cut
  // to the 16-bit range -32768 to 32767; the steep one passes that range so near its middle that
  // both ends have x = 50.
  return {
      {"line", CrLf({"0", "LINE", "8", "0", "10", "10.0", "20", "20.0", "11", "30.0", "21", "40.0"}),
       [] { DrawLine(10, 80, 30, 60, 15); }},
      {"line with a colour group keeps its layer's colour",
       CrLf({"0", "LINE", "8", "RED", "62", "3", "10", "10.0", "20", "20.0", "11", "30.0", "21", "40.0"}),
       [] { DrawLine(10, 80, 30, 60, 4); }},
      {"line keyword in lower case", CrLf({"0", "line", "8", "0", "10", "1", "20", "2", "11", "3", "21", "4"}),
       [] { DrawLine(1, 98, 3, 96, 15); }},
      {"line with z coordinates rings the bell",
       CrLf({"0", "LINE", "8", "0", "10", "1", "20", "2", "30", "0", "11", "3", "21", "4", "31", "0"}), Nothing,
       true},
      {"line with a bad last number still rings and the section goes on",
       CrLf({"0", "LINE", "8", "0", "10", "1", "20", "2", "11", "3", "21", "x", "0", "LINE", "8", "0", "10", "5",
             "20", "5", "11", "6", "21", "6"}),
       [] { DrawLine(5, 95, 6, 94, 15); }, true},
      {"arc keeps its angles", CrLf({"0", "ARC", "8", "0", "10", "50", "20", "50", "40", "20", "50", "350", "51", "10"}),
       [] { DrawArc(50, 50, 350, 10, 20, 15); }},
      {"arc angles round to whole degrees",
       CrLf({"0", "ARC", "8", "0", "10", "50", "20", "50", "40", "20", "50", "44.5", "51", "90.5001"}),
       [] { DrawArc(50, 50, 44, 91, 20, 15); }},
      {"arc with a colour group is not drawn",
       CrLf({"0", "ARC", "8", "0", "62", "1", "10", "50", "20", "50", "40", "20", "50", "0", "51", "90"}), Nothing},
      {"circle with a colour group",
       CrLf({"0", "CIRCLE", "8", "RED", "62", "1", "10", "50", "20", "40", "40", "10"}),
       [] { DrawCircle(50, 60, 10, 4); }},
      {"circle without a colour group loses itself and the next entity",
       CrLf({"0", "CIRCLE", "8", "0", "10", "50", "20", "40", "40", "10", "0", "LINE", "8", "0", "10", "1", "20",
             "1", "11", "2", "21", "2", "0", "POINT", "8", "0", "10", "7", "20", "7"}),
       [] { PutPixel(7, 93, 15); }},
      {"text raised by a quarter of its height",
       CrLf({"0", "TEXT", "8", "0", "62", "1", "10", "10", "20", "20", "40", "8", "1", "Hallo", "50", "30", "72",
             "1"}),
       [] { DrawStrokeText(10, 78, 8, 8, "Hallo", 15); }},
      {"text with umlauts passes its bytes", CrLf({"0", "TEXT", "8", "0", "62", "1", "10", "10", "20", "20", "40",
                                                    "8", "1", Cp437Text("Grüße").c_str()}),
       [] { DrawStrokeText(10, 78, 8, 8, Cp437Text("Grüße"), 15); }},
      {"text without a colour group reads the next group as its text",
       CrLf({"0", "TEXT", "8", "0", "10", "10", "20", "20", "40", "8", "1", "lost", "0", "POINT", "8", "0", "10",
             "1", "20", "1"}),
       Nothing},
      {"text with a blank text group",
       CrLf({"0", "TEXT", "8", "0", "62", "1", "10", "10", "20", "20", "40", "4", "1", "  two  words "}),
       [] { DrawStrokeText(10, 79, 4, 4, "  two  words ", 15); }},
      {"polyline in its own layer, closed flag ignored",
       CrLf({"0", "POLYLINE", "8", "RED", "66", "1", "70", "1", "10", "0.0", "20", "0.0", "0", "VERTEX", "8", "0",
             "10", "10", "20", "10", "0", "VERTEX", "8", "0", "62", "2", "10", "20", "20", "10", "0", "VERTEX", "8",
             "GREEN", "10", "20", "20", "20", "0", "SEQEND", "8", "RED"}),
       [] {
         // Three vertices give two segments; a closing one from (20, 80) back to (10, 90) would
         // fail the row. Both have colour 4 of the POLYLINE's layer RED, though the vertices name
         // layers 0 and GREEN.
         DrawLine(10, 90, 20, 90, 4);
         DrawLine(20, 90, 20, 80, 4);
       }},
      {"vertices without a polyline",
       CrLf({"0", "VERTEX", "8", "0", "10", "1", "20", "1", "0", "VERTEX", "8", "0", "10", "5", "20", "5"}), Nothing},
      {"vertices after SEQEND", CrLf({"0", "POLYLINE", "8", "0", "0", "VERTEX", "8", "0", "10", "1", "20", "1", "0",
                                      "SEQEND", "8", "0", "0", "VERTEX", "8", "0", "10", "5", "20", "5"}),
       Nothing},
      {"a new polyline while one is open starts over",
       CrLf({"0", "POLYLINE", "8", "RED", "0", "VERTEX", "8", "0", "10", "1", "20", "1", "0", "POLYLINE", "8",
             "GREEN", "0", "VERTEX", "8", "0", "10", "5", "20", "5", "0", "VERTEX", "8", "0", "10", "6", "20", "5"}),
       [] { DrawLine(5, 95, 6, 95, 2); }},
      {"solid of four corners",
       CrLf({"0", "SOLID", "8", "0", "10", "0", "20", "0", "11", "10", "21", "0", "12", "0", "22", "10", "13", "10",
             "23", "10"}),
       [] {
         // The corners are joined in the order of the file, 1-2, 2-3, 3-4, which makes the second
         // line a diagonal. No line leads from the fourth corner back to the first.
         DrawLine(0, 100, 10, 100, 15);
         DrawLine(10, 100, 0, 90, 15);
         DrawLine(0, 90, 10, 90, 15);
       }},
      {"solid whose fourth corner repeats the third",
       CrLf({"0", "SOLID", "8", "0", "10", "0", "20", "0", "11", "10", "21", "0", "12", "0", "22", "10", "13", "0",
             "23", "10"}),
       [] {
         DrawLine(0, 100, 10, 100, 15);
         DrawLine(10, 100, 0, 90, 15);
         // With the fourth corner equal to the third, the last line goes to the first corner
         // instead and closes the triangle.
         DrawLine(0, 90, 0, 100, 15);
       }},
      {"a triangle's first corner stays in the fourth corner's slots for a later solid",
       CrLf({"0", "SOLID", "8", "0", "10", "0", "20", "0", "11", "10", "21", "0", "12", "0", "22", "10", "13", "0",
             "23", "10", "0", "SOLID", "8", "0", "10", "20", "20", "20", "11", "30", "21", "20", "12", "20", "22",
             "30", "62", "1", "70", "0"}),
       [] {
         DrawLine(0, 100, 10, 100, 15);
         DrawLine(10, 100, 0, 90, 15);
         DrawLine(0, 90, 0, 100, 15);
         DrawLine(20, 80, 30, 80, 15);
         DrawLine(30, 80, 20, 70, 15);
         // The second solid has groups 62 and 70 where 13 and 23 would stand, so its fourth corner
         // is still the (0, 0) left by the triangle: the line runs from (20, 30) to (0, 0), on the
         // screen from (20, 70) to (0, 100).
         DrawLine(20, 70, 0, 100, 15);
       }},
      {"SEQEND whose layer read fails does not end the section",
       CrLf({"0", "POLYLINE", "8", "0", "0", "SEQEND", "10", "bad", "0", "POINT", "8", "0", "10", "3", "20", "3"}),
       [] { PutPixel(3, 97, 15); }},
      {"POLYLINE whose layer read fails ends the section",
       CrLf({"0", "POLYLINE", "10", "bad", "0", "POINT", "8", "0", "10", "3", "20", "3"}), Nothing},
      {"point as a pixel", CrLf({"0", "POINT", "8", "0", "62", "5", "10", "30", "20", "40"}),
       [] { PutPixel(30, 60, 15); }},
      {"point mode 1", CrLf({"0", "POINT", "8", "0", "10", "30", "20", "40"}), [] { PutPixel(30, 60, 15); }, false,
       CrLf({"9", "$PDMODE", "70", "1"})},
      {"point mode 2 is a plus sign", CrLf({"0", "POINT", "8", "0", "10", "30", "20", "40"}),
       [] {
         // A $PDSIZE of 10 reaches 5 pixels to each side of (30, 60): 25 to 35 across and 65 to 55
         // upwards.
         DrawLine(25, 60, 35, 60, 15);
         DrawLine(30, 65, 30, 55, 15);
       },
       false, CrLf({"9", "$PDMODE", "70", "2", "9", "$PDSIZE", "40", "10.0"})},
      {"point mode 3 is a cross", CrLf({"0", "POINT", "8", "0", "10", "30", "20", "40"}),
       [] {
         // The same reach of 5 as for the plus sign, with both diagonals starting at their lower
         // end.
         DrawLine(25, 65, 35, 55, 15);
         DrawLine(35, 65, 25, 55, 15);
       },
       false, CrLf({"9", "$PDMODE", "70", "3", "9", "$PDSIZE", "40", "10.0"})},
      {"point mode 34 draws nothing", CrLf({"0", "POINT", "8", "0", "10", "30", "20", "40"}), Nothing, false,
       CrLf({"9", "$PDMODE", "70", "34"})},
      {"layer not in the table", CrLf({"0", "POINT", "8", "NOWHERE", "10", "1", "20", "1"}),
       [] { PutPixel(1, 99, UnknownLayerColour); }},
      {"layer name cut to 15 characters",
       CrLf({"0", "POINT", "8", "LONGLAYERNAME-12345", "10", "1", "20", "1"}), [] { PutPixel(1, 99, 6); }},
      {"first group not a text: the previous entity's layer",
       CrLf({"0", "POINT", "8", "RED", "10", "1", "20", "1", "0", "POINT", "62", "5", "10", "2", "20", "2"}),
       [] {
         PutPixel(1, 99, 4);
         PutPixel(2, 98, 4);
       }},
      {"first group not a text before any layer: layer 0", CrLf({"0", "POINT", "62", "5", "10", "2", "20", "2"}),
       [] { PutPixel(2, 98, 15); }},
      {"unknown entities are passed over",
       CrLf({"0", "INSERT", "8", "0", "2", "BLOCK", "10", "1", "20", "1", "0", "3DFACE", "8", "0", "10", "0", "20",
             "0", "0", "DIMENSION", "8", "0", "0", "POINT", "8", "0", "10", "3", "20", "3"}),
       [] { PutPixel(3, 97, 15); }},
      {"ENDSEC in lower case ends the section",
       CrLf({"0", "endsec", "0", "POINT", "8", "0", "10", "3", "20", "3"}), Nothing},
      {"line far outside the limits keeps its visible part",
       CrLf({"0", "LINE", "8", "0", "10", "-1e6", "20", "50", "11", "1e6", "21", "50"}),
       [] { DrawLine(-32768, 50, 32767, 50, 15); }},
      {"steep line beyond the pixel range",
       CrLf({"0", "LINE", "8", "0", "10", "40", "20", "-1e300", "11", "60", "21", "1e300"}),
       [] { DrawLine(50, 32767, 50, -32768, 15); }},
      {"huge coordinates draw nothing visible",
       CrLf({"0", "LINE", "8", "0", "10", "1e300", "20", "1e300", "11", "1e301", "21", "-1e300", "0", "CIRCLE",
             "8", "0", "62", "1", "10", "1e308", "20", "0", "40", "1e308", "0", "TEXT", "8", "0", "62", "1", "10",
             "1e200", "20", "0", "40", "1e200", "1", "x", "0", "POINT", "8", "0", "10", "-1e200", "20", "0"}),
       Nothing},
  };
}

TEST(ReadEntitiesSectionTest, EntitiesComeToPrimitives) {
  dxftest::UseProgramFont();
  // The TEXT rows need the stroke font, so a failed load ends the test before the first row.
  ASSERT_TRUE(FontLoaded());
  for (const EntityCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    // The layers are set up again for each row, so that its colours do not depend on an earlier
    // drawing.
    dxftest::StandardLayers();
    AddLayer("RED", 4);
    AddLayer("GREEN", 2);
    // This name is exactly 15 characters long, which is what the row's LONGLAYERNAME-12345 is cut
    // to; with any other length the look-up would miss it.
    AddLayer("LONGLAYERNAME-1", 6);
    // Recorded before the capture starts, so that the captured output comes from the drawing
    // alone.
    const std::vector<std::string> want = dxftest::CallsOf(c.Want);
    testing::internal::CaptureStdout();
    const dxftest::Drawn drawn = dxftest::DrawBytes(Unit(c.Entities, c.Header));
    const std::string out = testing::internal::GetCapturedStdout();
    // Holds for every row, including those that ring the bell or whose section ends early: a bad
    // entity does not make the drawing unreadable.
    EXPECT_EQ(drawn.Result, DxfDrawn);
    EXPECT_EQ(drawn.Calls, want);
    // An exact comparison: one bell and no more, even where a bad number is followed by further
    // entities, and no output at all in the other rows.
    EXPECT_EQ(out, c.Bell ? "\a" : "");
  }
}

TEST(DrawDxfTest, CirclesScaleHorizontallyAndArcsVertically) {
  // Limits 100 x 100 in a 201 x 101 viewport: 2 pixels per unit across, 1 down.
  dxftest::StandardLayers();
  const std::string drawing =
      Unit(CrLf({"0", "CIRCLE", "8", "0", "62", "1", "10", "50", "20", "50", "40", "10", "0", "ARC", "8", "0", "10",
                 "50", "20", "50", "40", "10", "50", "0", "51", "90"}));
  const auto want = dxftest::CallsOf(
      [] {
        // Both entities have radius 10 in the file. The circle takes the 2 pixels per unit across
        // and gets 20, the arc takes the 1 down and stays at 10.
        DrawCircle(100, 50, 20, 15);
        DrawArc(100, 50, 0, 90, 10, 15);
      },
      200, 100);
  EXPECT_EQ(dxftest::DrawBytes(drawing, 200, 100).Calls, want);
}

TEST(DrawDxfTest, LargeCircleThroughTheViewportIsDrawnInPieces) {
  // A radius of 10^5 pixels, drawn three quarters as wide in this square area, whose
  // centre lies beyond the pixel range: its right edge crosses x = 50.
  dxftest::StandardLayers();
  // The horizontal radius is 100000 * 3 / 4 = 75000 pixels, so the right edge lies at -74950 +
  // 75000 = 50, the middle of the viewport.
  const dxftest::Drawn drawn =
      dxftest::DrawBytes(Unit(CrLf({"0", "CIRCLE", "8", "0", "62", "1", "10", "-74950", "20", "50", "40", "100000"})));
  ASSERT_FALSE(drawn.Calls.empty());
  int lines = 0;
  for (const std::string& call : drawn.Calls) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, colour = 0;
    // Only a call of the form Line with five numbers yields 5 here; other recorded calls are
    // passed over.
    if (std::sscanf(call.c_str(), "Line %d %d %d %d %d", &x1, &y1, &x2, &y2, &colour) != 5) continue;
    ++lines;
    SCOPED_TRACE(call);
    EXPECT_EQ(colour, 15);
    // At the top and bottom of the viewport, 50 pixels from the centre's height, the edge falls
    // back by only about 75000 * 50 * 50 / (2 * 100000 * 100000), roughly 0.01 pixels. The
    // tolerance of 1 is therefore there for rounding.
    EXPECT_NEAR(x1, 50, 1);  // the arc is almost straight over 100 pixels
    EXPECT_NEAR(x2, 50, 1);
  }
  // Without this count the test would pass when no recorded call is a line, as the checks in the
  // loop would not run.
  EXPECT_GT(lines, 0);
}

}  // namespace
