/*
 * Drives ScriptInput the way a program does, by polling it and reading keys, ticks, shift state
 * and mouse. A test loads script text, calls Poll, and looks at what arrived in the type-ahead
 * buffer, which the Host callbacks fill. Typed empties that buffer, and this matters for the order
 * of calls: while a key is waiting there, the script does not go on. The number of polls each
 * command takes is therefore part of what is checked.
 */
#include "drivers/memory/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drivers/core/cursor.h"
#include "drivers/core/screen.h"
#include "drivers/memory/script.h"

namespace {

// The program's side: a type-ahead buffer of a fixed size.
struct TypeAhead {
  // Small enough that one type command can overfill it.
  std::size_t Capacity = 15;
  std::deque<std::pair<int, int>> Keys;
} typeAhead;

// The callbacks capture nothing, so the buffer they work on has to be a variable outside the
// fixture.
const VdiHost Host = {
    .HideMouse = [] {},
    .ShowMouse = [] {},
    .PutKey = [](std::uint8_t character, std::uint8_t scan) -> int {
      // Returning 0 refuses the key; the script must keep it and offer it again later, or long
      // texts would lose characters.
      if (typeAhead.Keys.size() >= typeAhead.Capacity) return 0;
      typeAhead.Keys.emplace_back(character, scan);
      return 1;
    },
    .KeysWaiting = [] { return static_cast<int>(typeAhead.Keys.size()); },
};

class ScriptInputTest : public testing::Test {
 protected:
  void SetUp() override {
    // The buffer outlives each fixture object, so keys left by the previous test have to be
    // dropped here.
    typeAhead = TypeAhead{};
    screen->Reset();
    cursor.Reset();
    input.Reset();
    input.SetShotWriter(vdi::WritePngShot);
  }

  void Load(const std::string& script) {
    std::vector<std::string> errors;
    input.Load(vdi::ParseScript(script, "test", errors));
    // A failing ASSERT leaves only this helper; the test that called it still runs on.
    ASSERT_TRUE(errors.empty()) << errors.front();
  }

  int Poll() { return input.Poll(Host, *screen, cursor); }

  // Returns the waiting characters and takes them out, which lets the next Poll hand over more.
  // Scan codes are dropped.
  std::string Typed() {
    std::string out;
    for (const auto& key : typeAhead.Keys) out += static_cast<char>(key.first);
    typeAhead.Keys.clear();
    return out;
  }

  std::unique_ptr<vdi::Screen> screen = std::make_unique<vdi::Screen>();
  vdi::Cursor cursor;
  vdi::ScriptInput input;
};

TEST_F(ScriptInputTest, OneKeyIsHandedOverPerPollWithAnEmptyBuffer) {
  Load("key a\nkey b\n");
  EXPECT_EQ(Poll(), VdiPollOk);
  EXPECT_EQ(typeAhead.Keys.size(), 1u);
  Poll();  // the buffer still holds 'a': nothing new
  EXPECT_EQ(Typed(), "a");
  Poll();
  EXPECT_EQ(Typed(), "b");
  Poll();
  EXPECT_EQ(Typed(), "");
}

TEST_F(ScriptInputTest, LongTextGoesOnWhenTheBufferIsEmptyAgain) {
  Load("type abcdefghijklmnopqrst\nkey Enter");
  Poll();
  // Of the 20 letters, a to o fill the 15 places; p to t have to wait until the buffer has been
  // emptied.
  EXPECT_EQ(typeAhead.Keys.size(), 15u);
  Poll();
  EXPECT_EQ(Typed(), "abcdefghijklmno");
  Poll();
  EXPECT_EQ(Typed(), "pqrst");
  Poll();
  EXPECT_EQ(Typed(), "\r");
}

TEST_F(ScriptInputTest, ShotsAndCommentsTakeNoPoll) {
  const std::string path = testing::TempDir() + "input_test_shot.png";
  // A picture left by an earlier run would otherwise satisfy the check below.
  std::remove(path.c_str());
  Load("# first\nshot " + path + "\n\nkey x");
  Poll();
  EXPECT_EQ(Typed(), "x");
  FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << "no screenshot";
  if (file) std::fclose(file);
  std::remove(path.c_str());
}

TEST_F(ScriptInputTest, WaitLetsOneTickPassPerPoll) {
  // The first three polls each use up one tick of "wait 3". "wait 0" takes none, so the fourth
  // poll already delivers q.
  Load("wait 3\nwait 0\nkey q");
  EXPECT_EQ(input.TickCount(), 0u);
  const unsigned expected[] = {1, 2, 3};
  for (unsigned ticks : expected) {
    Poll();
    EXPECT_EQ(input.TickCount(), ticks);
    EXPECT_EQ(Typed(), "");
  }
  Poll();
  EXPECT_EQ(Typed(), "q");
  EXPECT_EQ(input.TickCount(), 3u);
  typeAhead.Keys.emplace_back('z', 0);  // a waiting key holds the clock too
  // Loading another script does not set the clock back: it still stands at 3.
  Load("wait 1");
  Poll();
  EXPECT_EQ(input.TickCount(), 3u);
}

TEST_F(ScriptInputTest, PointerMotionMovesTheRawCountersOneMickeyPerPixel) {
  Load("move 100 50\nmove 90 60\nmove 2000 -5\nclick 5 5");
  std::uint16_t x, y, buttons;
  Poll();
  input.MouseRead(&x, &y, &buttons);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  Poll();
  input.MouseRead(&x, &y, &buttons);
  EXPECT_EQ(x, 90);
  EXPECT_EQ(y, 60);
  Poll();  // taken to the screen's edge
  input.MouseRead(&x, &y, &buttons);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 0);
  input.MouseWarp(320, 240);  // the program placed its cursor: no motion
  input.MouseRead(&x, &y, &buttons);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 0);
  Poll();  // click: move ...
  input.MouseRead(&x, &y, &buttons);
  // The warp moved the pointer without touching the counters, so the click at 5, 5 counts from
  // 320, 240: 5 - 320 = -315 and 5 - 240 = -235. The counters are unsigned 16-bit values and y
  // falls below zero, hence the casts.
  EXPECT_EQ(static_cast<std::int16_t>(x), 639 - 315);
  EXPECT_EQ(static_cast<std::int16_t>(y), 0 - 235);
  EXPECT_EQ(buttons, 0);
  Poll();  // ... press ...
  input.MouseRead(&x, &y, &buttons);
  EXPECT_EQ(buttons, vdi::ButtonLeft);
  Poll();  // ... release
  input.MouseRead(&x, &y, &buttons);
  EXPECT_EQ(buttons, 0);
}

TEST_F(ScriptInputTest, ButtonsChangeOneCommandAtATime) {
  Load("press right\npress left\nrelease right\nrelease left");
  const std::uint16_t expected[] = {vdi::ButtonRight, vdi::ButtonRight | vdi::ButtonLeft, vdi::ButtonLeft, 0};
  for (std::uint16_t state : expected) {
    Poll();
    std::uint16_t x, y, buttons;
    input.MouseRead(&x, &y, &buttons);
    EXPECT_EQ(buttons, state);
  }
}

TEST_F(ScriptInputTest, ShiftIsHeldUntilTheNextInputCommand) {
  Load("key Shift+Left\nmove 3 3\nkey Alt+D");
  Poll();
  EXPECT_EQ(input.ShiftState(), VdiShiftLeft);
  Poll();  // the key is still waiting: shift stays
  EXPECT_EQ(input.ShiftState(), VdiShiftLeft);
  // Taking the key out is what allows the next poll to reach the move command, which releases
  // shift.
  Typed();
  Poll();
  EXPECT_EQ(input.ShiftState(), 0);
  Poll();
  EXPECT_EQ(input.ShiftState(), VdiAlt);
}

TEST_F(ScriptInputTest, BreakCommandBreaksThatPollOnly) {
  Load("break\nkey k");
  EXPECT_EQ(Poll(), VdiPollBreak);
  EXPECT_EQ(Poll(), VdiPollOk);
  EXPECT_EQ(Typed(), "k");
}

TEST_F(ScriptInputTest, IdlePollingAfterTheScriptEndsInBreak) {
  Load("key a");
  Poll();
  Typed();
  // The polls before the limit must still return VdiPollOk; the one that reaches
  // IdlePollsBeforeBreak breaks.
  for (int i = 1; i < vdi::IdlePollsBeforeBreak; ++i) ASSERT_EQ(Poll(), VdiPollOk) << "idle poll " << i;
  EXPECT_EQ(Poll(), VdiPollBreak);
  EXPECT_EQ(Poll(), VdiPollBreak) << "and it stays so";
}

TEST_F(ScriptInputTest, NoMouseAsFirstCommandRemovesTheMouse) {
  EXPECT_EQ(input.MouseReset(), 1);
  Load("nomouse\nkey a");
  // Asked before any Poll: nomouse has to work from loading on, because a program looks for the
  // mouse at its start.
  EXPECT_EQ(input.MouseReset(), 0);
  Poll();
  EXPECT_EQ(Typed(), "a") << "nomouse takes no poll";
}

}  // namespace
