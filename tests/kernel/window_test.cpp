/*
 * Checks how windows are opened, recoloured and closed, by comparing the drawing calls caught by a
 * recording driver and the entries of the client table. SetUp registers a menu bar and a main area
 * in slots 0 and 1, so the first window gets slot 2. The handlers note their number in a shared
 * list, which shows who received a mouse event. TearDown checks after each test that the caller's
 * viewport and write mode are back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/application.h"
#include "kernel/window.h"
#include "platform/config.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "tests/support/events.h"
#include "tests/support/recording_driver.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<int> hits;

// Each N gives a distinct plain function, so a test can tell clients apart by the number found in
// hits.
template <int N>
void Handler(Event) {
  hits.push_back(N);
}

// Menu bar 0 and main area 1 as OpenApplication registers them; the caller's
// viewport and write mode are deliberately not the defaults.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder.Bind();
    ResetApplicationState();
    ResetMouseState();
    UseConfiguration(dir, "");
    LoadColourTable();
    hits.clear();
    ASSERT_EQ(RegisterClient(Handler<0>, RoleMenu, 0, "MenuMan", 0, 0, 639, 21), 0);
    ASSERT_EQ(RegisterClient(Handler<1>, RoleMain, 0, "ORBANEX", 0, 22, 639, 479), 1);
    SetAppClient(1);
    SetViewport(0, 22, 639, 479);
    SetWriteMode(1);
    // Drops the calls made during the setup, so a test sees only its own drawing.
    Recorder.Clear();
  }
  void TearDown() override {
    // Every operation leaves the viewport and write mode as it found them.
    std::int16_t x1, y1, x2, y2;
    GetViewport(x1, y1, x2, y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{0, 22, 639, 479}));
    EXPECT_EQ(GetWriteMode(), 1);
    Recorder.Unbind();
  }
  TempDir dir;
};

std::vector<int> Rect(std::int16_t id) {
  std::int16_t x1, y1, x2, y2;
  ClientRect(id, x1, y1, x2, y2);
  return {x1, y1, x2, y2};
}

TEST_F(WindowTest, AFramedWindowRegistersTheInsideOfItsFrame) {
  EXPECT_EQ(OpenWindow(Handler<2>, 0, "Fenster 1", 0, 25, 317, 249), 2);
  // The frame takes one pixel on each side: 0, 25, 317, 249 leaves 1, 26, 316, 248 for the client.
  EXPECT_EQ(Rect(2), (std::vector<int>{1, 26, 316, 248}));
  EXPECT_EQ(ClientSlot(2).Role, RoleWindow);
  // The frame is drawn in full-screen coordinates with write mode 0, and the caller's mode comes
  // back before the inside is cleared. FillBar is relative to the new viewport, hence 316 - 1 =
  // 315 and 248 - 26 = 222.
  EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{
                                "SetViewport 0 0 639 479", "SetWriteMode 0", "Line 0 25 317 25 7", "Line 0 25 0 249 7",
                                "Line 317 25 317 249 7", "Line 0 249 317 249 7", "SetWriteMode 1",
                                "SetViewport 1 26 316 248", "FillBar 0 0 315 222 0", "SetViewport 0 22 639 479"}));
  Recorder.Clear();
  SetFrameColour(2, 0x10F);  // the low 8 bits
  EXPECT_EQ(Recorder.Only("Line"), (std::vector<std::string>{"Line 0 25 317 25 15", "Line 0 25 0 249 15",
                                                             "Line 317 25 317 249 15", "Line 0 249 317 249 15"}));
}

TEST_F(WindowTest, AFramelessWindowRegistersItsRectangleAndDrawsOnlyTheClearedArea) {
  EXPECT_EQ(OpenWindow(Handler<2>, WfNoFrame | 0x100, "VScrollBar", 620, 22, 639, 400), 2);
  EXPECT_EQ(Rect(2), (std::vector<int>{620, 22, 639, 400}));
  EXPECT_EQ(ClientSlot(2).Flags, WfNoFrame | 0x100) << "other bits are kept";
  EXPECT_TRUE(Recorder.Only("Line").empty());
  EXPECT_EQ(Recorder.Only("FillBar"), (std::vector<std::string>{"FillBar 0 0 19 378 0"}));
  Recorder.Clear();
  // With no frame to recolour, the call draws nothing.
  SetFrameColour(2, 15);
  EXPECT_TRUE(Recorder.Only("Line").empty());
}

TEST_F(WindowTest, ClosingClearsFreesAndHandsTheAreaToOthers) {
  ASSERT_EQ(OpenWindow(Handler<2>, 0, "Fenster 1", 100, 100, 200, 200), 2);
  ASSERT_EQ(OpenWindow(Handler<3>, 0, "Fenster 2", 150, 150, 300, 300), 3);
  CoverClient(1);
  Recorder.Clear();
  CloseWindow(2);
  // The inside runs from 101 to 199, so the cleared area ends at 98 in both directions.
  EXPECT_EQ(Recorder.Only("FillBar"), (std::vector<std::string>{"FillBar 0 0 98 98 0"}));
  EXPECT_TRUE(Recorder.Only("Line").empty()) << "the frame stays";
  EXPECT_EQ(ClientSlot(2).Role, RoleFree);
  EXPECT_EQ(ClientSlot(2).Name, "");
  EXPECT_EQ(ClientHandler(2), NILProc);
  // A free slot holds this small rectangle, not an empty one.
  EXPECT_EQ(Rect(2), (std::vector<int>{0, 0, 1, 1}));
  Recorder.Clear();
  // Closing or recolouring a slot that is already free, was not opened or is negative does
  // nothing.
  CloseWindow(2);
  SetFrameColour(2, 15);
  CloseWindow(8);
  SetFrameColour(-1, 15);
  EXPECT_TRUE(Recorder.Only("FillBar").empty());
  EXPECT_TRUE(Recorder.Only("Line").empty());

  // Window 2 also held both points before it closed, so its number would show up in hits if its
  // slot still took events.
  DispatchEvent(MouseEvent(160, 160, MbLeftPressed));  // window 3 lies there too
  DispatchEvent(MouseEvent(110, 110, MbLeftPressed));  // only the covered main area
  EXPECT_EQ(hits, (std::vector<int>{3, 1}));
  EXPECT_EQ(OpenWindow(Handler<4>, 0, "Fenster 3", 0, 25, 50, 50), 2) << "the slot is reused";
}

TEST_F(WindowTest, AFullTableRefusesTheWindowAfterDrawingItsFrame) {
  // Slots 0 and 1 are taken, so this fills the rest. Windows may share the same rectangle.
  for (int slot = 2; slot < ClientSlots; ++slot)
    ASSERT_EQ(OpenWindow(Handler<2>, 0, "w", 10, 30, 20, 40), slot);
  Recorder.Clear();
  // The slot is requested only after the frame is drawn: four lines appear, but nothing is
  // cleared.
  EXPECT_EQ(OpenWindow(Handler<2>, 0, "full", 30, 30, 60, 60), -1);
  EXPECT_EQ(Recorder.Only("Line").size(), 4u);
  EXPECT_TRUE(Recorder.Only("FillBar").empty());
}

}  // namespace
