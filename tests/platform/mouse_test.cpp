/*
 * Drives the mouse code through a recording driver and checks cursor position, drawing calls and
 * queued events. Report plays the mouse driver: it moves the raw counters and calls MouseCallback,
 * which updates MouseX and MouseY, redraws a visible cursor and queues an event; Drain then
 * empties the queue through GetEvent. Position, hide count, queue and Recorder are shared state,
 * so SetUp rebuilds them before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/bios.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "tests/support/recording_driver.h"

namespace {

// The mouse as OpenGraphics leaves it on a 640 x 480 screen: present,
// hooked, visible, centred.
class MouseTest : public ::testing::Test {
 protected:
  // The driver must be bound and report a mouse before StartMouse runs. Clearing the recorder last
  // drops the calls made by the setup, so a test sees just its own.
  void SetUp() override {
    Recorder.Bind();
    Recorder.Mouse = true;
    ResetEventState();
    ResetMouseState();
    StartMouse();
    ShowCursorFirstTime();
    Recorder.Clear();
  }
  void TearDown() override { Recorder.Unbind(); }

  // The mouse driver reports the buttons and the counters moved by (dx, dy);
  // the host says the same at later polls.
  void Report(int dx, int dy, std::uint16_t buttons) {
    // The counters are 16 bits wide and wrap: one that stands at 0 and moves by -2 holds 65534.
    // The fields are set before the callback so that a later poll finds the same state and reports
    // no second change.
    Recorder.RawX = static_cast<std::uint16_t>(Recorder.RawX + dx);
    Recorder.RawY = static_cast<std::uint16_t>(Recorder.RawY + dy);
    Recorder.Buttons = buttons;
    MouseCallback(buttons, Recorder.RawX, Recorder.RawY);
  }
  // Every waiting event; what a poll on the way brings in counts too.
  std::vector<Event> Drain() {
    std::vector<Event> out;
    // One empty answer is not enough to stop, because the poll made on the way may have queued an
    // event that the next call returns. Two in a row end the loop, and an event starts the count
    // again.
    for (int idle = 0; idle < 2;) {
      Event e{};
      GetEvent(e);
      if (e.Kind == EvNothing) {
        ++idle;
        continue;
      }
      idle = 0;
      out.push_back(e);
    }
    return out;
  }
};

TEST_F(MouseTest, StartsCentredAndVisible) {
  EXPECT_TRUE(MousePresent);
  EXPECT_EQ(MouseX, 320);
  EXPECT_EQ(MouseY, 240);
}

TEST_F(MouseTest, MotionMovesTheCursorAndClampsAtTheRange) {
  Report(5, 0, 0);
  EXPECT_EQ(MouseX, 325);
  EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{"EraseCursor 320 240", "DrawCursor 325 240"}));
  // 325 + 1000 stops at 639 and 240 - 1000 stops at 0, the edges of the 640 x 480 screen.
  Report(1000, -1000, 0);
  EXPECT_EQ(MouseX, 639);
  EXPECT_EQ(MouseY, 0);
  Recorder.Clear();
  Report(3, -2, 0);  // against the corner: no move, no event
  EXPECT_TRUE(Recorder.Calls.empty());
  const auto events = Drain();
  ASSERT_EQ(events.size(), 2u);
  // The unary plus makes a plain integer of the field, so the comparison gets a value instead of a
  // reference to the member.
  EXPECT_EQ(+events[0].Buttons, MbMoved);
  EXPECT_EQ(+events[1].X, 639);
}

TEST_F(MouseTest, ButtonMasks) {
  // A mask holds what changed since the report before, not what is held down. Going from 2 to 6
  // adds only bit 4, the middle button; going from 6 to 0 releases right and middle together.
  const struct {
    int Dx;
    std::uint16_t Buttons;
    std::uint8_t Mask;
  } steps[] = {
      {4, 1, MbMoved | MbLeftPressed},  // a press and a move in one report
      {2, 1, MbMoved},                  // moving with the button held
      {0, 0, MbLeftReleased},
      {0, 2, MbRightPressed},
      {0, 6, MbMiddlePressed},
      {0, 0, MbRightReleased | MbMiddleReleased},
  };
  for (const auto& s : steps) Report(s.Dx, 0, s.Buttons);
  const auto events = Drain();
  ASSERT_EQ(events.size(), std::size(steps));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].Kind, EvMouse);
    EXPECT_EQ(+events[i].Buttons, steps[i].Mask) << "step " << i;
  }
}

TEST_F(MouseTest, APressThatMeetsAFullQueueIsLateNotLost) {
  for (int i = 0; i < 15; ++i) Report(1, 0, 0);
  Report(1, 0, 1);  // queue full: nothing stored, the press stays unreported
  EXPECT_EQ(MouseX, 336);
  // Once there is room, the next report of the driver (at a poll) carries it.
  const auto events = Drain();
  // The 15 stored moves come out first, then the press brought in by a poll. It carries no
  // MbMoved, since the refused report had already moved the cursor to 336.
  ASSERT_EQ(events.size(), 16u);
  EXPECT_EQ(+events[15].Buttons, MbLeftPressed);
  EXPECT_EQ(+events[15].X, 336);
  Report(1, 0, 1);
  const auto later = Drain();
  ASSERT_EQ(later.size(), 1u);
  // The press has been delivered by now, so holding the button adds nothing to the mask.
  EXPECT_EQ(+later[0].Buttons, MbMoved);
}

TEST_F(MouseTest, SuspendedMotionIsAppliedAfterResuming) {
  SuspendMouse();
  Report(7, 3, 0);
  EXPECT_EQ(MouseX, 320);
  EXPECT_TRUE(Drain().empty());
  ResumeMouse();
  // The report itself moves nothing. The cursor follows the distance between the counters and
  // their last applied values, so the 7 and 3 gathered during the suspension are added here.
  Report(0, 0, 0);
  EXPECT_EQ(MouseX, 327);
  EXPECT_EQ(MouseY, 243);
}

TEST_F(MouseTest, HideAndShowNest) {
  HideMouse();
  // The second hide only raises the count, so it takes two shows before the cursor is drawn again.
  HideMouse();
  ShowMouse();
  EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{"EraseCursor 320 240"}));
  Report(10, 0, 0);  // hidden: moves without drawing
  ShowMouse();
  EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{"EraseCursor 320 240", "DrawCursor 330 240"}));
  Recorder.Clear();
  ShowMouse();  // a surplus show does nothing
  EXPECT_TRUE(Recorder.Calls.empty());
  // Had the surplus show been counted, this single hide would not erase the cursor.
  HideMouse();
  EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{"EraseCursor 330 240"}));
}

TEST_F(MouseTest, SetMousePosClampsAndTellsTheHost) {
  // The arguments are left, top, right, bottom. The cursor lands on the top left corner (10, 20);
  // clamping 320, 240 into the range would have given 100, 200.
  SetMouseRange(10, 20, 100, 200);
  EXPECT_EQ(MouseX, 10);
  EXPECT_EQ(MouseY, 20);
  Recorder.Clear();
  SetMousePos(500, -5);
  EXPECT_EQ(MouseX, 100);
  EXPECT_EQ(MouseY, 20);
  // The host is told the clamped position, between erasing at the old place and drawing at the new
  // one.
  EXPECT_EQ(Recorder.Calls,
            (std::vector<std::string>{"EraseCursor 10 20", "MouseWarp 100 20", "DrawCursor 100 20"}));
}

TEST_F(MouseTest, ShapesAndHotSpots) {
  EXPECT_EQ(StandardMouseShape(0), nullptr);
  EXPECT_EQ(StandardMouseShape(4), nullptr);
  EXPECT_EQ(StandardMouseShape(-1), nullptr);
  const struct {
    int Number;
    std::int16_t HotX, HotY;
  } builtIn[] = {{1, 15, 15}, {2, 16, 15}, {3, 0, 0}};
  for (const auto& s : builtIn) {
    SCOPED_TRACE(s.Number);
    const std::uint8_t* shape = StandardMouseShape(s.Number);
    ASSERT_NE(shape, nullptr);
    // The hot spot follows the 256 bytes of masks as two words, low byte first. The driver gets
    // the image's corner, so shape 1 at 320, 240 is drawn at 305, 225.
    EXPECT_EQ(shape[256] | shape[257] << 8, s.HotX);
    EXPECT_EQ(shape[258] | shape[259] << 8, s.HotY);
    Recorder.Clear();
    SetMouseShape(shape);
    EXPECT_EQ(GetMouseShape(), shape);
    EXPECT_EQ(Recorder.Calls.back(), "DrawCursor " + std::to_string(320 - s.HotX) + " " +
                                         std::to_string(240 - s.HotY));
  }
  std::uint8_t odd[MouseShapeBytes] = {};
  // Only the low five bits count: 40 - 32 = 8, so the drawing starts at 320 - 8 = 312.
  odd[256] = 40;
  odd[258] = 15;
  SetMouseShape(odd);
  EXPECT_EQ(Recorder.Calls.back(), "DrawCursor 312 225");  // hot spot (8, 15)
  SetMouseShape(nullptr);
  EXPECT_EQ(Recorder.Calls.back(), "DrawCursor 320 240");
}

TEST_F(MouseTest, CrosshairCentreInvertsAndArrowTipIsBlack) {
  // A shape holds two masks of 32 rows, four bytes a row, the second starting at 32 * 4 = 128. Bit
  // 31 of a row is its leftmost column. The pair acts as screen AND first, XOR second, which
  // yields the four effects named below.
  const auto pixel = [](const std::uint8_t* shape, int col, int row) {
    const auto mask = [&](int base) {
      std::uint32_t value = 0;
      std::memcpy(&value, shape + base + row * 4, 4);
      return (value >> (31 - col)) & 1;
    };
    return std::pair<int, int>(mask(0), mask(128));
  };
  EXPECT_EQ(pixel(StandardMouseShape(1), 15, 15), (std::pair<int, int>(1, 1)));  // inverts
  EXPECT_EQ(pixel(StandardMouseShape(1), 15, 3), (std::pair<int, int>(0, 1)));   // white centre line
  EXPECT_EQ(pixel(StandardMouseShape(1), 14, 3), (std::pair<int, int>(0, 0)));   // black edge
  EXPECT_EQ(pixel(StandardMouseShape(1), 3, 3), (std::pair<int, int>(1, 0)));    // transparent
  EXPECT_EQ(pixel(StandardMouseShape(3), 0, 0), (std::pair<int, int>(0, 0)));
  EXPECT_EQ(pixel(StandardMouseShape(3), 1, 5), (std::pair<int, int>(0, 1)));
}

TEST_F(MouseTest, PollingTurnsHostMotionIntoEvents) {
  // Changing the recorder's fields without calling MouseCallback leaves the motion for PollHost to
  // discover.
  Recorder.RawX = 30;
  Recorder.RawY = 65526;  // -10
  Recorder.Buttons = 1;
  PollHost();
  const auto events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(+events[0].Buttons, MbMoved | MbLeftPressed);
  EXPECT_EQ(+events[0].X, 350);
  EXPECT_EQ(+events[0].Y, 230);
}

TEST_F(MouseTest, StopMouseLeavesItHiddenAndUnhooked) {
  StopMouse();
  // Stopping takes the cursor away with a CursorStop call of its own instead of EraseCursor.
  EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{"CursorStop 320 240"}));
  EXPECT_FALSE(MouseDriverHooked());
  Recorder.Clear();
  ShowMouse();  // hide count 1 again: a show draws
  EXPECT_EQ(Recorder.Calls.size(), 1u);
}

}  // namespace
