/*
 * Draws into a vdi::Screen and reads the pixels back to check clipping, write modes, lines,
 * images, text and bitmaps. A typical test paints a known pattern, takes a snapshot, sets a
 * viewport, calls one operation and compares the result with the snapshot or with a count of one
 * colour. Drawing calls take coordinates relative to the viewport's top-left corner, while At,
 * Count and Snapshot read absolute screen positions, so expected positions have the viewport's
 * origin added. Viewport, write mode and line pattern stay set between calls, so the order of
 * Reset, the setters and the drawing matters.
 */
#include "drivers/core/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cell_font.inc"
#include "platform/cp437.h"

namespace {

using vdi::Screen;
using vdi::ScreenHeight;
using vdi::ScreenWidth;

// A length-prefixed code page 437 text from UTF-8.
std::vector<std::uint8_t> Text(std::string_view utf8) {
  // The vector starts out filled with the length and the characters then overwrite all but element
  // 0, so "Ab" gives 2, 'A', 'b'. The length has to fit in one byte, so a text may have at most
  // 255 characters after conversion.
  const std::string cp437 = ToCp437(utf8);
  std::vector<std::uint8_t> out(cp437.size() + 1, static_cast<std::uint8_t>(cp437.size()));
  std::copy(cp437.begin(), cp437.end(), out.begin() + 1);
  return out;
}

// Each font row is one byte with the leftmost pixel in the top bit: column 0 shifts by 7, column 7
// by 0.
bool FontInk(std::uint8_t ch, int row, int column) { return (CellFontRows[ch][row] >> (7 - column)) & 1; }

class ScreenTest : public testing::Test {
 protected:
  // Tests count colours on a screen they expect to be black, so each starts from Reset. A test
  // that loops over cases has to call Reset or FillWithPattern itself, because SetUp runs once per
  // test and not per case.
  void SetUp() override { screen->Reset(); }

  // Every pixel a different colour along the rows, so that moved or lost
  // pixels show.
  void FillWithPattern() {
    // PutPixel clips to the viewport, so the viewport must cover the screen first. It stays that
    // way afterwards, and a test that wants a smaller one has to set it after this call. The
    // colour steps by 1 to the right and by 3 downwards, modulo 16: pixel (5, 2) gets 11.
    screen->SetViewport(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x) screen->PutPixel(x, y, static_cast<std::uint8_t>((x + 3 * y) % 16));
  }

  std::vector<std::uint8_t> Snapshot() const {
    // One byte per pixel, row after row, so pixel (x, y) is element y * ScreenWidth + x of the
    // copy.
    return {screen->Pixels(), screen->Pixels() + ScreenWidth * ScreenHeight};
  }

  // The screen pixels in a rectangle that are set to colour, counted.
  int Count(int x1, int y1, int x2, int y2, std::uint8_t colour) const {
    // Both corners are included and the coordinates are absolute, whatever the viewport. The
    // rectangle has to lie on the screen.
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += screen->At(x, y) == colour;
    return n;
  }

  std::unique_ptr<Screen> screen = std::make_unique<Screen>();
};

// Drawing operations that reach past the viewport on every side.
struct SpillCase {
  const char* Name;
  // Called with the 100 x 100 viewport already set, so (0, 0) is screen pixel (100, 50).
  std::function<void(Screen&)> Draw;
};

TEST_F(ScreenTest, NothingIsDrawnOutsideTheViewport) {
  // A row of 150 pixels is padded to whole bytes: (150 + 7) / 8 = 19. These two are static so that
  // the lambdas below can use them without capturing anything.
  static const std::vector<std::uint8_t> Bits(19 * 150, 0xFF);  // 150 x 150 pixels
  static const std::vector<std::uint8_t> Label = Text("Datei Öffnen äöüß 0123 Datei Öffnen äöüß 0123");
  // Moved pixels count as changed only if the pattern differs at the new place. "CopyArea in"
  // shifts by 81 columns and 80 rows, and 81 + 3 * 80 = 321 is 1 modulo 16, so each copied pixel
  // differs from the one it replaces. A shift whose sum is a multiple of 16 would go unseen.
  const std::vector<SpillCase> cases = {
      {"FillBar", [](Screen& s) { s.FillBar(-10, -10, 200, 200, 14); }},
      {"InvertBar", [](Screen& s) { s.InvertBar(-10, -10, 200, 200); }},
      {"Line across", [](Screen& s) { s.Line(-50, -20, 250, 160, 14); }},
      {"Line along the top", [](Screen& s) { s.Line(-50, 0, 250, 0, 14); }},
      {"Line along the left", [](Screen& s) { s.Line(0, -50, 0, 250, 14); }},
      {"PutPixel", [](Screen& s) { s.PutPixel(-1, 0, 14), s.PutPixel(100, 0, 14), s.PutPixel(0, 100, 14), s.PutPixel(0, 0, 14); }},
      {"OutText", [](Screen& s) { s.OutText(-20, -5, Label.data(), 14, 0); }},
      {"OutText at the bottom", [](Screen& s) { s.OutText(0, 95, Label.data(), 14, 1); }},
      {"OutText shadow", [](Screen& s) { s.OutText(-3, 93, Label.data(), 14, 8); }},
      {"DrawBitmap", [](Screen& s) { s.DrawBitmap(-20, -20, 150, 150, 0, 14, Bits.data()); }},
      {"CopyArea in", [](Screen& s) { s.CopyArea(-101, -100, -20, -20, 300, 300); }},
      {"PutImage", [](Screen& s) {
         // GetImage reads relative to the viewport, so it is widened to save a 300 x 300 piece and
         // then put back before PutImage, whose clipping is the point of the case. The image lands
         // at screen (-21, -20) and reaches past all four sides.
         s.SetViewport(0, 0, ScreenWidth - 1, ScreenHeight - 1);
         std::vector<std::uint8_t> image(s.ImageSize(0, 0, 299, 299));
         s.GetImage(0, 0, 299, 299, image.data());
         s.SetViewport(100, 50, 199, 149);
         s.PutImage(-121, -70, image.data(), 0);
       }},
  };
  for (const SpillCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The pattern is laid afresh for each case and has to come before SetViewport below, since it
    // sets a full-screen viewport of its own.
    FillWithPattern();
    const std::vector<std::uint8_t> before = Snapshot();
    screen->SetViewport(100, 50, 199, 149);
    c.Draw(*screen);
    int changedInside = 0, changedOutside = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        const bool inside = x >= 100 && x <= 199 && y >= 50 && y <= 149;
        const bool changed = screen->At(x, y) != before[y * ScreenWidth + x];
        (inside ? changedInside : changedOutside) += changed;
      }
    }
    EXPECT_EQ(changedOutside, 0) << "pixels outside the viewport changed";
    // Without this check an operation that draws nothing at all would pass.
    EXPECT_GT(changedInside, 0) << "nothing drawn inside";
  }
}

TEST_F(ScreenTest, BarsFillExactlyTheirInclusiveCornersRelativeToTheViewport) {
  screen->SetViewport(10, 20, 110, 70);
  screen->FillBar(0, 0, 100, 50, 5);
  // The same number is expected for the whole screen and for the rectangle alone; together they
  // show that the bar is complete and that nothing lies outside it. Columns 0 to 100 are 101
  // pixels, rows 0 to 50 are 51.
  EXPECT_EQ(Count(0, 0, ScreenWidth - 1, ScreenHeight - 1, 5), 101 * 51);
  EXPECT_EQ(Count(10, 20, 110, 70, 5), 101 * 51);
  screen->FillBar(3, 3, 2, 10, 6);  // x1 > x2: empty
  screen->FillBar(3, 10, 5, 9, 6);  // y1 > y2: empty
  EXPECT_EQ(Count(0, 0, ScreenWidth - 1, ScreenHeight - 1, 6), 0);
  screen->FillBar(4, 4, 4, 4, 0x17);  // colours are taken modulo 16
  // 0x17 is 23, which leaves 7, and viewport point (4, 4) is screen (14, 24).
  EXPECT_EQ(screen->At(14, 24), 7);
}

TEST_F(ScreenTest, LinesIncludeBothEndsInEveryDirection) {
  struct LineCase {
    int x1, y1, x2, y2, pixels;
  };
  // The expected count is the longer of the two distances plus one: from (0, 0) to (20, 5) that is
  // 20 + 1 = 21. Most lines also appear with their ends swapped.
  const LineCase cases[] = {
      {5, 5, 5, 5, 1},     {0, 0, 9, 0, 10},   {9, 0, 0, 0, 10},   {0, 0, 0, 9, 10},   {0, 9, 0, 0, 10},
      {0, 0, 9, 9, 10},    {9, 9, 0, 0, 10},   {0, 9, 9, 0, 10},   {0, 0, 20, 5, 21},  {20, 5, 0, 0, 21},
      {3, 0, 0, 20, 21},   {0, 20, 3, 0, 21},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "Line " << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2);
    // The count covers the whole screen, so the line of the previous case has to go first.
    screen->Reset();
    screen->SetViewport(100, 100, 300, 300);
    screen->Line(c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(Count(0, 0, ScreenWidth - 1, ScreenHeight - 1, 9), c.pixels);
    EXPECT_EQ(screen->At(100 + c.x1, 100 + c.y1), 9);
    EXPECT_EQ(screen->At(100 + c.x2, 100 + c.y2), 9);
  }
}

// The pixels of the textbook Bresenham loop from (x1, y1) to (x2, y2), both ends included.
std::vector<std::pair<int, int>> BresenhamPixels(int x1, int y1, int x2, int y2) {
  std::vector<std::pair<int, int>> pixels;
  // dy is kept negative, so that one error value serves both axes and all directions.
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
  for (int error = dx + dy;;) {
    pixels.emplace_back(x1, y1);
    if (x1 == x2 && y1 == y2) return pixels;
    // Both tests below must see the same value, so it is taken before error changes; when both
    // hold, the step is diagonal. From (0, 0) to (2, 1) error starts at 1, twice is 2 and both
    // axes step to (1, 1); then twice is 4 and x alone steps to (2, 1).
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x1 += stepX;
    if (twice <= dx) error += dx, y1 += stepY;
  }
}

TEST_F(ScreenTest, SolidLinesOnTheScreenGiveTheSamePixelsAsTheGeneralLoop) {
  // Every short line in every direction (the quick way paints up to four
  // pixels without a branch, repainting the end), and lines just longer:
  // exactly the loop's pixels, in both write modes.
  for (int dx = -7; dx <= 7; ++dx) {
    for (int dy = -7; dy <= 7; ++dy) {
      SCOPED_TRACE(testing::Message() << "to " << dx << "," << dy);
      // Exclusive-or shows pixels painted twice, which replacing hides: on black, 9 painted twice
      // gives 9 ^ 9 = 0.
      for (const std::uint8_t mode : {0, 1}) {
        screen->Reset();
        screen->SetWriteMode(mode);
        screen->Line(20, 20, static_cast<std::int16_t>(20 + dx), static_cast<std::int16_t>(20 + dy), 9);
        std::vector<std::uint8_t> expected(ScreenWidth * ScreenHeight, 0);
        for (const auto& [x, y] : BresenhamPixels(20, 20, 20 + dx, 20 + dy)) expected[y * ScreenWidth + x] = 9;
        ASSERT_EQ(Snapshot(), expected) << "mode " << int{mode};
      }
    }
  }
  // A solid line wholly on the screen takes a quicker way; exclusive-or onto
  // a black screen takes the general one and must set the same pixels.
  unsigned seed = 1993;
  // A fixed seed gives the same lines on every run, so a failure can be repeated. Unsigned
  // arithmetic wraps without undefined behaviour, and the shift drops the lowest bits, which
  // repeat quickly in a generator of this kind.
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
  };
  for (int i = 0; i < 1200; ++i) {
    const int x1 = next(640), y1 = next(480);
    // Every seventh line is vertical and every fifth horizontal, which random ends would rarely
    // give. When i is a multiple of 3, the block below replaces this end.
    int x2 = i % 7 == 0 ? x1 : next(640), y2 = i % 5 == 0 ? y1 : next(480);
    if (i % 3 == 0) {  // short lines, as of small circles and text
      // The offset runs from -4 to 4, and clamping keeps the end on the screen, as the quicker way
      // needs.
      x2 = std::clamp(x1 + next(9) - 4, 0, 639);
      y2 = std::clamp(y1 + next(9) - 4, 0, 479);
    }
    SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
    screen->Reset();
    screen->Line(x1, y1, x2, y2, 9);
    const auto quick = Snapshot();
    // The screen must be black again, because exclusive-or equals replacing only over colour 0.
    screen->Reset();
    screen->SetWriteMode(1);
    screen->Line(x1, y1, x2, y2, 9);
    ASSERT_EQ(Snapshot(), quick);
  }
}

TEST_F(ScreenTest, LinePatternRunsFromTheFirstPointAndKeepsItsPhaseWhenClipped) {
  struct PatternCase {
    std::uint16_t pattern;
    int x1, x2;
    const char* expected;  // x = 0..11 of the viewport's row 0
  };
  // The low byte is read from its top bit, one bit per pixel from the first point, repeating after
  // eight. 0xCC is 11001100, hence "##..##.."; starting at -2, the two set pixels fall to the left
  // of the viewport and the visible row begins with "..". Drawn from 11 to 0, the pattern starts
  // at the right end. The high byte of 0xFF01 has no effect.
  const PatternCase cases[] = {
      {0xFF, 0, 11, "############"},   {0xCC, 0, 11, "##..##..##.."}, {0xCC, -2, 11, "..##..##..##"},
      {0xCC, 11, 0, "..##..##..##"},   {0x80, 0, 11, "#.......#..."}, {0xFF01, 0, 11, ".......#...."},
      {0x00, 0, 11, "............"},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " from " << c.x1 << " to " << c.x2);
    screen->Reset();
    screen->SetViewport(50, 50, 61, 60);
    screen->SetLinePattern(c.pattern);
    screen->Line(c.x1, 0, c.x2, 0, 15);
    std::string row;
    for (int x = 0; x < 12; ++x) row += screen->At(50 + x, 50) ? '#' : '.';
    EXPECT_EQ(row, c.expected);
  }
}

TEST_F(ScreenTest, WriteModeOneCombinesByExclusiveOr) {
  FillWithPattern();
  const std::vector<std::uint8_t> before = Snapshot();
  screen->SetWriteMode(vdi::WriteXor);
  screen->FillBar(10, 10, 40, 40, 6);
  // Shows that the first pass really drew something; the final comparison alone would also hold if
  // nothing had been painted. The pattern here is (10 + 30) % 16 = 8, and 8 ^ 6 = 14.
  EXPECT_EQ(screen->At(10, 10), before[10 * ScreenWidth + 10] ^ 6);
  screen->Line(0, 5, 100, 5, 3);
  screen->PutPixel(7, 7, 12);
  const auto text = Text("Ab");
  screen->OutText(60, 60, text.data(), 9, 0);
  screen->FillBar(10, 10, 40, 40, 6);
  screen->Line(0, 5, 100, 5, 3);
  screen->PutPixel(7, 7, 12);
  screen->OutText(60, 60, text.data(), 9, 0);
  EXPECT_EQ(Snapshot(), before);

  screen->SetWriteMode(2);  // other modes replace
  screen->FillBar(10, 10, 10, 10, 6);
  // The pattern is back at 8 here, so exclusive-or would have left 14.
  EXPECT_EQ(screen->At(10, 10), 6);
}

TEST_F(ScreenTest, InvertBarTwiceRestoresTheScreen) {
  FillWithPattern();
  const std::vector<std::uint8_t> before = Snapshot();
  screen->SetViewport(30, 40, 400, 300);
  screen->InvertBar(-5, 3, 17, 90);
  // Exclusive-or with 15 flips all four colour bits. The bar covers screen columns 25 to 47 before
  // clipping, so column 30 is the first to change and column 29 must keep its colour.
  EXPECT_EQ(screen->At(30, 43), before[43 * ScreenWidth + 30] ^ 15);
  EXPECT_EQ(screen->At(29, 43), before[43 * ScreenWidth + 29]);
  screen->InvertBar(-5, 3, 17, 90);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScreenTest, ImagesComeBackExactly) {
  struct ImageCase {
    const char* name;
    int x1, y1, x2, y2;  // saved rectangle, whole-screen viewport
  };
  const ImageCase cases[] = {
      {"odd width", 11, 7, 27, 30},      {"one pixel", 5, 5, 5, 5},         {"one column", 3, 0, 3, 479},
      {"whole screen", 0, 0, 639, 479},  {"over the top-left", -7, -3, 8, 9}, {"over the bottom-right", 630, 470, 700, 500},
  };
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.name);
    FillWithPattern();
    const std::vector<std::uint8_t> before = Snapshot();
    const std::int32_t size = screen->ImageSize(c.x1, c.y1, c.x2, c.y2);
    // Sixteen marker bytes follow the size that ImageSize reports, so that a GetImage writing more
    // than that is caught.
    std::vector<std::uint8_t> image(size + 16, 0xA5);
    screen->GetImage(c.x1, c.y1, c.x2, c.y2, image.data());
    for (int i = 0; i < 16; ++i) ASSERT_EQ(image[size + i], 0xA5) << "GetImage wrote past ImageSize";
    // The screen is blanked so that the pixels compared below can only come from PutImage.
    screen->FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1, 0);
    // The image goes back to the corner as requested, even if that corner is off the screen. The
    // pixels fit only if the image remembers how much was cut off at the top and left.
    screen->PutImage(c.x1, c.y1, image.data(), 0);
    for (int y = std::max(c.y1, 0); y <= std::min(c.y2, ScreenHeight - 1); ++y)
      for (int x = std::max(c.x1, 0); x <= std::min(c.x2, ScreenWidth - 1); ++x)
        ASSERT_EQ(screen->At(x, y), before[y * ScreenWidth + x]) << "at (" << x << ", " << y << ")";
  }
}

TEST_F(ScreenTest, ImagesMoveWithTheirRectangleAndClipToTheViewport) {
  FillWithPattern();
  const std::vector<std::uint8_t> before = Snapshot();
  // Saved from (-4, -4)-(9, 9): only (0, 0)-(9, 9) is on the screen.
  std::vector<std::uint8_t> image(screen->ImageSize(-4, -4, 9, 9));
  // Only the 10 x 10 visible pixels are stored, two to a byte, hence 5 bytes for each of 10 rows.
  EXPECT_EQ(image.size(), sizeof(vdi::ImageHeader) + 5 * 10);
  screen->GetImage(-4, -4, 9, 9, image.data());
  screen->SetViewport(100, 100, 107, 107);
  screen->FillBar(0, 0, 7, 7, 0);
  screen->PutImage(0, 0, image.data(), 0);  // screen (0, 0) lands on (104, 104)
  EXPECT_EQ(screen->At(104, 104), before[0]);
  // Four pixels were cut off on each side, so screen (107, 105) shows saved pixel (3, 1), whose
  // colour is 3 + 3 = 6.
  EXPECT_EQ(screen->At(107, 105), before[1 * ScreenWidth + 3]);
  EXPECT_EQ(screen->At(103, 104), 0);
  EXPECT_EQ(screen->At(108, 104), before[104 * ScreenWidth + 108]) << "drawn past the viewport";

  // Mode 1 combines by exclusive-or: twice restores.
  const std::vector<std::uint8_t> middle = Snapshot();
  screen->PutImage(-2, -2, image.data(), 1);
  screen->PutImage(-2, -2, image.data(), 1);
  EXPECT_EQ(Snapshot(), middle);
}

TEST_F(ScreenTest, ImagesOfNothingAreJustTheHeader) {
  const std::int32_t header = sizeof(vdi::ImageHeader);
  EXPECT_EQ(screen->ImageSize(10, 10, 9, 20), header);
  EXPECT_EQ(screen->ImageSize(700, 0, 800, 10), header);
  // Corners at the 16-bit limits are cut to the screen: 640 pixels at two to a byte are 320 bytes
  // for each of 480 rows.
  EXPECT_EQ(screen->ImageSize(-32768, -32768, 32767, 32767), header + 320 * 480);
  std::vector<std::uint8_t> image(header);
  screen->GetImage(10, 10, 9, 20, image.data());
  FillWithPattern();
  const std::vector<std::uint8_t> before = Snapshot();
  screen->PutImage(0, 0, image.data(), 0);
  EXPECT_EQ(Snapshot(), before);
  // A header that claims more than a screen draws nothing.
  const vdi::ImageHeader huge{4000, 10, 0, 0};
  // The buffer holds a header and no pixel bytes, so PutImage has to turn the size down before it
  // reads any. Copying bytes avoids treating the vector's storage as a header object.
  std::memcpy(image.data(), &huge, sizeof huge);
  screen->PutImage(0, 0, image.data(), 0);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ScreenTest, CopyAreaHandlesOverlapInEveryDirection) {
  struct CopyCase {
    int sx, sy, tx, ty, w, h;
  };
  // In the overlapping cases a copy in the wrong order would overwrite source pixels before
  // reading them; going from column 10 to 13, for example, rows must not be copied pixel by pixel
  // from the left. The last target hangs over the bottom-right corner, with 40 x 40 of its pixels
  // on the screen.
  const CopyCase cases[] = {
      {10, 10, 13, 10, 50, 20}, {13, 10, 10, 10, 50, 20}, {10, 10, 10, 14, 50, 20}, {10, 14, 10, 10, 50, 20},
      {10, 10, 12, 12, 30, 30}, {12, 12, 10, 10, 30, 30}, {10, 10, 10, 10, 5, 5},   {0, 0, 600, 440, 100, 100},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "CopyArea " << c.sx << " " << c.sy << " " << c.tx << " " << c.ty << " "
                                    << c.w << " " << c.h);
    FillWithPattern();
    const std::vector<std::uint8_t> before = Snapshot();
    screen->CopyArea(c.sx, c.sy, c.tx, c.ty, c.w, c.h);
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        const bool target = x >= c.tx && x < c.tx + c.w && y >= c.ty && y < c.ty + c.h;
        // The source is looked up in the snapshot from before the copy, so overlap cannot affect
        // the expected value.
        const std::uint8_t expected =
            target ? before[(y - c.ty + c.sy) * ScreenWidth + (x - c.tx + c.sx)] : before[y * ScreenWidth + x];
        ASSERT_EQ(screen->At(x, y), expected) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(ScreenTest, CopyAreaLeavesTargetPixelsWhoseSourceIsOffTheScreen) {
  FillWithPattern();
  const std::vector<std::uint8_t> before = Snapshot();
  screen->CopyArea(-5, 0, 100, 0, 10, 1);
  // Source columns -5 to -1 do not exist, so targets 100 to 104 keep their colour, and columns 0
  // to 4 arrive at 105 to 109.
  EXPECT_EQ(screen->At(104, 0), before[104]) << "source off the screen";
  EXPECT_EQ(screen->At(105, 0), before[0]);
  EXPECT_EQ(screen->At(109, 0), before[4]);
}

TEST_F(ScreenTest, TextPaintsTheCellFontsInkOnly) {
  screen->FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1, 15);
  const auto text = Text("Aä&");
  screen->SetViewport(20, 30, 400, 300);
  screen->OutText(4, 6, text.data(), 1, 0);
  for (int i = 0; i < 3; ++i) {
    for (int row = 0; row < vdi::CellHeight; ++row) {
      for (int column = 0; column < vdi::CellWidth; ++column) {
        const int x = 24 + i * vdi::CellWidth + column, y = 36 + row;
        // Element 0 of text is the length, so character i is at 1 + i. Cell pixels without ink
        // must keep the background 15.
        ASSERT_EQ(screen->At(x, y), FontInk(text[1 + i], row, column) ? 1 : 15)
            << "character " << i << " row " << row << " column " << column;
      }
    }
  }
  // Three cells of 8 x 14 cover columns 24 to 47 and rows 36 to 49; equal counts mean no ink
  // outside them. The minimum below rules out a blank font, which would also match itself.
  EXPECT_EQ(Count(0, 0, ScreenWidth - 1, ScreenHeight - 1, 1), Count(24, 36, 47, 49, 1));
  EXPECT_GT(Count(24, 36, 47, 49, 1), 20);
}

TEST_F(ScreenTest, HotKeyMarkUnderlinesTheCellsBottomRowInTheTextColour) {
  const auto text = Text("_");  // the underscore itself fills the bottom row
  const auto letter = Text("D");
  screen->OutText(100, 100, letter.data(), 4, vdi::MarkHotKey);
  // Row 113 is the last of the cell's 14 rows. The mark covers columns 0 to 6 and leaves column 7
  // free.
  for (int column = 0; column < 7; ++column) EXPECT_EQ(screen->At(100 + column, 113), 4) << column;
  EXPECT_EQ(screen->At(107, 113), 0);
  for (int row = 0; row < 13; ++row)
    for (int column = 0; column < 8; ++column)
      ASSERT_EQ(screen->At(100 + column, 100 + row), FontInk('D', row, column) ? 4 : 0);
  EXPECT_EQ(Count(0, 114, ScreenWidth - 1, 114, 4), 0);
}

TEST_F(ScreenTest, ShadowMarkPaintsTheMarkColourBelowRightOfTheInk) {
  screen->FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1, 15);
  const auto text = Text("Hilfe");
  screen->OutText(10, 10, text.data(), 0, 8);
  int shadow = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const std::uint8_t pixel = screen->At(x, y);
      if (pixel != 8) continue;
      ++shadow;
      // Five letters of 8 pixels span columns 10 to 49. This check comes first because it also
      // keeps x - 1 and y - 1 below on the screen.
      ASSERT_TRUE(x >= 10 && x < 10 + 5 * 8 && y >= 10 && y < 24) << "shadow outside the cells at " << x << "," << y;
      ASSERT_EQ(screen->At(x - 1, y - 1), 0) << "shadow without ink above-left at " << x << "," << y;
    }
  }
  EXPECT_GT(shadow, 10);
  // The ink is what plain text paints.
  auto plain = std::make_unique<Screen>();
  // SetUp resets only the fixture's screen, so this second one needs its own Reset.
  plain->Reset();
  plain->FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1, 15);
  plain->OutText(10, 10, text.data(), 0, 0);
  // Only ink or no ink is compared, since the shadow differs from the plain background by design.
  for (int y = 10; y < 24; ++y)
    for (int x = 10; x < 50; ++x) ASSERT_EQ(screen->At(x, y) == 0, plain->At(x, y) == 0);
}

TEST_F(ScreenTest, TextCutAtTheViewportKeepsTheVisibleColumnsInPlace) {
  const auto text = Text("MMMM");
  screen->SetViewport(100, 100, 119, 113);  // 2.5 cells wide
  screen->OutText(0, 0, text.data(), 2, 0);
  // The third M starts at column 116, so its columns 0 to 3 are the last ones inside the viewport.
  for (int row = 0; row < vdi::CellHeight; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(screen->At(116 + column, 100 + row), FontInk('M', row, column) ? 2 : 0);
  EXPECT_EQ(Count(120, 0, ScreenWidth - 1, ScreenHeight - 1, 2), 0);
  // A text of length 0 and a null pointer both paint nothing. Colour 5 is used nowhere else in
  // this test, so one pixel of it would show.
  const std::uint8_t empty[] = {0};
  screen->OutText(0, 0, empty, 5, 0);
  screen->OutText(0, 0, nullptr, 5, 0);
  EXPECT_EQ(Count(0, 0, ScreenWidth - 1, ScreenHeight - 1, 5), 0);
}

TEST_F(ScreenTest, BitmapsPaintOneBitsInColourTwoAndLeaveZeroBits) {
  // 10 x 2 pixels, two bytes a row: row 0 1000000001, row 1 0110000000.
  const std::uint8_t bits[] = {0x80, 0x40, 0x60, 0x00};
  screen->FillBar(0, 0, 50, 50, 7);
  screen->SetViewport(20, 20, 100, 100);
  screen->DrawBitmap(0, 0, 10, 2, 0, 12, bits);
  EXPECT_EQ(screen->At(20, 20), 12);
  EXPECT_EQ(screen->At(29, 20), 12);
  EXPECT_EQ(screen->At(21, 21), 12);
  EXPECT_EQ(screen->At(22, 21), 12);
  EXPECT_EQ(screen->At(21, 20), 7);
  EXPECT_EQ(screen->At(20, 21), 7);
  EXPECT_EQ(Count(0, 0, 60, 60, 12), 4);
  // Clipped on the left: the visible columns keep their bits.
  screen->Reset();
  screen->SetViewport(20, 20, 100, 100);
  // Shifted left by 9, only bitmap column 9 stays visible, at screen column 20. Its bit is set in
  // row 0 and clear in row 1, hence one pixel.
  screen->DrawBitmap(-9, 0, 10, 2, 0, 12, bits);
  EXPECT_EQ(screen->At(20, 20), 12);
  EXPECT_EQ(Count(0, 0, 60, 60, 12), 1);
}

TEST_F(ScreenTest, ScreenBackgroundFillsTheWholeScreen) {
  screen->SetViewport(10, 10, 20, 20);
  screen->SetScreenBackground(3);
  // The viewport is only 11 x 11 here, yet all 640 * 480 pixels must change.
  EXPECT_EQ(Count(0, 0, ScreenWidth - 1, ScreenHeight - 1, 3), ScreenWidth * ScreenHeight);
}

TEST_F(ScreenTest, ViewportQueriesGiveTheCornersAsSet) {
  struct ViewCase {
    std::int16_t x1, y1, x2, y2, maxX, maxY;
  };
  // The maximum is the far corner minus the near one, as in 316 - 1 = 315, held within 16 bits:
  // 32767 + 32768 = 65535 gives 32767, and -65535 gives -32768. Plain wrapping would give -1 and
  // 1.
  const ViewCase cases[] = {
      {0, 0, 639, 479, 639, 479}, {1, 26, 316, 248, 315, 222}, {5, 5, 5, 5, 0, 0},
      {-32768, -32768, 32767, 32767, 32767, 32767}, {32767, 0, -32768, 0, -32768, 0},
  };
  for (const ViewCase& c : cases) {
    screen->SetViewport(c.x1, c.y1, c.x2, c.y2);
    std::int16_t corners[4];
    screen->GetViewport(corners);
    EXPECT_EQ(corners[0], c.x1);
    EXPECT_EQ(corners[3], c.y2);
    EXPECT_EQ(screen->GetViewMaxX(), c.maxX);
    EXPECT_EQ(screen->GetViewMaxY(), c.maxY);
  }
}

// Every operation over every combination of extreme values; run under the
// address sanitizer this finds any access outside the screen or the buffers.
TEST_F(ScreenTest, ExtremeCoordinatesNeverReachOutsideTheScreen) {
  const std::int16_t values[] = {-32768, -1, 0, 639, 32767};
  // In turn: the whole screen, the full 16-bit range, one hanging over the bottom-right corner,
  // one with its corners reversed, and a single point far off the screen.
  const std::int16_t viewports[][4] = {{0, 0, 639, 479},
                                       {-32768, -32768, 32767, 32767},
                                       {600, 400, 700, 500},
                                       {300, 300, 200, 200},
                                       {32767, 32767, 32767, 32767}};
  static const std::vector<std::uint8_t> bits(8 * 64, 0xFF);
  const auto text = Text("Extrem");
  for (const auto& view : viewports) {
    screen->SetViewport(view[0], view[1], view[2], view[3]);
    for (std::int16_t a : values) {
      for (std::int16_t b : values) {
        screen->PutPixel(a, b, 1);
        screen->OutText(a, b, text.data(), 2, 8);
        screen->DrawBitmap(a, b, 64, 64, 0, 3, bits.data());
        for (std::int16_t c : values) {
          for (std::int16_t d : values) {
            screen->FillBar(a, b, c, d, 4);
            screen->InvertBar(a, b, c, d);
            screen->Line(a, b, c, d, 5);
            // The buffer has exactly the size asked for, so a GetImage that writes one byte too
            // many runs past its end.
            std::vector<std::uint8_t> image(screen->ImageSize(a, b, c, d));
            screen->GetImage(a, b, c, d, image.data());
            screen->PutImage(c, d, image.data(), 0);
            if (c > 0 && d > 0) screen->CopyArea(a, b, b, a, c, d);
          }
        }
      }
    }
  }
  // No pixel is compared; reaching this point without a crash or a sanitizer report is the result.
  SUCCEED();
}

}  // namespace
