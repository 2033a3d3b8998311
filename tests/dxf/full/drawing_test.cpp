// The full reading drawn into a viewport: the view by the extents, object
// systems, bulges, texts, colours and layers, blocks, and the results.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dxf/draw.h"
#include "platform/draw.h"
#include "platform/errors.h"
#include "tests/dxf/full/full_test_util.h"

namespace {

using fulltest::Drawing;
using fulltest::DrawFull;
using fulltest::Lf;
using fulltest::LinesOf;
using fulltest::ScreenX;
using fulltest::ScreenY;

// Every end point of Lines lies within Tolerance pixels of the circle
// (X, Y, R) in screen coordinates, and Inside holds for it.
template <typename Inside>
void ExpectOnCircle(const std::vector<RecordedLine>& lines, double x, double y, double r, Inside inside) {
  ASSERT_GE(lines.size(), 4u);
  for (const RecordedLine& l : lines) {
    for (const auto& [px, py] : {std::pair{l.x1, l.y1}, {l.x2, l.y2}}) {
      EXPECT_NEAR(std::hypot(px - x, py - y), r, 1.0) << px << "," << py;
      EXPECT_TRUE(inside(px, py)) << px << "," << py;
    }
  }
}

TEST(FullDrawingTest, TheViewFitsTheExtents) {
  // One horizontal line: no height, so a unit of room above and below it.
  const std::string alone = Lf({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0", "10", "0", "20", "0", "11",
                                "10", "21", "0", "0", "ENDSEC", "0", "EOF"});
  // scale = min(100 / 10, 100 / 2) * 0.95 = 9.5 about the box's centre (5, 0).
  EXPECT_EQ(LinesOf(DrawFull(alone).Calls, 15).size(), 1u);
  const auto lines = DrawFull(alone).Calls;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Line 2 50 98 50 15"), lines.end());
  // The frame: its corners land 2.5 pixels inside the viewport.
  const auto frame = LinesOf(DrawFull(Drawing("")).Calls, 15);
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_EQ(frame[0].x1, 2);
  EXPECT_EQ(frame[0].y1, 98);
  EXPECT_EQ(frame[1].x1, 98);
}

TEST(FullDrawingTest, WhatStaysOutOfTheExtents) {
  // XLINE and RAY (also inside a block) are cut at the window; paper space
  // and a frozen layer are neither drawn nor counted: the frame keeps its place.
  const std::string tables = Lf({"0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "2", "ICE", "70", "1", "62", "1",
                                 "6", "CONTINUOUS", "0", "ENDTAB"});
  const std::string blocks = fulltest::Block("RAYS", Lf({"0", "RAY", "8", "0", "62", "2", "10", "0", "20", "0", "11", "0",
                                                         "21", "1"}));
  const auto drawn = DrawFull(Drawing(Lf({"0", "XLINE", "8", "0", "62", "1", "10", "50", "20", "50", "11", "1", "21", "1",
                                          "0", "INSERT", "8", "0", "2", "RAYS", "10", "50", "20", "50", "0", "LINE", "8",
                                          "0", "67", "1", "10", "1000", "20", "1000", "11", "2000", "21", "2000", "0",
                                          "CIRCLE", "8", "ICE", "10", "-500", "20", "0", "40", "5"}),
                                      blocks, tables));
  const auto frame = LinesOf(drawn.Calls, 15);
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_EQ(frame[0].x1, 2);
  EXPECT_EQ(frame[0].y1, 98);
  const auto xline = LinesOf(drawn.Calls, 4);
  ASSERT_EQ(xline.size(), 1u);  // one line through the view, corner to corner
  EXPECT_EQ(std::min(xline[0].x1, xline[0].x2), 0);
  EXPECT_EQ(std::max(xline[0].x1, xline[0].x2), 100);
  const auto ray = LinesOf(drawn.Calls, 14);
  ASSERT_EQ(ray.size(), 1u);  // from the block's base upwards to the edge
  EXPECT_EQ(ray[0].x1, 50);
  EXPECT_EQ(ray[0].y1, 50);
  EXPECT_EQ(ray[0].y2, 0);
}

TEST(FullDrawingTest, ObjectSystemsMirrorArcsAndCircles) {
  // An arc of 0..90 degrees about (-30, 50) seen from below (extrusion
  // 0, 0, -1) is the arc of 90..180 degrees about (30, 50) seen from above.
  const auto mirrored = DrawFull(Drawing(Lf({"0", "ARC", "8", "0", "62", "1", "10", "-30", "20", "50", "30", "0", "40",
                                             "20", "50", "0", "51", "90", "210", "0", "220", "0", "230", "-1"})));
  const double cx = ScreenX(30), cy = ScreenY(50), r = 20 * 0.95;
  ExpectOnCircle(LinesOf(mirrored.Calls, 4), cx, cy, r, [&](int x, int y) { return x <= cx + 1 && y <= cy + 1; });
  // A circle in a plane tilted about the x axis by 60 degrees is an ellipse
  // half as high as wide.
  const auto tilted = DrawFull(Drawing(Lf({"0", "CIRCLE", "8", "0", "62", "1", "10", "50", "20", "100", "30", "0",
                                           "40", "20", "210", "0", "220", "-0.8660254", "230", "0.5"})));
  const auto lines = LinesOf(tilted.Calls, 4);
  ASSERT_GE(lines.size(), 8u);
  int minX = 999, maxX = -999, minY = 999, maxY = -999;
  for (const RecordedLine& l : lines)
    for (int x : {l.x1, l.x2}) minX = std::min(minX, x), maxX = std::max(maxX, x);
  for (const RecordedLine& l : lines)
    for (int y : {l.y1, l.y2}) minY = std::min(minY, y), maxY = std::max(maxY, y);
  EXPECT_NEAR(maxX - minX, 40 * 0.95, 1.5);
  EXPECT_NEAR(maxY - minY, 20 * 0.95, 1.5);
}

TEST(FullDrawingTest, BulgesBecomeArcs) {
  // From (10, 50) to (30, 50): bulge 1 a half circle below the chord
  // (counter-clockwise), -1 above it; in LWPOLYLINE and in POLYLINE.
  struct Case {
    const char* Name;
    std::string Entities;
    bool Below;
  };
  const std::vector<Case> cases = {
      {"LWPOLYLINE, bulge 1", Lf({"0", "LWPOLYLINE", "8", "0", "62", "1", "90", "2", "70", "0", "10", "10", "20", "50",
                                  "42", "1", "10", "30", "20", "50"}), true},
      {"LWPOLYLINE, bulge -1", Lf({"0", "LWPOLYLINE", "8", "0", "62", "1", "90", "2", "70", "0", "10", "10", "20", "50",
                                   "42", "-1.0", "10", "30", "20", "50"}), false},
      {"POLYLINE, bulge 1", Lf({"0", "POLYLINE", "8", "0", "62", "1", "66", "1", "70", "0", "0", "VERTEX", "8", "0", "10",
                                "10", "20", "50", "42", "1", "0", "VERTEX", "8", "0", "10", "30", "20", "50", "0",
                                "SEQEND", "8", "0"}), true},
  };
  const double cx = ScreenX(20), cy = ScreenY(50), r = 10 * 0.95;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectOnCircle(LinesOf(DrawFull(Drawing(c.Entities)).Calls, 4), cx, cy, r,
                   [&](int, int y) { return c.Below ? y >= cy - 1 : y <= cy + 1; });
  }
  // A closed polyline of three vertices draws its closing segment too.
  const auto closed = DrawFull(Drawing(Lf({"0", "LWPOLYLINE", "8", "0", "62", "1", "90", "3", "70", "1", "10", "10", "20",
                                           "10", "10", "30", "20", "10", "10", "30", "20", "30"})));
  EXPECT_EQ(LinesOf(closed.Calls, 4).size(), 3u);
}

TEST(FullDrawingTest, TextStandsOnItsPlaceByItsAlignment) {
  // "HH" 10 high: the ink's box, in screen pixels, by the alignment.
  struct Case {
    const char* Name;
    std::string Groups;
    double Left, Bottom;  // in drawing units, of the ink's box
  };
  dxftest::UseProgramFont();
  const double width = StrokeTextWidth("HH") * 10.0 / 32;
  const std::vector<Case> cases = {
      {"left on the baseline", Lf({"10", "40", "20", "40"}), 40, 40},
      {"centred at the second point", Lf({"10", "0", "20", "0", "11", "50", "21", "40", "72", "1"}), 50 - width / 2, 40},
      {"right", Lf({"10", "0", "20", "0", "11", "50", "21", "40", "72", "2"}), 50 - width, 40},
      {"middle of the box", Lf({"10", "0", "20", "0", "11", "50", "21", "40", "72", "4"}), 50 - width / 2, 35},
      {"top", Lf({"10", "0", "20", "0", "11", "50", "21", "40", "72", "0", "73", "3"}), 50, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto lines = LinesOf(DrawFull(Drawing(Lf({"0", "TEXT", "8", "0", "62", "1", "40", "10", "1", "HH"}) + c.Groups)).Calls, 4);
    ASSERT_FALSE(lines.empty());
    int minX = 999, maxY = -999, minY = 999;
    for (const RecordedLine& l : lines) {
      minX = std::min({minX, l.x1, l.x2});
      maxY = std::max({maxY, l.y1, l.y2});
      minY = std::min({minY, l.y1, l.y2});
    }
    EXPECT_NEAR(maxY, ScreenY(c.Bottom), 1.5);          // the capitals stand on the baseline
    EXPECT_NEAR(maxY - minY, 10 * 0.95, 1.5);           // and are 10 high
    EXPECT_NEAR(minX, ScreenX(c.Left), 2.5);            // H's stem sits a little right of the origin
  }
  // Rotated by 90 degrees: the text runs upwards from its insertion point.
  const auto up = LinesOf(DrawFull(Drawing(Lf({"0", "TEXT", "8", "0", "62", "1", "10", "40", "20", "20", "40", "10",
                                               "1", "HHHH", "50", "90"}))).Calls, 4);
  ASSERT_FALSE(up.empty());
  int top = 999;
  for (const RecordedLine& l : up) top = std::min({top, l.y1, l.y2});
  EXPECT_LT(top, ScreenY(40));
}

TEST(FullDrawingTest, LinesInTheViewportGoStraightToTheDriverAsTheGeneralWayWouldDraw) {
  // The pen's quick way for segments whose rounded ends lie in the viewport
  // must hand the driver exactly the general way's call: ends on and just off
  // the edges, halves that round to the even side, minus zero, and values
  // no viewport holds, in a viewport of odd and one of even extent.
  const double nan = std::nan(""), inf = INFINITY, big = 4503599627370496.0;  // 2^52
  Recorder.Bind();
  for (const int maxX : {63, 64}) {
    const int maxY = maxX - 15;
    SetViewport(10, 20, static_cast<std::int16_t>(10 + maxX), static_cast<std::int16_t>(20 + maxY));
    const ScreenExtent view = CurrentScreenExtent();
    const auto values = [&](double max) {
      return std::vector<double>{-0.0,      0.0,       -0.5,       -0.5000001, 0.5,       1.5,       7.25,
                                 max - 0.5, max,       max + 0.49, max + 0.5,  max + 1.5, 32767.5,   -32768.5,
                                 big / 2,   -big / 2,  big,        1e300,      -inf,      nan};
    };
    const std::vector<double> xs = values(maxX), ys = values(maxY);
    const std::vector<double> ends = {0.0, 7.25, maxX - 0.5, maxX + 0.5, -0.5};
    int quick = 0;
    for (const double x1 : xs)
      for (const double y1 : ys)
        for (const double x2 : ends)
          for (const double y2 : ends) {
            SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2 << " in " << maxX);
            Recorder.Clear();
            DrawScreenLine(x1, y1, x2, y2, 3);
            const std::vector<std::string> general = Recorder.Calls;
            Recorder.Clear();
            DrawScreenLine(x1, y1, x2, y2, 3, view);
            ASSERT_EQ(Recorder.Calls, general);
            quick += !general.empty();
          }
    EXPECT_GT(quick, 1000);
  }
  Recorder.Unbind();
}

TEST(FullDrawingTest, ColoursComeFromEntityLayerConfigurationAndInsert) {
  const std::string tables =
      Lf({"0", "TABLE", "2", "LAYER", "70", "5", "0", "LAYER", "2", "RED", "70", "0", "62", "1", "6", "CONTINUOUS", "0",
          "LAYER", "2", "OFF", "70", "0", "62", "-3", "6", "CONTINUOUS", "0", "LAYER", "2", "FROZEN", "70", "1", "62", "3",
          "6", "CONTINUOUS", "0", "LAYER", "2", "Mine", "70", "0", "62", "5", "6", "CONTINUOUS", "0", "ENDTAB"});
  auto line = [](const std::string& layer, std::initializer_list<std::string_view> more, int y) {
    std::string out = Lf({"0", "LINE", "8", layer});
    for (std::string_view m : more) out += std::string(m) + "\n";
    return out + Lf({"10", "10", "20", std::to_string(y), "11", "20", "21", std::to_string(y)});
  };
  const std::string entities = line("RED", {}, 10) + line("RED", {"62", "3"}, 20) + line("OFF", {}, 30) +
                               line("FROZEN", {}, 40) + line("mine", {}, 50) + line("RED", {"420", "16448080"}, 60) +
                               line("NOWHERE", {}, 70);
  // The configuration names layer MINE with screen colour 9, whatever the file says.
  const dxftest::Drawn drawn = [&] {
    const auto dir = dxftest::TempDir() / "colours-ini";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "ORBANEX.INI", std::ios::binary) << "[AutoCad]\r\nLayer=MINE 9\r\n";
    const std::string saved = ApplicationDir;
    ApplicationDir = dxftest::DosPath(dir) + "\\";
    ApplicationName = "ORBANEX";
    dxftest::Drawn d = DrawFull(Drawing(entities, "", tables));
    ApplicationDir = saved;
    return d;
  }();
  auto colourAt = [&](int y) {
    for (const std::string& call : drawn.Calls) {
      RecordedLine l;
      if (std::sscanf(call.c_str(), "Line %d %d %d %d %d", &l.x1, &l.y1, &l.x2, &l.y2, &l.colour) == 5 &&
          std::abs(l.y1 - ScreenY(y)) <= 0.5 && std::abs(l.x1 - ScreenX(10)) <= 0.5)
        return l.colour;
    }
    return -1;
  };
  EXPECT_EQ(colourAt(10), 4);    // by layer: colour 1
  EXPECT_EQ(colourAt(20), 2);    // its own colour 3
  EXPECT_EQ(colourAt(30), -1);   // layer off
  EXPECT_EQ(colourAt(40), -1);   // layer frozen
  EXPECT_EQ(colourAt(50), 9);    // the configuration's colour, names without regard to case
  EXPECT_EQ(colourAt(60), 14);   // true colour (250, 250, 80)
  EXPECT_EQ(colourAt(70), 15);   // a layer the file does not define: colour 7
}

TEST(FullDrawingTest, BlocksTakeByBlockAndLayerZeroFromTheInsert) {
  const std::string tables = Lf({"0", "TABLE", "2", "LTYPE", "70", "1", "0", "LTYPE", "2", "DASHED", "70", "0", "3",
                                 "__ __", "72", "65", "73", "2", "40", "0.75", "49", "0.5", "49", "-0.25", "0", "ENDTAB",
                                 "0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "2", "RED", "70", "0", "62", "1", "6",
                                 "CONTINUOUS", "0", "ENDTAB"});
  const std::string blocks = fulltest::Block(
      "PART", Lf({"0", "LINE", "8", "0", "10", "0", "20", "0", "11", "10", "21", "0", "0", "LINE", "8", "0", "62", "0",
                  "6", "BYBLOCK", "10", "0", "20", "5", "11", "10", "21", "5"}), 0, 0);
  const auto drawn = DrawFull(Drawing(Lf({"0", "INSERT", "8", "RED", "62", "5", "6", "DASHED", "2", "PART", "10",
                                          "20", "20", "20", "41", "2", "42", "2"}), blocks, tables));
  // Layer 0 in the block: the insert's layer RED (4); BYBLOCK: its colour 5 (1), dashed.
  const auto red = LinesOf(drawn.Calls, 4), blue = LinesOf(drawn.Calls, 1);
  ASSERT_EQ(red.size(), 1u);
  ASSERT_EQ(blue.size(), 1u);
  EXPECT_EQ(red[0].x1, static_cast<int>(std::nearbyint(ScreenX(20))));
  EXPECT_EQ(red[0].x2, static_cast<int>(std::nearbyint(ScreenX(40))));  // scaled by 2
  EXPECT_EQ(blue[0].y1, static_cast<int>(std::nearbyint(ScreenY(30))));
  const auto at = std::find(drawn.Calls.begin(), drawn.Calls.end(),
                            "Line " + std::to_string(blue[0].x1) + " " + std::to_string(blue[0].y1) + " " +
                                std::to_string(blue[0].x2) + " " + std::to_string(blue[0].y2) + " 1");
  ASSERT_NE(at, drawn.Calls.end());
  // The last pattern set before the BYBLOCK line is a dashed one.
  auto pattern = std::find_if(std::make_reverse_iterator(at), drawn.Calls.rend(),
                              [](const std::string& c) { return c.rfind("SetLinePattern", 0) == 0; });
  ASSERT_NE(pattern, drawn.Calls.rend());
  EXPECT_NE(*pattern, "SetLinePattern 255");
}

TEST(FullDrawingTest, ResultsOfWholeBrokenAndEmptyFiles) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::uint8_t Result;
    int Lines;  // in colour 15
  };
  const std::string whole = Drawing("");
  const std::vector<Case> cases = {
      {"whole", whole, DxfDrawn, 4},
      {"cut before the third frame line", whole.substr(0, whole.find("LINE", whole.find("LINE", whole.find("LINE") + 1) + 1) - 2),
       DxfDrawn, 2},
      {"cut inside a value", whole.substr(0, whole.find("LINE", whole.find("LINE", whole.find("LINE") + 1) + 1) + 24),
       DxfDrawn, 3},
      {"entities without any section", fulltest::Frame(), DxfDrawn, 4},
      {"only EOF", Lf({"0", "EOF"}), DxfDrawn, 0},
      {"junk after EOF", whole + "\x01\x02 no groups here\n", DxfDrawn, 4},
      {"no groups at all", "Dies ist keine Zeichnung.\r\n", DxfUnreadable, 0},
      {"empty", "", DxfUnreadable, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const dxftest::Drawn drawn = DrawFull(c.Bytes);
    EXPECT_EQ(drawn.Result, c.Result);
    EXPECT_EQ(static_cast<int>(LinesOf(drawn.Calls, 15).size()), c.Lines);
  }
  SetDxfReading(DxfReading::Full);
  EXPECT_EQ(DrawDxfFile(dxftest::DosPath(dxftest::TempDir() / "none.dxf")), DxfCannotOpen);
  SetDxfReading(std::nullopt);
}

TEST(FullDrawingTest, TheReadingKeyChoosesTheReader) {
  // LF line ends: the strict reading cannot interpret the file, the full one draws it.
  const std::string path = dxftest::WriteFile("lf.dxf", Drawing(""));
  struct Case {
    const char* Ini;
    std::uint8_t Result;
  };
  const std::vector<Case> cases = {{"[AutoCad]\r\nReading=FULL\r\n", DxfDrawn},
                                   {"[AutoCad]\r\nreading=full ; today's files\r\n", DxfDrawn},
                                   {"[AutoCad]\r\nReading=STRICT\r\n", DxfUnreadable},
                                   {"[AutoCad]\r\nReading=OTHER\r\n", DxfUnreadable},
                                   {"[AutoCad]\r\nLayer=0 15\r\n", DxfUnreadable},
                                   {"", DxfUnreadable}};
  const std::string saved = ApplicationDir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ini);
    const auto dir = dxftest::TempDir() / "reading-ini";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "ORBANEX.INI", std::ios::binary | std::ios::trunc) << c.Ini;
    ApplicationDir = dxftest::DosPath(dir) + "\\";
    ApplicationName = "ORBANEX";
    ErrorCode = 0;
    dxftest::BindViewport(100, 100);
    EXPECT_EQ(DrawDxfFile(path), c.Result);
    Recorder.Unbind();
    EXPECT_EQ(ErrorCode, 0);  // the look-up leaves no error behind
  }
  ApplicationDir = saved;
}

}  // namespace
