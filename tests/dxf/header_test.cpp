/*
 * Checks that the variables of a HEADER section reach the global Header, and that limits and
 * viewport turn drawing coordinates into pixels. The first test draws whole files and then looks
 * at the Header they leave behind. The tests of points and lengths skip the file: they bind a
 * viewport, set the limits by hand and call the mapping functions, which work from that shared
 * state. They therefore unbind the viewport and reset the header when done.
 */
#include "dxf/header.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/dxf/dxf_test_util.h"

namespace {

using dxftest::CrLf;

struct HeaderCase {
  const char* Name;
  std::string Header;  // groups of the HEADER section
  DrawingHeader Want;
};

// No entities follow the header, so DxfDrawn means here only that the walk came to the EOF group.
std::string WithHeader(const std::string& groups) {
  return CrLf({"0", "SECTION", "2", "HEADER"}) + groups + CrLf({"0", "ENDSEC", "0", "EOF"});
}

TEST(ReadHeaderSectionTest, Variables) {
  const DrawingHeader defaults;
  // Each expected header is a copy of the defaults with a few fields changed, so fields a case
  // does not name are checked too.
  auto with = [&](auto change) {
    DrawingHeader h = defaults;
    change(h);
    return h;
  };
  // In the last case $LIMMAX takes 10/5 and then looks for its Y in 0/ENDSEC. That group is used
  // up, so LimMax keeps its default and the section does not end there: the $PDMODE after it is
  // still read and gives 4.
  const std::vector<HeaderCase> cases = {
      {"no variables", "", defaults},
      {"limits with a third coordinate",
       CrLf({"9", "$LIMMIN", "10", "-1.5", "20", "2", "30", "0.0", "9", "$LIMMAX", "10", "10", "20", "20", "30",
             "5"}),
       with([](DrawingHeader& h) { h.LimMin = {-1.5, 2}, h.LimMax = {10, 20}; })},
      {"coordinates swapped", CrLf({"9", "$LIMMIN", "20", "4.0", "10", "3.0"}), defaults},
      {"point mode and size", CrLf({"9", "$PDMODE", "70", "3", "9", "$PDSIZE", "40", "0.5"}),
       with([](DrawingHeader& h) { h.PdMode = 3, h.PdSize = 0.5; })},
      {"point mode and size with the other's code", CrLf({"9", "$PDMODE", "40", "3.0", "9", "$PDSIZE", "70", "2"}),
       defaults},
      {"names in lower case", CrLf({"9", "$limmin", "10", "1.0", "20", "1.0", "9", "$PDMODE ", "70", "2"}),
       defaults},
      {"a variable set twice", CrLf({"9", "$PDMODE", "70", "2", "9", "$PDMODE", "70", "35"}),
       with([](DrawingHeader& h) { h.PdMode = 35; })},
      {"extents, view centre and dates are read past",
       CrLf({"9", "$EXTMIN", "10", "1.0", "20", "1.0", "9", "$EXTMAX", "10", "9.0", "20", "9.0", "9", "$VIEWCTR",
             "10", "5.0", "20", "5.0", "9", "$TDCREATE", "40", "2451545.5", "9", "$TDUPDATE", "40", "2451546.5",
             "9", "$LIMMAX", "10", "30.0", "20", "20.0"}),
       with([](DrawingHeader& h) { h.LimMax = {30, 20}; })},
      {"unknown variables are passed over",
       CrLf({"9", "$ACADVER", "1", "AC1009", "9", "$INSBASE", "10", "0.0", "20", "0.0", "30", "0.0", "9",
             "$PDSIZE", "40", "2.0"}),
       with([](DrawingHeader& h) { h.PdSize = 2; })},
      // The point's two value reads both happen: the second takes the next SECTION
      // group, so the second HEADER section is passed over by the walk.
      {"a point's first value read meets the end of the section",
       CrLf({"9", "$LIMMIN", "0", "ENDSEC", "0", "SECTION", "2", "HEADER", "9", "$PDMODE", "70", "1"}), defaults},
      {"a point's second value read meets the end of the section",
       CrLf({"9", "$PDMODE", "70", "2", "9", "$LIMMAX", "10", "5", "0", "ENDSEC", "9", "$PDMODE", "70", "4"}),
       with([](DrawingHeader& h) { h.PdMode = 4; })},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // There is no reset between the cases: those that expect defaults after a case with limits
    // rely on each drawing call starting from a fresh header.
    EXPECT_EQ(dxftest::DrawBytes(WithHeader(c.Header)).Result, DxfDrawn);
    EXPECT_EQ(Header.LimMin.X, c.Want.LimMin.X);
    EXPECT_EQ(Header.LimMin.Y, c.Want.LimMin.Y);
    EXPECT_EQ(Header.LimMax.X, c.Want.LimMax.X);
    EXPECT_EQ(Header.LimMax.Y, c.Want.LimMax.Y);
    EXPECT_EQ(Header.PdMode, c.Want.PdMode);
    EXPECT_EQ(Header.PdSize, c.Want.PdSize);
  }
}

TEST(MappingTest, LimitsFillTheViewport) {
  struct Case {
    const char* Name;
    DxfPoint LimMin, LimMax;
    std::int16_t MaxX, MaxY;
    DxfPoint In, Out;
  };
  // X is scaled from LimMin, Y is counted down from LimMax. With limits (-10,100) to (10,200) on
  // 400 by 200, the point (0,150) gives 10/20*400 = 200 and 50/100*200 = 100. A zero width counts
  // as 15 and a zero height as 11.25. Points outside the limits are not clipped.
  const std::vector<Case> cases = {
      {"lower left corner", {0, 0}, {15, 11.25}, 315, 222, {0, 0}, {0, 222}},
      {"upper right corner", {0, 0}, {15, 11.25}, 315, 222, {15, 11.25}, {315, 0}},
      {"shifted limits", {-10, 100}, {10, 200}, 400, 200, {0, 150}, {200, 100}},
      {"outside the limits", {0, 0}, {10, 10}, 400, 200, {-5, 20}, {-200, -200}},
      {"zero width uses the default width", {5, 0}, {5, 10}, 150, 100, {20, 10}, {150, 0}},
      {"zero height uses the default height", {0, 2}, {10, 2}, 100, 90, {10, 13.25}, {100, 0}},
      {"zero limits", {5, 5}, {5, 5}, 150, 90, {5, 5}, {0, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dxftest::BindViewport(c.MaxX, c.MaxY);
    Header.LimMin = c.LimMin;
    Header.LimMax = c.LimMax;
    double x = c.In.X, y = c.In.Y;
    MapPoint(x, y);
    EXPECT_DOUBLE_EQ(x, c.Out.X);
    EXPECT_DOUBLE_EQ(y, c.Out.Y);
    Recorder.Unbind();
  }
  ResetHeader();
}

TEST(MappingTest, LengthsScaleByAxis) {
  dxftest::BindViewport(400, 200);
  Header.LimMin = {0, 0};
  Header.LimMax = {10, 10};
  // Lengths are only scaled, without the shift and turned Y of points: 400/10 gives 40 pixels a
  // unit across, 200/10 gives 20 down.
  double horizontal = 1, vertical = 1, width = 10;
  ScaleX(horizontal);
  ScaleY(vertical);
  EXPECT_DOUBLE_EQ(horizontal, 40);
  EXPECT_DOUBLE_EQ(vertical, 20);
  ScaleX(width);
  EXPECT_DOUBLE_EQ(width, 400);
  Recorder.Unbind();
  ResetHeader();
}

TEST(MappingTest, RoundsHalvesToEvenWithinSixteenBits) {
  struct Case {
    double Value;
    bool Fits;
    std::int16_t Pixel;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A half goes to the even neighbour, and the rounded value is what must fit: -32768.5 becomes
  // -32768 and fits, while 32767.5 would become 32768 and does not. NaN and the infinities are
  // refused.
  const std::vector<Case> cases = {
      {2.5, true, 2},           {3.5, true, 4},          {-2.5, true, -2},       {-3.5, true, -4},
      {2.4999, true, 2},        {2.5001, true, 3},       {-0.5, true, 0},        {0.5, true, 0},
      {32767.4, true, 32767},   {32767.5, false, 0},     {-32768.5, true, -32768},
      {-32768.6, false, 0},     {1e300, false, 0},       {-1e300, false, 0},     {inf, false, 0},
      {-inf, false, 0},         {std::nan(""), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    std::int16_t pixel = -7;
    ASSERT_EQ(ToScreen(c.Value, pixel), c.Fits);
    // The pixel is compared only on success; nothing is asked of it after a refusal.
    if (c.Fits) {
      EXPECT_EQ(pixel, c.Pixel);
    }
  }
}

}  // namespace
