/*
 * Checks how a cursor shape is laid over the screen when a frame is composed. Shape packs a few
 * listed pixels into the byte layout that SetShape takes, the cursor is placed with Draw, and
 * ComposeFrame returns one colour number per pixel, row by row. The tests then read single pixels
 * of that frame or count colours in it. The screen's own pixels stay as they were, so they can
 * serve as the reference.
 */
#include "drivers/core/cursor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "drivers/core/frame.h"
#include "drivers/core/screen.h"

namespace {

using vdi::ScreenHeight;
using vdi::ScreenWidth;

// A 260-byte shape with one AND/XOR pair set per listed pixel; every other
// pixel leaves the screen (AND 1, XOR 0).
struct ShapePixel {
  // Both must lie in 0 to 31: the column is a shift count for a 32-bit word and the row indexes
  // 32-entry arrays.
  int column, row;
  bool andBit, xorBit;
};

// Starts from masks that change nothing and then sets or clears one bit in each mask per listed
// pixel. A pixel listed twice takes its last entry.
std::array<std::uint8_t, vdi::CursorShapeBytes> Shape(std::initializer_list<ShapePixel> pixels) {
  std::array<std::uint32_t, 32> andMask, xorMask;
  andMask.fill(0xFFFFFFFFu);
  xorMask.fill(0);
  for (const ShapePixel& p : pixels) {
    // Column 0 is the highest bit of the row's word, so column 30 gives 0x00000002.
    const std::uint32_t bit = 0x80000000u >> p.column;
    andMask[p.row] = p.andBit ? andMask[p.row] | bit : andMask[p.row] & ~bit;
    xorMask[p.row] = p.xorBit ? xorMask[p.row] | bit : xorMask[p.row] & ~bit;
  }
  std::array<std::uint8_t, vdi::CursorShapeBytes> shape{};
  for (int row = 0; row < 32; ++row) {
    for (int byte = 0; byte < 4; ++byte) {
      // Words are stored low byte first: column 0 ends up as 0x80 in the row's fourth byte, column
      // 31 as 0x01 in its first. The XOR mask follows the 128 bytes of the AND mask.
      shape[4 * row + byte] = static_cast<std::uint8_t>(andMask[row] >> (8 * byte));
      shape[128 + 4 * row + byte] = static_cast<std::uint8_t>(xorMask[row] >> (8 * byte));
    }
  }
  return shape;
}

class CursorTest : public testing::Test {
 protected:
  void SetUp() override {
    screen->Reset();
    // With background 5 the four mask combinations give four different colours: 5, 0, 15 and 5 ^
    // 15 = 10.
    screen->SetScreenBackground(5);
    cursor.Reset();
  }
  std::unique_ptr<vdi::Screen> screen = std::make_unique<vdi::Screen>();
  vdi::Cursor cursor;
};

TEST_F(CursorTest, MasksCombineWithTheScreenPixelByPixel) {
  const auto shape = Shape({{0, 0, true, false},
                            {1, 0, false, false},
                            {30, 0, false, true},
                            {31, 0, true, true},
                            {0, 31, false, true},
                            {31, 31, false, false}});
  cursor.SetShape(shape.data());
  cursor.Draw(100, 200);
  const std::vector<std::uint8_t> frame = vdi::ComposeFrame(*screen, cursor);
  const auto at = [&](int x, int y) { return frame[y * ScreenWidth + x]; };
  EXPECT_EQ(at(100, 200), 5) << "AND 1 / XOR 0 keeps the screen";
  EXPECT_EQ(at(101, 200), 0) << "AND 0 / XOR 0 paints colour 0";
  EXPECT_EQ(at(130, 200), 15) << "AND 0 / XOR 1 paints the highest colour";
  EXPECT_EQ(at(131, 200), 5 ^ 15) << "AND 1 / XOR 1 inverts";
  EXPECT_EQ(at(100, 231), 15);
  EXPECT_EQ(at(131, 231), 0);
  EXPECT_EQ(at(132, 200), 5) << "the shape is 32 pixels wide";
  EXPECT_EQ(at(100, 232), 5) << "the shape is 32 rows high";
  EXPECT_EQ(screen->At(101, 200), 5) << "the screen itself never holds the cursor";
}

TEST_F(CursorTest, HiddenCursorIsNotShown) {
  cursor.Draw(10, 10);
  cursor.Erase();
  const std::vector<std::uint8_t> frame = vdi::ComposeFrame(*screen, cursor);
  // Comparing the whole frame also catches cursor remains away from the place where it was drawn.
  EXPECT_EQ(std::vector<std::uint8_t>(screen->Pixels(), screen->Pixels() + ScreenWidth * ScreenHeight), frame);
}

TEST_F(CursorTest, DefaultArrowHasItsTipAtTheTopLeft) {
  const auto custom = Shape({{5, 5, false, false}});
  cursor.SetShape(custom.data());
  cursor.SetShape(nullptr);  // back to the driver's own arrow
  cursor.Draw(300, 200);
  const std::vector<std::uint8_t> frame = vdi::ComposeFrame(*screen, cursor);
  const auto at = [&](int x, int y) { return frame[y * ScreenWidth + x]; };
  // The custom shape leaves its column 0, row 0 transparent, so colour 0 here can come only from
  // the arrow.
  EXPECT_EQ(at(300, 200), 0) << "black outline at the tip";
  EXPECT_EQ(at(302, 205), 15) << "white inside";
  EXPECT_EQ(at(310, 201), 5) << "clear right of the tip";
  EXPECT_EQ(at(305, 205), 0) << "the custom shape is gone";
  EXPECT_EQ(at(299, 200), 5);
}

TEST_F(CursorTest, CursorAtTheScreenEdgesIsCut) {
  const auto shape = Shape({{0, 0, false, true}, {31, 31, false, true}});
  cursor.SetShape(shape.data());
  // The shape has ink only in two opposite corners. At -31, -31 just the lower right one is
  // visible, at pixel 0, 0; at 620, 470 just the upper left one, since 620 + 31 is past the edge.
  // The extreme values try the ends of the 16-bit range.
  const std::int16_t places[][2] = {{-31, -31}, {ScreenWidth - 1, ScreenHeight - 1}, {-32768, 32767},
                                    {32767, -32768}, {-40, 100}, {620, 470}};
  for (const auto& place : places) {
    SCOPED_TRACE(testing::Message() << "at " << place[0] << ", " << place[1]);
    cursor.Draw(place[0], place[1]);
    const std::vector<std::uint8_t> frame = vdi::ComposeFrame(*screen, cursor);
    int white = 0;
    // The background is 5, so each pixel of colour 15 belongs to the cursor, including one left
    // over from an earlier place.
    for (std::uint8_t pixel : frame) white += pixel == 15;
    const auto onScreen = [](int x, int y) { return x >= 0 && y >= 0 && x < ScreenWidth && y < ScreenHeight; };
    EXPECT_EQ(white, onScreen(place[0], place[1]) + onScreen(place[0] + 31, place[1] + 31));
  }
}

}  // namespace
