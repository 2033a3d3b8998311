#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dialogs/dialog.h"
#include "platform/draw.h"
#include "platform/heap.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

std::vector<int> Corners() {
  std::int16_t c[4];
  Driver.Screen.GetViewport(c);
  return {c[0], c[1], c[2], c[3]};
}

TEST_F(DialogTest, PanelsAreSavedInStripesAndPutBackExactly) {
  // Desktop-relative rectangles; rows of 320 bytes (640 pixels) give 204
  // rows to a stripe.
  const struct {
    const char* Name;
    std::int16_t X1, Y1, X2, Y2;
    std::vector<int> StripeTops;  // desktop y of each stripe, last saved last
  } cases[] = {
      {"small", 10, 10, 100, 50, {10}},
      {"whole desktop", 0, 0, 639, 456, {0, 204, 408}},
      {"last stripe of three rows", 0, 20, 639, 430, {20, 224, 428}},
      {"one row", 5, 5, 5, 5, {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PaintPattern();
    Driver.Screen.SetViewport(100, 100, 200, 200);
    const auto before = Snapshot();
    OpenPanel(c.X1, c.Y1, c.X2, c.Y2);
    ASSERT_EQ(PanelLevel(), 1 + c.StripeTops.size());
    for (std::size_t i = 0; i < c.StripeTops.size(); ++i) {
      const PanelEntry entry = PanelStackEntry(static_cast<int>(i + 1));
      EXPECT_EQ(entry.Chunk, i);
      EXPECT_EQ(entry.Y, c.StripeTops[i]);
      EXPECT_EQ(entry.X, c.X1);
      EXPECT_EQ((std::vector<int>{entry.Viewport.X1, entry.Viewport.Y1, entry.Viewport.X2, entry.Viewport.Y2}),
                (std::vector<int>{100, 100, 200, 200}));
    }
    EXPECT_EQ(Corners(), (std::vector<int>{c.X1 + 1, c.Y1 + 24, c.X2 - 1, c.Y2 + 22})) << "the interior";
    EXPECT_EQ(Driver.Screen.At(c.X1, c.Y1 + 23), RoleColour(RoleDlgFrame2)) << "the frame";
    ClosePanel();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Corners(), (std::vector<int>{100, 100, 200, 200}));
    EXPECT_EQ(MemAvail(), arenaAtStart);
  }
}

// A panel of more than 64 KB whose last stripe has four rows: 300 pixels
// (150 bytes) wide, 437 rows, stripes of 433 and 4 rows. The rows are
// reckoned with a 4-byte image header; the driver's is larger. A guard block
// lies right behind a hole of exactly the size the reckoning gives the last
// stripe, so a stripe that writes beyond that size would be seen there.
TEST_F(DialogTest, TheLastShortStripeOfALargePanelStaysInsideItsBlock) {
  const std::int16_t x1 = 10, y1 = 10, x2 = 309, y2 = 446;
  SelectDesktop();
  ASSERT_GT(ImageSize(x1, y1, x2, y2), 65536);
  constexpr std::size_t reckonedLastStripe = 4 * 151 + 4;  // rows x bytes per row + header
  void* hole = HeapAlloc(reckonedLastStripe);
  auto* guard = static_cast<std::uint8_t*>(HeapAlloc(64));
  ASSERT_EQ(guard, static_cast<std::uint8_t*>(hole) + 608);
  std::memset(guard, 0xA5, 64);
  HeapFree(hole, reckonedLastStripe);
  PaintPattern();
  const auto before = Snapshot();
  OpenPanel(x1, y1, x2, y2);
  ASSERT_EQ(PanelLevel(), 3);
  EXPECT_EQ(PanelStackEntry(2).Y, 443);
  bool intact = true;
  for (int i = 0; i < 64; ++i) intact = intact && guard[i] == 0xA5;
  EXPECT_TRUE(intact) << "the last stripe wrote past its block";
  ClosePanel();
  EXPECT_EQ(Snapshot(), before);
  HeapFree(guard, 64);
  EXPECT_EQ(MemAvail(), arenaAtStart);
}

TEST_F(DialogTest, PanelsWithoutSavingAndClosingWithNothingSaved) {
  PaintPattern();
  const auto before = Snapshot();
  ClosePanel();
  EXPECT_EQ(Snapshot(), before) << "nothing saved, nothing changes";
  OpenPanelEx(20, 20, 60, 40, 0, 5);
  EXPECT_EQ(PanelLevel(), 1);
  EXPECT_EQ(Driver.Screen.At(30, 30 + 23), 5) << "filled with the colour given";
  OpenPanelEx(100, 20, 160, 40, PanelFillDialogColour, 5);
  EXPECT_EQ(Driver.Screen.At(130, 30 + 23), RoleColour(RoleDlgBkGnd));
  EXPECT_EQ(PanelLevel(), 1);
}

TEST_F(DialogTest, TextAtCellAndClearViewWorkInTheCurrentViewport) {
  SetViewport(100, 50, 299, 149);
  Driver.Calls.clear();
  TextAtCell("Hallo", 2, 3, 9);
  ClearView();
  EXPECT_EQ(Driver.Calls, (std::vector<std::string>{"OutText 24 44 \"Hallo\"", "FillBar 100 50 299 149 0"}));
  EXPECT_EQ(Corners(), (std::vector<int>{100, 50, 299, 149}));
  SelectDesktop();
  EXPECT_EQ(Corners(), (std::vector<int>{0, 23, 639, 479}));
}

}  // namespace
}  // namespace dialog_test
