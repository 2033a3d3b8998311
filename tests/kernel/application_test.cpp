/*
 * Checks how events travel through the client table to the handlers. SetUp registers a menu bar, a
 * main area and a window over it as slots 0, 1 and 2; each handler writes the event it got and its
 * viewport into deliveries, which the tests then read. Slots, focus, grab and viewport are global
 * state, so the order of registration and the focus set at the end of SetUp matter to the tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/application.h"
#include "platform/graphics.h"
#include "tests/support/events.h"
#include "tests/support/recording_driver.h"

namespace {

struct Delivery {
  int Client;
  EventKind Kind;
  std::int16_t X, Y;
  std::int16_t ViewX1, ViewY1;  // the viewport the handler ran in
};
std::vector<Delivery> deliveries;

// The slot number is a template argument, so plain functions with the same body can still tell in
// deliveries which of them ran.
template <int N>
void Handler(Event e) {
  std::int16_t x1, y1, x2, y2;
  GetViewport(x1, y1, x2, y2);
  deliveries.push_back({N, e.Kind, e.X, e.Y, x1, y1});
}

// The table as OpenApplication leaves it, with a window over part of the
// main area: menu bar 0, main 1, window 2.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder.Bind();
    ResetApplicationState();
    deliveries.clear();
    ASSERT_EQ(RegisterClient(Handler<0>, RoleMenu, 0, "MenuMan", 0, 0, 639, 21), 0);
    ASSERT_EQ(RegisterClient(Handler<1>, RoleMain, 0, "ORBANEX", 0, 22, 639, 479), 1);
    SetAppClient(1);
    ASSERT_EQ(RegisterClient(Handler<2>, RoleWindow, 0, "Fenster 1", 100, 100, 199, 199), 2);
    // Point 50,300 lies in the main area and left of the window, so the focus starts at slot 1;
    // its delivery is then dropped.
    Event focusMain = MouseEvent(50, 300);
    DispatchEvent(focusMain);
    deliveries.clear();
  }
  void TearDown() override { Recorder.Unbind(); }
};

TEST_F(DispatchTest, RegisterTakesTheLowestFreeSlotAndRefusesANinth) {
  for (int slot = 3; slot < ClientSlots; ++slot)
    EXPECT_EQ(RegisterClient(Handler<3>, RoleWindow, 0, "w", 0, 0, 1, 1), slot);
  EXPECT_EQ(RegisterClient(Handler<3>, RoleWindow, 0, "full", 5, 5, 6, 6), -1);
  EXPECT_EQ(ClientSlot(7).Name, "w");
  FreeClientSlot(4);
  // Slot 4 is free again and is the one taken, and the 40-character name is cut to 31.
  EXPECT_EQ(RegisterClient(Handler<3>, RoleWindow, 0, std::string(40, 'n'), 0, 0, 1, 1), 4);
  EXPECT_EQ(ClientSlot(4).Name, std::string(31, 'n'));
}

TEST_F(DispatchTest, ClientRectOfAnUnknownIdIsZeroZeroOneOne) {
  std::int16_t x1, y1, x2, y2;
  ClientRect(6, x1, y1, x2, y2);
  EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{0, 0, 1, 1}));
  ClientRect(2, x1, y1, x2, y2);
  EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{100, 100, 199, 199}));
  EXPECT_EQ(ClientHandler(-1), NILProc);
}

TEST_F(DispatchTest, ClientCoordinatesIncludeTheBorders) {
  const struct {
    std::int16_t X, Y;
    EventKind Kind;
    std::int16_t OutX, OutY;
  } cases[] = {
      {100, 100, EvMouse, 0, 0},      {199, 199, EvMouse, 99, 99},      {150, 120, EvMouse, 50, 20},
      {200, 150, EvMouseOutside, 200, 150}, {99, 150, EvMouseOutside, 99, 150},
  };
  // Inside, the rectangle's corner is subtracted: 150,120 becomes 50,20. Outside, the kind changes
  // to EvMouseOutside and the screen coordinates stay.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
    Event e = MouseEvent(c.X, c.Y);
    ToClientCoordinates(2, e);
    EXPECT_EQ(e.Kind, c.Kind);
    EXPECT_EQ(+e.X, c.OutX);
    EXPECT_EQ(+e.Y, c.OutY);
  }
  Event key = KeyEvent('a');
  ToClientCoordinates(2, key);
  EXPECT_EQ(key.Kind, EvKey);
}

TEST_F(DispatchTest, TheLowerSlotWinsAndCoveredClientsAreSkipped) {
  EXPECT_EQ(ClientAtPoint(MouseEvent(150, 150)), 1);  // main (slot 1) lies under the window too
  // Covering takes the main area out of the search by point without freeing its slot, so the
  // window in the higher slot is found and bare places give -1.
  CoverClient(1);
  EXPECT_EQ(ClientAtPoint(MouseEvent(150, 150)), 2);
  EXPECT_EQ(ClientAtPoint(MouseEvent(50, 300)), -1);
  EXPECT_EQ(ClientAtPoint(MouseEvent(639, 21)), 0);
  UncoverClient(1);
  EXPECT_EQ(ClientSlot(1).Role, RoleMain);
  CoverClient(2);
  UncoverClient(2);
  EXPECT_EQ(ClientSlot(2).Role, RoleWindow);
  CoverClient(9);  // ignored
}

TEST_F(DispatchTest, FocusFollowsTheMouseAndKeysGoToIt) {
  CoverClient(1);
  DispatchEvent(MouseEvent(150, 160));
  DispatchEvent(KeyEvent('x'));
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[0].Client, 2);
  EXPECT_EQ(+deliveries[0].X, 50);
  EXPECT_EQ(+deliveries[0].Y, 60);
  EXPECT_EQ(deliveries[0].ViewX1, 100);
  EXPECT_EQ(deliveries[1].Client, 2);
  EXPECT_EQ(deliveries[1].Kind, EvKey);
  EXPECT_EQ(FocusClientId(), 2);
}

TEST_F(DispatchTest, CommandsAlwaysReachTheMainApplication) {
  CoverClient(1);
  DispatchEvent(MouseEvent(150, 160));
  DispatchEvent(CommandEvent(101));
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[1].Client, 1);
  EXPECT_EQ(deliveries[1].Kind, EvCommand);
  EXPECT_EQ(deliveries[1].ViewY1, 22);
}

TEST_F(DispatchTest, AClickBetweenWindowsReachesTheCoveredMainInScreenCoordinates) {
  CoverClient(1);
  DispatchEvent(MouseEvent(150, 160));
  // No uncovered client lies at 300,300, so the press goes to the main area as it came: y stays
  // 300 and is not reduced by 22 to 278.
  DispatchEvent(MouseEvent(300, 300, MbLeftPressed));
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[1].Client, 1);
  EXPECT_EQ(deliveries[1].Kind, EvMouse);
  EXPECT_EQ(+deliveries[1].X, 300);
  EXPECT_EQ(+deliveries[1].Y, 300);
  EXPECT_EQ(FocusClientId(), 1);
}

TEST_F(DispatchTest, AGrabbingClientGetsEverything) {
  // The grab beats the focus and the pointer's place: 150,160 lies below the menu bar's last row
  // 21, so slot 0 gets it as EvMouseOutside. After the release the focus, still slot 1, counts
  // again.
  GrabEvents(0);
  DispatchEvent(MouseEvent(150, 160));
  DispatchEvent(KeyEvent('k'));
  ReleaseEvents();
  DispatchEvent(KeyEvent('k'));
  ASSERT_EQ(deliveries.size(), 3u);
  EXPECT_EQ(deliveries[0].Client, 0);
  EXPECT_EQ(deliveries[0].Kind, EvMouseOutside);
  EXPECT_EQ(+deliveries[0].X, 150);
  EXPECT_EQ(deliveries[1].Client, 0);
  EXPECT_EQ(deliveries[2].Client, 1);
}

TEST_F(DispatchTest, AGoneFocusClientFallsBackToTheMainApplication) {
  CoverClient(1);
  DispatchEvent(MouseEvent(150, 160));
  // The focus number is not cleared with the slot; delivery finds slot 2 empty and turns to the
  // main application.
  FreeClientSlot(2);
  DispatchEvent(KeyEvent('q'));
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[1].Client, 1);
  EXPECT_EQ(FocusClientId(), 2);  // left as it was
}

TEST_F(DispatchTest, SendToClientRestoresTheViewport) {
  DrvSetViewport(5, 6, 7, 8);
  Event e = MouseEvent(120, 130);
  // The event starts as EvMouseOutside to show that the kind is worked out anew from the screen
  // coordinates: 120 - 100 = 20.
  e.Kind = EvMouseOutside;
  SendToClient(e, 2);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].Kind, EvMouse);
  EXPECT_EQ(+deliveries[0].X, 20);
  EXPECT_EQ(deliveries[0].ViewX1, 100);
  std::int16_t x1, y1, x2, y2;
  GetViewport(x1, y1, x2, y2);
  EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{5, 6, 7, 8}));
}

}  // namespace
