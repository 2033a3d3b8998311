#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/item.h"
#include "kernel/application.h"
#include "platform/graphics.h"
#include "tests/dialogs/scroll_list_session.h"

namespace scroll_list_test {
namespace {

struct Received {
  int Id, Code;
  bool operator==(const Received&) const = default;
};
std::vector<Received> notices;
bool quit = false;

// The application's handler: records the scroll bars' notices, ends on Esc.
void AppHandler(Event e) {
  if (e.Kind == EvItem) notices.push_back({+e.Id, +e.Notice});
  if (e.Kind == EvKey && e.Code == 27) quit = true;
}

void MainLoop() {
  quit = false;
  while (!quit) {
    Event e{};
    GetEvent(e);
    DispatchEvent(e);
  }
}

class MainScrollBarsTest : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    notices.clear();
  }
};

std::vector<int> Rect(std::int16_t id) {
  std::int16_t x1, y1, x2, y2;
  ClientRect(id, x1, y1, x2, y2);
  return {x1, y1, x2, y2};
}

// On 640 x 480 with cells of 8 x 14: the main area ends 19 pixels before the
// right and bottom edges; the vertical bar lies at screen (622, 24)-(638,
// 461), track 437, thumb 93 pixels; the horizontal one at (1, 463)-(620,
// 479), track 619, thumb 187 pixels.
TEST_F(MainScrollBarsTest, TheMainAreaHasTwoBarsWhoseNoticesReachTheApplication) {
  ASSERT_EQ(Open(AppHandler, AfScrollBars,
                 "move 300 200\n"
                 "shot @DIR@/start.png\n"
                 // The vertical thumb, grabbed 15 pixels into it and pulled 100 down.
                 "move 630 40\n"
                 "press left\n"
                 "move 630 140\n"
                 "shot @DIR@/dragging.png\n"
                 "release left\n"
                 // The horizontal thumb, grabbed 48 pixels into it and pulled 300 right.
                 "move 50 471\n"
                 "press left\n"
                 "move 350 471\n"
                 "release left\n"
                 "move 300 200\n"
                 "shot @DIR@/dropped.png\n"
                 "key Esc\n"),
            0);
  EXPECT_EQ(Rect(MainClientId()), (std::vector<int>{0, 22, 620, 460}));
  EXPECT_EQ(ClientSlot(2).Name, "VScrollBar");
  EXPECT_EQ(ClientSlot(3).Name, "HScrollBar");
  EXPECT_EQ(Rect(2), (std::vector<int>{622, 24, 638, 463}));
  EXPECT_EQ(Rect(3), (std::vector<int>{1, 463, 621, 479}));
  MainLoop();

  // Every pointer event over a bar sends 16; each drop sends 15 once.
  std::vector<Received> drops;
  int vertical = 0, horizontal = 0;
  for (const Received& n : notices) {
    if (n.Code == NtScrollSet) drops.push_back(n);
    if (n.Code == NtScrollTrack) (n.Id == 30013 ? vertical : horizontal)++;
  }
  EXPECT_EQ(drops, (std::vector<Received>{{30013, NtScrollSet}, {30014, NtScrollSet}}));
  EXPECT_GE(vertical, 3);
  EXPECT_GE(horizontal, 3);
  for (const Received& n : notices) EXPECT_TRUE(n.Id == 30013 || n.Id == 30014) << n.Id << " " << n.Code;

  const std::uint32_t face = VgaColour(RoleColour(RoleDlgButtonArea));
  const Picture start = Shot("start.png");
  EXPECT_EQ(start.At(630, 60), VgaColour(7)) << "the vertical thumb at the top";
  EXPECT_EQ(start.At(100, 470), VgaColour(7)) << "the horizontal thumb at the left";
  EXPECT_EQ(start.At(630, 300), face);
  EXPECT_EQ(start.At(400, 470), face);
  const Picture dragging = Shot("dragging.png");
  EXPECT_EQ(dragging.At(624, 125), VgaColour(RoleColour(RoleDlgButtonArea) ^ 15)) << "the outline";
  EXPECT_EQ(dragging.At(630, 60), VgaColour(7)) << "the thumb waits for the drop";
  // Dropped at 100 x 2048 div 435 = 470: thumb offset 100, pixels 125..217;
  // at 300 x 2048 div 617 = 995: offset 300, pixels 302..488.
  const Picture dropped = Shot("dropped.png");
  EXPECT_EQ(dropped.At(630, 170), VgaColour(7));
  EXPECT_EQ(dropped.At(630, 60), face);
  EXPECT_EQ(dropped.At(624, 125), VgaColour(15)) << "the thumb's light edge, no outline";
  EXPECT_EQ(dropped.At(400, 470), VgaColour(7));
  EXPECT_EQ(dropped.At(100, 470), face);
}

}  // namespace
}  // namespace scroll_list_test
