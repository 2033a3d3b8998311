/*
 * Checks how GetEvent merges posted events, mouse entries, timers and keys into one stream. The
 * fixture binds the recording driver, clears the event and mouse state and hooks the timer; a test
 * then feeds the sources, moves the clock with Tick and takes events out with Next. Time stands
 * still unless Recorder.Ticks is raised and PollHost runs, so the firing of timers is fully under
 * the test's control.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/bios.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "tests/support/events.h"
#include "tests/support/recording_driver.h"

namespace {

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder.Bind();
    ResetEventState();
    ResetMouseState();
    InstallTimerHook();
  }
  void TearDown() override {
    // The hook goes while the recording driver is still bound, the reverse of the order in SetUp.
    RemoveTimerHook();
    Recorder.Unbind();
  }
  // One timer tick of the host clock, caught up at the next poll.
  void Tick(int count = 1) {
    Recorder.Ticks += count;
    PollHost();
  }
  Event Next() {
    Event e;
    // Fills the record with a pattern, so a field that GetEvent leaves alone does not pass for a
    // zero it has written.
    std::memset(&e, 0xAA, sizeof e);
    GetEvent(e);
    return e;
  }
};

// When there is nothing to report, only the kind and the time are written. They lie in the first
// three bytes, and bytes 3 to 10 must keep what the caller had there. The time counts down from 0,
// so three ticks give -3, which is 65533 as an unsigned word.
TEST_F(EventsTest, NothingKeepsTheCallersBytes) {
  Tick(3);
  Event e;
  std::memset(&e, 0x5C, sizeof e);
  GetEvent(e);
  EXPECT_EQ(e.Kind, EvNothing);
  EXPECT_EQ(e.Time, static_cast<std::uint16_t>(-3));
  for (int i = 3; i < 11; ++i) EXPECT_EQ(reinterpret_cast<std::uint8_t*>(&e)[i], 0x5C) << "byte " << i;
}

TEST_F(EventsTest, PostedQueueHoldsFifteen) {
  // Sixteen go in, one more than fit. The last, number 15, is dropped without a sign, and the
  // fifteen older ones come out in the order they were posted.
  for (std::int16_t i = 0; i < 16; ++i) PutEvent(CommandEvent(i));
  for (std::int16_t i = 0; i < 15; ++i) {
    const Event e = Next();
    ASSERT_EQ(e.Kind, EvCommand);
    // The unary plus makes a promoted copy, so EXPECT_EQ compares a value and does not bind a
    // reference to the field itself.
    EXPECT_EQ(+e.Id, i);
  }
  EXPECT_EQ(Next().Kind, EvNothing);
}

TEST_F(EventsTest, PostedEventKeepsItsPayloadButGetsTheTime) {
  Tick(2);
  Event posted;
  std::memset(&posted, 0x11, sizeof posted);
  posted.Kind = EvItem;
  posted.Id = 7;
  posted.Notice = 998;
  posted.DialogRef = 0xDEADBEEF;
  // This value must not come through: the event is delivered with the clock's time, 65534 after
  // two ticks.
  posted.Time = 1234;
  PutEvent(posted);
  const Event e = Next();
  EXPECT_EQ(e.Kind, EvItem);
  EXPECT_EQ(+e.Id, 7);
  EXPECT_EQ(+e.Notice, 998);
  EXPECT_EQ(+e.DialogRef, 0xDEADBEEFu);
  EXPECT_EQ(e.Time, static_cast<std::uint16_t>(-2));
}

TEST_F(EventsTest, SourcesComeInTheirOrder) {
  // The sources are filled in an order other than the one they are read in: posted events come
  // first, then the mouse, then timers, and keys last.
  ASSERT_EQ(StartTimer(5, TimerOneShot, 0), 0);
  Tick();
  BiosPutKey('x', 0x2D);
  ASSERT_TRUE(PutMouseEntry(MbMoved | MbLeftPressed, 10, 20));
  PutEvent(CommandEvent(101));
  EXPECT_EQ(Next().Kind, EvCommand);
  const Event mouse = Next();
  EXPECT_EQ(mouse.Kind, EvMouse);
  EXPECT_EQ(+mouse.Buttons, 3);
  EXPECT_EQ(+mouse.X, 10);
  EXPECT_EQ(+mouse.Y, 20);
  const Event timer = Next();
  EXPECT_EQ(timer.Kind, EvTimer);
  EXPECT_EQ(+timer.Id, 5);
  EXPECT_EQ(+timer.Timer, 0);
  const Event key = Next();
  EXPECT_EQ(key.Kind, EvKey);
  EXPECT_EQ(+key.Code, 'x');
  EXPECT_EQ(Next().Kind, EvNothing);
}

// 50 ms round to one tick, so both timers fall due in the same tick and only the handle decides
// which is reported first.
TEST_F(EventsTest, TimersFiringTogetherComeLowestHandleFirst) {
  const std::int16_t a = StartTimer(1, TimerPeriodic, 50);
  const std::int16_t b = StartTimer(2, TimerPeriodic, 50);
  ASSERT_EQ(a, 0);
  ASSERT_EQ(b, 1);
  Tick();
  Event e = Next();
  EXPECT_EQ(e.Kind, EvTimer);
  EXPECT_EQ(+e.Timer, a);
  e = Next();
  EXPECT_EQ(e.Kind, EvTimer);
  EXPECT_EQ(+e.Timer, b);
  EXPECT_EQ(Next().Kind, EvNothing);
}

// An unknown mode is refused with -1 and takes no slot, since the first valid start still gets
// handle 0. With every slot in use the answer is -1 as well.
TEST_F(EventsTest, TimerSlotsAndModes) {
  EXPECT_EQ(StartTimer(1, 3, 100), -1);
  EXPECT_EQ(StartTimer(1, 0, 100), -1);
  for (int i = 0; i < TimerSlots; ++i) EXPECT_EQ(StartTimer(1, TimerPeriodic, 1000), i);
  EXPECT_EQ(StartTimer(1, TimerPeriodic, 1000), -1);
  StopTimer(1, 4);
  EXPECT_EQ(StartTimer(9, TimerOneShot, 1000), 4);  // the lowest free slot again
}

// The clock runs at about 18.2 ticks a second, or 54.9 ms a tick. 400 ms are 7.28 ticks and become
// 7, 27 ms are 0.49 and become 0, and 28 ms are 0.51 and become 1.
TEST_F(EventsTest, MillisecondsBecomeRoundedTicks) {
  const struct {
    std::uint16_t Ms;
    int Ticks;  // ticks until it fires (0 fires at the next tick)
  } cases[] = {{400, 7}, {50, 1}, {27, 0}, {28, 1}, {1000, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ms);
    // Each row starts with empty slots, so StartTimer has to return handle 0; the hook is
    // installed again after the reset.
    ResetEventState();
    InstallTimerHook();
    ASSERT_EQ(StartTimer(3, TimerOneShot, c.Ms), 0);
    // A delay rounded down to 0 does not fire at once but at the next tick, just like a delay of
    // 1.
    const int firesAt = c.Ticks == 0 ? 1 : c.Ticks;
    for (int t = 1; t < firesAt; ++t) {
      Tick();
      EXPECT_EQ(Next().Kind, EvNothing) << "tick " << t;
    }
    Tick();
    EXPECT_EQ(Next().Kind, EvTimer);
    EXPECT_EQ(StartTimer(3, TimerOneShot, c.Ms), 0) << "the one-shot slot is free again";
  }
}

TEST_F(EventsTest, PeriodicZeroFiresEveryTickAndFiredIsAFlag) {
  ASSERT_EQ(StartTimer(1, TimerPeriodic, 0), 0);
  for (int i = 0; i < 3; ++i) {
    Tick();
    EXPECT_EQ(Next().Kind, EvTimer);
    EXPECT_EQ(Next().Kind, EvNothing);
  }
  Tick(5);  // five firings before anyone asks: one event
  EXPECT_EQ(Next().Kind, EvTimer);
  EXPECT_EQ(Next().Kind, EvNothing);
}

TEST_F(EventsTest, StopTimerNeedsTheOwner) {
  ASSERT_EQ(StartTimer(1, TimerPeriodic, 0), 0);
  // These three calls must change nothing: the first names the wrong owner, the others name
  // handles that were not started here. The timer still fires at the next tick.
  StopTimer(2, 0);
  StopTimer(1, 17);
  StopTimer(1, -1);
  Tick();
  EXPECT_EQ(Next().Kind, EvTimer);
  Tick();
  StopTimer(1, 0);  // a pending firing goes with the timer
  EXPECT_EQ(Next().Kind, EvNothing);
}

TEST_F(EventsTest, FlushEventsLeavesTimers) {
  ASSERT_EQ(StartTimer(1, TimerOneShot, 0), 0);
  Tick();
  BiosPutKey('a', 0x1E);
  PutMouseEntry(MbMoved, 1, 1);
  PutEvent(CommandEvent(1));
  // Drops the posted event, the mouse entry and the key, but the timer that has already fired is
  // still reported.
  FlushEvents();
  EXPECT_EQ(Next().Kind, EvTimer);
  EXPECT_EQ(Next().Kind, EvNothing);
}

TEST_F(EventsTest, KeysTranslate) {
  // Control characters turn into the letter pressed with Ctrl: 13 + 96 is 109, which is 'm'. Esc
  // stays a plain key. A character of 0 or E0h means that the scan code decides, and Alt letters
  // follow the German layout, so scan code 2Ch is Y and 15h is Z. An umlaut keeps its character
  // code.
  const struct {
    const char* Name;
    std::uint8_t Character, Scan;
    bool Extended;  // keyboard=EXTENDED
    EventKind Kind;
    std::uint8_t Code;
  } cases[] = {
      {"Enter", 13, 0x1C, false, EvCtrlKey, 'm'},
      {"Ctrl+Enter", 10, 0x1C, false, EvCtrlKey, 'j'},
      {"Tab", 9, 0x0F, false, EvCtrlKey, 'i'},
      {"Backspace", 8, 0x0E, false, EvCtrlKey, 'h'},
      {"Esc", 27, 0x01, false, EvKey, 27},
      {"a", 'a', 0x1E, false, EvKey, 'a'},
      {"umlaut", 0x84, 0x28, false, EvKey, 0x84},
      {"Alt+Y on the German layout", 0, 0x2C, false, EvAltKey, 'Y'},
      {"Alt+Z", 0, 0x15, false, EvAltKey, 'Z'},
      {"Alt+Q", 0, 0x10, false, EvAltKey, 'Q'},
      {"Alt+P", 0, 0x19, false, EvAltKey, 'P'},
      {"Alt+A", 0, 0x1E, false, EvAltKey, 'A'},
      {"Alt+L", 0, 0x26, false, EvAltKey, 'L'},
      {"Alt+M", 0, 0x32, false, EvAltKey, 'M'},
      {"F1", 0, 0x3B, false, EvExtKey, 0x3B},
      {"F10", 0, 0x44, false, EvExtKey, 0x44},
      {"grey Up", 0xE0, 0x48, false, EvExtKey, 0x48},
      {"Ctrl+PgDn", 0xE0, 0x76, false, EvExtKey, 0x76},
      {"Ctrl+PgUp", 0, 0x84, false, EvExtKey, 0x84},
      {"Insert", 0xE0, 0x52, false, EvNothing, 0},
      {"Delete", 0, 0x53, false, EvNothing, 0},
      {"Shift+F1", 0, 0x54, false, EvNothing, 0},
      {"E0 from the numeric pad", 0xE0, 0x00, false, EvNothing, 0},
      {"F11 on the standard functions", 0, 0x85, false, EvNothing, 0},
      {"F11 on the enhanced functions", 0, 0x85, true, EvExtKey, 0x85},
      {"F12 on the enhanced functions", 0xE0, 0x86, true, EvExtKey, 0x86},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same scan code 85h is dropped when read through the standard functions and becomes a key
    // when read through the enhanced ones, so both the read and the peek function are switched for
    // each row.
    KeyReadFunction = c.Extended ? KbExtRead : KbRead;
    KeyPeekFunction = c.Extended ? KbExtPeek : KbPeek;
    BiosPutKey(c.Character, c.Scan);
    const Event e = Next();
    EXPECT_EQ(e.Kind, c.Kind);
    if (c.Kind != EvNothing) {
      EXPECT_EQ(+e.Code, c.Code);
    }
    // Keys that translate to nothing must leave the buffer too; otherwise they would hold up the
    // keys behind them.
    EXPECT_EQ(BiosKeysWaiting(), 0) << "the key is consumed";
  }
}

TEST_F(EventsTest, ShiftArrowsMoveTheCursorWithoutAMouse) {
  ResumeMouse();  // as OpenGraphics leaves it
  SetMouseRange(0, 0, 639, 479);
  SetMousePos(1, 100);
  // The steps build on each other, each starting where the last one left the cursor. Either Shift
  // bit is enough, and so are both together.
  const struct {
    std::uint8_t Scan;
    std::uint8_t Shift;
    EventKind Kind;
    std::int16_t X, Y;
  } steps[] = {
      {0x4B, 0x02, EvMouse, 0, 100},  // Shift+Left
      {0x4B, 0x01, EvMouse, 0, 100},  // at the left edge: stays, still a mouse event
      {0x4B, 0x00, EvExtKey, 0, 100}, // plain Left
      {0x4D, 0x01, EvMouse, 1, 100},
      {0x48, 0x02, EvMouse, 1, 99},
      {0x50, 0x03, EvMouse, 1, 100},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "scan " << int{s.Scan} << " shift " << int{s.Shift});
    Recorder.Shift = s.Shift;
    BiosPutKey(0xE0, s.Scan);
    const Event e = Next();
    EXPECT_EQ(e.Kind, s.Kind);
    if (s.Kind == EvMouse) {
      EXPECT_EQ(+e.Buttons, MbMoved);
      EXPECT_EQ(+e.X, s.X);
      EXPECT_EQ(+e.Y, s.Y);
    }
    // Checked for the plain arrow as well, which must leave the cursor where it was.
    EXPECT_EQ(MouseX, s.X);
    EXPECT_EQ(MouseY, s.Y);
  }
}

TEST_F(EventsTest, ShiftArrowsStayKeysWithAMouse) {
  MousePresent = true;
  Recorder.Shift = 0x02;
  BiosPutKey(0xE0, 0x4B);
  const Event e = Next();
  EXPECT_EQ(e.Kind, EvExtKey);
  EXPECT_EQ(+e.Code, 0x4B);
}

// ResumeMouse is not called here, so the cursor stays suspended. The key still arrives as a mouse
// event, but X remains 50.
TEST_F(EventsTest, ShiftArrowsDoNotMoveASuspendedCursor) {
  SetMouseRange(0, 0, 639, 479);
  SetMousePos(50, 50);
  Recorder.Shift = 0x01;
  BiosPutKey(0xE0, 0x4D);
  const Event e = Next();
  EXPECT_EQ(e.Kind, EvMouse);
  EXPECT_EQ(+e.X, 50);
}

// The time is the tick count negated in 16 bits: 0, then 65535 after one tick, and 0 again after
// 65536 ticks in all.
TEST_F(EventsTest, TimeFallsAndWraps) {
  EXPECT_EQ(Next().Time, 0);
  Tick();
  EXPECT_EQ(Next().Time, 65535);
  Tick(65535);
  EXPECT_EQ(Next().Time, 0);
}

TEST_F(EventsTest, TypeAheadHoldsFifteenKeys) {
  for (int i = 0; i < 16; ++i) EXPECT_EQ(BiosPutKey('a', 0x1E), i < 15);
  EXPECT_EQ(BiosKeysWaiting(), 15);
}

}  // namespace
