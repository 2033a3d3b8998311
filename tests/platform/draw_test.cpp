#include "platform/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/mouse.h"
#include "tests/support/recording_driver.h"

namespace {


std::string Joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const auto& c : calls) out += c + "\n";
  return out;
}

class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMouseState();
    Recorder.Bind();
  }
  void TearDown() override {
    ResetMouseState();
    Recorder.Unbind();
  }
  // A viewport of the given largest coordinates, placed away from the screen
  // origin so that relative coordinates matter.
  void UseViewport(int maxX, int maxY) {
    SetViewport(10, 20, static_cast<std::int16_t>(10 + maxX), static_cast<std::int16_t>(20 + maxY));
    Recorder.Clear();
  }
};

struct ClipCase {
  const char* name;
  int x1, y1, x2, y2;
  const char* expected;  // the Line call, or "" for nothing drawn
};

TEST_F(DrawTest, DrawLineClipsToTheViewport) {
  // Viewport 0..99 x 0..49. Where a cut falls between pixels the
  // intersection is truncated toward zero, never floored.
  const ClipCase cases[] = {
      {"inside", 10, 10, 20, 30, "Line 10 10 20 30 7"},
      {"a point", 5, 5, 5, 5, "Line 5 5 5 5 7"},
      {"both left", -5, 0, -1, 40, ""},
      {"both right", 100, 0, 150, 40, ""},
      {"both above", 0, -1, 50, -9, ""},
      {"both below", 0, 50, 99, 60, ""},
      {"vertical left of the viewport", -1, -100, -1, 100, ""},
      {"passes the corner outside", -10, 5, 5, -10, ""},
      {"horizontal from the left", -10, 5, 10, 5, "Line 0 5 10 5 7"},
      {"left edge, -70/20 truncates to -3", -10, 0, 10, 7, "Line 0 3 10 7 7"},
      {"left edge on the second point", 10, 7, -10, 0, "Line 10 7 0 4 7"},
      {"right edge", 90, 0, 110, 7, "Line 90 0 99 3 7"},
      {"right edge falling, -63/20 truncates to -3", 90, 7, 110, 0, "Line 90 7 99 4 7"},
      {"bottom edge", 0, 40, 7, 60, "Line 0 40 3 49 7"},
      {"bottom edge leaning left", 7, 40, 0, 60, "Line 7 40 4 49 7"},
      {"top edge", 0, -10, 7, 10, "Line 3 0 7 10 7"},
      {"top edge leaning left", 7, -10, 0, 10, "Line 4 0 0 10 7"},
      {"top and bottom", 5, -100, 5, 100, "Line 5 0 5 49 7"},
      {"through the top-left corner", -10, -10, 20, 20, "Line 0 0 20 20 7"},
      // Left is cut before bottom: (0,54), then (7,49). The other order
      // would end at (6,49).
      {"left before bottom", -10, 60, 20, 40, "Line 7 49 20 40 7"},
      {"full 16-bit range", -32768, 0, 32767, 10, "Line 0 5 99 5 7"},
      {"full 16-bit range upwards", 0, 32767, 10, -32768, "Line 4 49 4 0 7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseViewport(99, 49);
    DrawLine(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1), static_cast<std::int16_t>(c.x2),
             static_cast<std::int16_t>(c.y2), 7);
    const std::string expected = c.expected[0] ? std::string(c.expected) + "\n" : "";
    EXPECT_EQ(Joined(Recorder.Calls), expected);
  }
}

// The exact part of a segment inside [lo, hi] x [lo, hi'] (Liang-Barsky in
// real numbers); false when nothing is inside.
bool ExactClip(double x1, double y1, double x2, double y2, double loX, double loY, double hiX, double hiY,
               double out[4]) {
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - loX, hiX - x1, y1 - loY, hiY - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
  }
  if (t0 > t1) return false;
  out[0] = x1 + t0 * dx, out[1] = y1 + t0 * dy, out[2] = x1 + t1 * dx, out[3] = y1 + t1 * dy;
  return true;
}

double DistanceToLine(double px, double py, double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double length = std::hypot(dx, dy);
  if (length == 0) return std::hypot(px - x1, py - y1);
  return std::fabs((px - x1) * dy - (py - y1) * dx) / length;
}

// Against the exact clip, over random segments (fixed seed) near and far:
// whatever is drawn lies inside the viewport and on the segment's line, a
// segment clearly crossing the viewport is drawn, one clearly missing it is
// not.
TEST_F(DrawTest, DrawLineAgreesWithTheExactClip) {
  constexpr int MaxX = 63, MaxY = 47;
  UseViewport(MaxX, MaxY);
  unsigned seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(range)) - range / 2;
  };
  int drawn = 0;
  for (int i = 0; i < 20000; ++i) {
    const int range = (i % 3 == 0) ? 65535 : 300;
    const auto coordinate = [&](int centre) { return std::clamp(next(range) + centre, -32768, 32767); };
    const int x1 = coordinate(32), y1 = coordinate(24), x2 = coordinate(32), y2 = coordinate(24);
    SCOPED_TRACE(::testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
    Recorder.Clear();
    DrawLine(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
             static_cast<std::int16_t>(y2), 1);
    const auto lines = Recorder.Lines();
    ASSERT_LE(lines.size(), 1u);
    double exact[4], inner[4], outer[4];
    const bool visible = ExactClip(x1, y1, x2, y2, 0, 0, MaxX, MaxY, exact);
    const bool clearlyIn = ExactClip(x1, y1, x2, y2, 2, 2, MaxX - 2, MaxY - 2, inner);
    const bool nearby = ExactClip(x1, y1, x2, y2, -2, -2, MaxX + 2, MaxY + 2, outer);
    if (clearlyIn) {
      ASSERT_EQ(lines.size(), 1u);
    }
    if (!nearby) {
      ASSERT_TRUE(lines.empty());
    }
    if (lines.empty()) continue;
    ++drawn;
    const RecordedLine& s = lines.front();
    ASSERT_TRUE(s.x1 >= 0 && s.x1 <= MaxX && s.x2 >= 0 && s.x2 <= MaxX);
    ASSERT_TRUE(s.y1 >= 0 && s.y1 <= MaxY && s.y2 >= 0 && s.y2 <= MaxY);
    // Truncation moves a cut along the edge it lies on, far for a flat
    // line, but never off the line itself.
    if (visible) {
      EXPECT_LE(DistanceToLine(s.x1, s.y1, x1, y1, x2, y2), 2.0);
      EXPECT_LE(DistanceToLine(s.x2, s.y2, x1, y1, x2, y2), 2.0);
    }
  }
  EXPECT_GT(drawn, 1000);
}

TEST_F(DrawTest, DrawFrameDrawsFourEdgesInOrderWithTheCursorHidden) {
  ShowMouse();  // the cursor becomes visible, as after OpenGraphics
  Recorder.Clear();
  DrawFrame(10, 20, 30, 40, 5);
  EXPECT_EQ(Joined(Recorder.Calls),
            "EraseCursor 0 0\n"
            "Line 10 20 30 20 5\n"
            "Line 10 20 10 40 5\n"
            "Line 30 20 30 40 5\n"
            "Line 10 40 30 40 5\n"
            "DrawCursor 0 0\n");
}

TEST_F(DrawTest, DrawFrameClipsEachEdge) {
  UseViewport(99, 49);
  DrawFrame(-5, 10, 50, 60, 2);
  EXPECT_EQ(Joined(Recorder.Only("Line")),
            "Line 0 10 50 10 2\n"
            "Line 50 10 50 49 2\n");
}

struct InvertCase {
  int x1, y1, x2, y2, thickness;
  std::vector<std::string> bands;
};

TEST_F(DrawTest, InvertFrameInvertsFourBandsInside) {
  const InvertCase cases[] = {
      {10, 20, 50, 60, 1,
       {"InvertBar 10 20 50 20", "InvertBar 10 60 50 60", "InvertBar 10 21 10 59", "InvertBar 50 21 50 59"}},
      {10, 20, 50, 60, 3,
       {"InvertBar 10 20 50 22", "InvertBar 10 58 50 60", "InvertBar 10 23 12 57", "InvertBar 48 23 50 57"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "thickness " << c.thickness);
    ShowMouse();
    Recorder.Clear();
    for (int pass = 0; pass < 2; ++pass)
      InvertFrame(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                  static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2),
                  static_cast<std::uint8_t>(c.thickness));
    std::vector<std::string> expected;
    for (int pass = 0; pass < 2; ++pass) {
      expected.push_back("EraseCursor 0 0");
      expected.insert(expected.end(), c.bands.begin(), c.bands.end());
      expected.push_back("DrawCursor 0 0");
    }
    EXPECT_EQ(Joined(Recorder.Calls), Joined(expected));
    HideMouse();
  }
}

// Each pixel of the outline is inverted exactly once, the inside never: one
// call shows the outline, a second one (the same calls) restores the screen.
TEST_F(DrawTest, InvertFrameBandsCoverTheOutlineOnce) {
  for (int thickness = 1; thickness <= 4; ++thickness) {
    SCOPED_TRACE(::testing::Message() << "thickness " << thickness);
    Recorder.Clear();
    InvertFrame(3, 4, 25, 19, static_cast<std::uint8_t>(thickness));
    int count[40][40] = {};
    for (const auto& call : Recorder.Only("InvertBar")) {
      int x1, y1, x2, y2;
      std::sscanf(call.c_str(), "InvertBar %d %d %d %d", &x1, &y1, &x2, &y2);
      for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) ++count[y][x];
    }
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= 3 && x <= 25 && y >= 4 && y <= 19;
        const int depth = std::min({x - 3, 25 - x, y - 4, 19 - y});
        const int expected = (inside && depth < thickness) ? 1 : 0;
        ASSERT_EQ(count[y][x], expected) << "pixel " << x << "," << y;
      }
  }
}

TEST_F(DrawTest, ClearViewportFillsTheViewportInItsOwnCoordinates) {
  const std::uint8_t saved = ColourTable[RoleScrnBkGnd];
  ColourTable[RoleScrnBkGnd] = 3;
  SetViewport(10, 20, 110, 70);
  Recorder.Clear();
  ClearViewport();
  ColourTable[RoleScrnBkGnd] = saved;
  EXPECT_EQ(Joined(Recorder.Calls), "FillBar 0 0 100 50 3\n");
}

TEST_F(DrawTest, WrappersPassTheirArgumentsOn) {
  const std::uint8_t bitmap[8] = {};
  DrawBitmapItem(1, 2, 16, 4, 0, 9, bitmap);
  SetViewport(5, 6, 7, 8);
  EXPECT_EQ(Joined(Recorder.Calls), "DrawBitmap 1 2 16 4 0 9\nSetViewport 5 6 7 8\n");
}

struct CircleCase {
  int radius;
  std::size_t lines;
  std::size_t pixels;
};

TEST_F(DrawTest, DrawCircleRecordedLineCountsAndPattern) {
  const CircleCase cases[] = {
      {-30, 0, 0}, {-21, 0, 0}, {-20, 0, 0}, {-1, 0, 1}, {0, 0, 1}, {1, 0, 1},
      {2, 11, 0},  {20, 20, 0}, {21, 20, 0}, {100, 60, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "radius " << c.radius);
    SetLinePattern(0xCC);
    Recorder.Clear();
    DrawCircle(300, 200, static_cast<std::int16_t>(c.radius), 4);
    EXPECT_EQ(Recorder.Only("Line").size(), c.lines);
    EXPECT_EQ(Recorder.Only("PutPixel").size(), c.pixels);
    if (c.pixels == 1) {
      EXPECT_EQ(Recorder.Only("PutPixel").front(), "PutPixel 300 200 4");
    }
    // Solid while drawing, the caller's pattern afterwards.
    const auto patterns = Recorder.Only("SetLinePattern");
    ASSERT_EQ(patterns.size(), 2u);
    EXPECT_EQ(patterns.front(), "SetLinePattern 255");
    EXPECT_EQ(Recorder.Calls.back(), "SetLinePattern 204");
  }
}

TEST_F(DrawTest, DrawCircleStartsRightAndRunsCounterClockwise) {
  DrawCircle(100, 100, 20, 4);
  const auto lines = Recorder.Lines();
  ASSERT_EQ(lines.size(), 20u);
  // 20 cos 18 deg = 19.02, 20 sin 18 deg = 6.18: up on the screen first.
  EXPECT_EQ(Recorder.Only("Line").front(), "Line 120 100 119 94 4");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].x1, lines[i - 1].x2);
    EXPECT_EQ(lines[i].y1, lines[i - 1].y2);
  }
  EXPECT_EQ(lines.back().x2, 120);
  EXPECT_EQ(lines.back().y2, 100);
}

TEST_F(DrawTest, DrawCircleStretchesByTheViewportAspect) {
  // A square viewport gives A = 3/4: the circle is 3/4 as wide as high.
  UseViewport(199, 199);
  DrawCircle(100, 100, 40, 4);
  const auto lines = Recorder.Lines();
  ASSERT_EQ(lines.size(), 30u);
  EXPECT_EQ(Recorder.Only("Line").front().rfind("Line 130 100 ", 0), 0u);
  int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
  for (const auto& s : lines) {
    minX = std::min(minX, s.x1), maxX = std::max(maxX, s.x1);
    minY = std::min(minY, s.y1), maxY = std::max(maxY, s.y1);
  }
  EXPECT_EQ(minX, 70);
  EXPECT_EQ(maxX, 130);
  EXPECT_EQ(minY, 60);
  EXPECT_EQ(maxY, 140);
}

TEST_F(DrawTest, DrawCircleBeyondTheSixteenBitRangeKeepsItsVisiblePart) {
  // Centre far below the screen, the bottom beyond 32767: only the top of
  // the circle is visible, a nearly flat arc from y = 240 to about 242.
  DrawCircle(320, 30240, 30000, 4);
  const auto lines = Recorder.Lines();
  ASSERT_GT(lines.size(), 40u);
  for (const auto& s : lines) {
    EXPECT_GE(std::min(s.y1, s.y2), 239);
    EXPECT_LE(std::max(s.y1, s.y2), 243);
  }
}

struct ArcCase {
  const char* name;
  int start, end, radius;
  std::size_t lines;
  int firstX, firstY;  // start of the first chord
  int lastX, lastY;    // end of the last chord
};

TEST_F(DrawTest, DrawArcNormalisesItsAngles) {
  // Centre (100, 100) in a 640 x 480 viewport (A = 1).
  const ArcCase cases[] = {
      // Start = End: ten chords of no length at the start point, 45 deg.
      {"start equals end", 45, 45, 20, 10, 114, 86, 114, 86},
      {"full circle", 0, 360, 20, 20, 120, 100, 120, 100},
      // 270 deg from the top counter-clockwise to the right-hand point;
      // 270/720 * 20 = 7.5 rounds away from zero to 8.
      {"90 to 0", 90, 0, 20, 18, 100, 80, 120, 100},
      {"450 as 90", 450, 0, 20, 18, 100, 80, 120, 100},
      {"-270 as 90", -270, 0, 20, 18, 100, 80, 120, 100},
      {"quarter", 0, 90, 20, 13, 120, 100, 100, 80},
      {"sweep 450 is a quarter", 0, 450, 20, 13, 120, 100, 100, 80},
      {"sweep 720 is a dot", 0, 720, 20, 10, 120, 100, 120, 100},
      {"sweep -360 is a dot", 360, 0, 20, 10, 120, 100, 120, 100},
      {"negative radius", 0, 360, -30, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder.Clear();
    DrawArc(100, 100, static_cast<std::int16_t>(c.start), static_cast<std::int16_t>(c.end),
            static_cast<std::int16_t>(c.radius), 6);
    const auto lines = Recorder.Lines();
    ASSERT_EQ(lines.size(), c.lines);
    if (lines.empty()) continue;
    EXPECT_EQ(lines.front().x1, c.firstX);
    EXPECT_EQ(lines.front().y1, c.firstY);
    EXPECT_EQ(lines.back().x2, c.lastX);
    EXPECT_EQ(lines.back().y2, c.lastY);
    EXPECT_EQ(Recorder.Only("SetLinePattern").size(), 2u);
  }
}

TEST_F(DrawTest, DrawArcOfA270DegreeSweepGoesLeftFromTheTop) {
  DrawArc(100, 100, 90, 0, 20, 6);
  const auto lines = Recorder.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.front().x2, 100);  // counter-clockwise: leftwards first
  int maxX = -1000, maxY = -1000;
  for (const auto& s : lines) maxX = std::max(maxX, s.x2), maxY = std::max(maxY, s.y2);
  EXPECT_EQ(maxY, 120);  // passes the bottom
  EXPECT_EQ(maxX, 120);
}

TEST_F(DrawTest, DrawArcFullCircleEqualsDrawCircle) {
  DrawCircle(200, 150, 40, 3);
  const auto circle = Recorder.Only("Line");
  Recorder.Clear();
  DrawArc(200, 150, 0, 360, 40, 3);
  EXPECT_EQ(Joined(Recorder.Only("Line")), Joined(circle));
}

TEST_F(DrawTest, EmptyViewportDrawsNoCircle) {
  // A viewport of negative extent: the aspect factor has no meaning and
  // nothing is visible.
  SetViewport(10, 10, 9, 9);
  Recorder.Clear();
  DrawCircle(0, 0, 30, 1);
  DrawArc(0, 0, 0, 180, 30, 1);
  DrawLine(0, 0, 5, 5, 1);
  EXPECT_TRUE(Recorder.Only("Line").empty());
}

}  // namespace
