// Entity kinds of the full reading by their Line records: outlines and
// their corner order, hidden edges, ellipse and spline ends, copies of
// inserted blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/dxf/full/full_test_util.h"

namespace {

using fulltest::Drawing;
using fulltest::DrawFull;
using fulltest::Lf;
using fulltest::LinesOf;
using fulltest::ScreenX;
using fulltest::ScreenY;

struct Point {
  double X, Y;  // drawing units
};

// The red Line records' end points, back in drawing units.
std::vector<Point> Ends(const std::string& entities, const std::string& blocks = "") {
  std::vector<Point> ends;
  for (const RecordedLine& l : LinesOf(DrawFull(Drawing(entities, blocks)).Calls, 4)) {
    ends.push_back({(l.x1 - 50) / 0.95 + 50, 50 - (l.y1 - 50) / 0.95});
    ends.push_back({(l.x2 - 50) / 0.95 + 50, 50 - (l.y2 - 50) / 0.95});
  }
  return ends;
}

bool Near(Point p, double x, double y) { return std::abs(p.X - x) < 1.2 && std::abs(p.Y - y) < 1.2; }

TEST(FullKindsTest, OutlinesInTheirCornerOrder) {
  // SOLID: 1-2-4-3 (its third and fourth corners cross); 3DFACE: 1-2-3-4
  // with the edges of 70's bits left out.
  const auto solid = Ends(Lf({"0", "SOLID", "8", "0", "62", "1", "10", "10", "20", "10", "11", "30", "21", "10", "12",
                              "10", "22", "30", "13", "30", "23", "30"}));
  ASSERT_EQ(solid.size(), 8u);
  EXPECT_TRUE(Near(solid[0], 10, 10) && Near(solid[1], 30, 10));
  EXPECT_TRUE(Near(solid[3], 30, 30));  // the second edge goes to the fourth corner
  EXPECT_TRUE(Near(solid[5], 10, 30));
  const auto face = Ends(Lf({"0", "3DFACE", "8", "0", "62", "1", "10", "10", "20", "10", "30", "0", "11", "30", "21",
                             "10", "31", "0", "12", "30", "22", "30", "32", "5", "13", "10", "23", "30", "33", "5", "70",
                             "5"}));
  ASSERT_EQ(face.size(), 4u);  // edges 1-2 and 3-4 hidden
  EXPECT_TRUE(Near(face[0], 30, 10) && Near(face[1], 30, 30));
  EXPECT_TRUE(Near(face[2], 10, 30) && Near(face[3], 10, 10));
}

TEST(FullKindsTest, EllipsesAndSplinesEndWhereTheyShould) {
  // A quarter of an ellipse about (50, 50), major axis 20 along x, ratio 0.5:
  // from (70, 50) to (50, 60).
  const auto quarter = Ends(Lf({"0", "ELLIPSE", "8", "0", "62", "1", "10", "50", "20", "50", "30", "0", "11", "20", "21",
                                "0", "31", "0", "40", "0.5", "41", "0", "42", "1.5707963267949"}));
  ASSERT_GE(quarter.size(), 4u);
  EXPECT_TRUE(Near(quarter.front(), 70, 50));
  EXPECT_TRUE(Near(quarter.back(), 50, 60));
  for (const Point& p : quarter) EXPECT_NEAR(std::pow((p.X - 50) / 20, 2) + std::pow((p.Y - 50) / 10, 2), 1, 0.15);
  // A clamped cubic spline runs from its first to its last control point;
  // a spline of degree 1 is its control polygon.
  const auto cubic = Ends(Lf({"0", "SPLINE", "8", "0", "62", "1", "70", "8", "71", "3", "72", "8", "73", "4", "40", "0",
                              "40", "0", "40", "0", "40", "0", "40", "1", "40", "1", "40", "1", "40", "1", "10", "10", "20",
                              "10", "10", "20", "20", "40", "10", "40", "20", "40", "10", "50", "20", "10"}));
  ASSERT_GE(cubic.size(), 4u);
  EXPECT_TRUE(Near(cubic.front(), 10, 10));
  EXPECT_TRUE(Near(cubic.back(), 50, 10));
  const auto polygon = Ends(Lf({"0", "SPLINE", "8", "0", "62", "1", "71", "1", "73", "3", "10", "10", "20", "10", "10",
                                "30", "20", "10", "10", "30", "20", "30"}));
  for (const Point& p : polygon) EXPECT_TRUE(std::abs(p.Y - 10) < 1.2 || std::abs(p.X - 30) < 1.2);
}

TEST(FullKindsTest, PointsByTheHeadersDisplayMode) {
  // $PDMODE 3 (a cross), $PDSIZE 0: 5 % of the viewport's height; 4: a tick
  // upwards; 1: nothing; 0: a pixel.
  auto drawn = [](int mode) {
    std::string bytes = Lf({"0", "SECTION", "2", "HEADER", "9", "$PDMODE", "70", std::to_string(mode), "9", "$PDSIZE", "40",
                            "0", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) +
                        fulltest::Frame() + Lf({"0", "POINT", "8", "0", "62", "1", "10", "50", "20", "50", "0", "ENDSEC", "0", "EOF"});
    return DrawFull(bytes).Calls;
  };
  const auto cross = LinesOf(drawn(3), 4);
  ASSERT_EQ(cross.size(), 2u);
  const double half = 0.05 * (100 / 0.95) / 2 * 0.95;  // in pixels
  EXPECT_NEAR(cross[0].x2 - cross[0].x1, 2 * half, 1.0);
  EXPECT_NEAR(cross[0].y1 - cross[0].y2, 2 * half, 1.0);
  EXPECT_EQ(LinesOf(drawn(4), 4).size(), 1u);
  EXPECT_EQ(LinesOf(drawn(1), 4).size(), 0u);
  EXPECT_EQ(fulltest::Count(drawn(0), "PutPixel 50 50 4"), 1);
}

TEST(FullKindsTest, InsertedCopiesGoWhereTheInsertPutsThem) {
  const std::string blocks = fulltest::Block("DASH", Lf({"0", "LINE", "8", "0", "62", "1", "10", "5", "20", "5", "11", "10",
                                                         "21", "5"}), 5, 5);
  // Base (5, 5): the line runs from the insertion point 5 units along x;
  // turned by 90 degrees it runs along y; a MINSERT of 2 x 3 copies.
  const auto turned = Ends(Lf({"0", "INSERT", "8", "0", "2", "DASH", "10", "50", "20", "20", "50", "90"}), blocks);
  ASSERT_EQ(turned.size(), 2u);
  EXPECT_TRUE(Near(turned[0], 50, 20) && Near(turned[1], 50, 25));
  const auto copies = Ends(Lf({"0", "INSERT", "8", "0", "2", "DASH", "10", "10", "20", "10", "70", "3", "71", "2", "44",
                               "20", "45", "30"}), blocks);
  ASSERT_EQ(copies.size(), 12u);
  EXPECT_TRUE(Near(copies[0], 10, 10));
  EXPECT_TRUE(Near(copies[4], 50, 10));   // the third column
  EXPECT_TRUE(Near(copies[6], 10, 40));   // the second row
  // Nested blocks inserted again and again (their bodies read from memory
  // after the first time) come out the same at each place.
  const std::string nested = fulltest::Block("INNER", Lf({"0", "LINE", "8", "0", "62", "1", "10", "0", "20", "0", "11", "4",
                                                          "21", "0"})) +
                             fulltest::Block("OUTER", Lf({"0", "INSERT", "8", "0", "2", "INNER", "10", "0", "20", "0", "0",
                                                          "INSERT", "8", "0", "2", "INNER", "10", "0", "20", "5"}));
  std::string many;
  for (int i = 0; i < 4; ++i)
    many += Lf({"0", "INSERT", "8", "0", "2", "OUTER", "10", std::to_string(10 + 20 * i), "20", "60"});
  const auto again = Ends(many, nested);
  ASSERT_EQ(again.size(), 16u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Near(again[4 * i], 10 + 20 * i, 60) && Near(again[4 * i + 1], 14 + 20 * i, 60));
    EXPECT_TRUE(Near(again[4 * i + 2], 10 + 20 * i, 65) && Near(again[4 * i + 3], 14 + 20 * i, 65));
  }
  // A DIMENSION draws its block where the block's own coordinates say.
  const auto dimension = Ends(Lf({"0", "DIMENSION", "8", "0", "2", "DASH", "10", "0", "20", "0"}), blocks);
  ASSERT_EQ(dimension.size(), 2u);
  EXPECT_TRUE(Near(dimension[0], 5, 5));
}

}  // namespace
