// Dialogs in this process over the drivers' own screen: the 640 x 480 pixel
// core behind an in-process operation table, input fed one event per idle
// poll, and the operations recorded by name.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialog.h"
#include "drivers/core/screen.h"
#include "platform/errors.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "saveunder/store.h"
#include "tests/support/events.h"

namespace dialog_test {

// What the next idle poll does: hand over an event, let a timer tick pass,
// or run a check while the program waits for input.
struct Step {
  Event E{};
  bool Tick = false;
  std::function<void()> Check;
};

struct ScreenDriver {
  vdi::Screen Screen;
  std::deque<Step> Pending;
  std::uint32_t Ticks = 0;
  int IdlePolls = 0;
  bool RanOut = false;  // the input was used up and the program kept polling
  std::vector<std::string> Calls;
};
inline ScreenDriver Driver;

inline void Record(const char* name, std::initializer_list<long> args) {
  std::string line = name;
  for (long a : args) line += " " + std::to_string(a);
  Driver.Calls.push_back(line);
}

// One step per poll with nothing waiting. When the steps are used up, a
// close request after every 200 idle polls in a row ends whatever dialog is
// running, and the test fails.
inline int Poll() {
  if (Driver.Pending.empty()) {
    if (++Driver.IdlePolls % 200 == 0) {
      Driver.RanOut = true;
      Event close{};
      close.Kind = EvItem;
      close.Notice = NtCloseRequest;
      PutEvent(close);
    }
    return VdiPollOk;
  }
  Driver.IdlePolls = 0;
  Step step = Driver.Pending.front();
  Driver.Pending.pop_front();
  if (step.Check) step.Check();
  if (step.Tick) ++Driver.Ticks;
  if (!step.Check && !step.Tick) PutEvent(step.E);
  return VdiPollOk;
}

inline const VdiOps ScreenOps = {
    .DrvInit = [] { return 0; },
    .DrvClose = [] {},
    .GetMaxX = []() -> std::int16_t { return 639; },
    .GetMaxY = []() -> std::int16_t { return 479; },
    .GetMaxColour = []() -> std::uint8_t { return 15; },
    .GetCharWidth = []() -> std::uint8_t { return 8; },
    .GetCharHeight = []() -> std::uint8_t { return 14; },
    .GetViewMaxX = [] { return Driver.Screen.GetViewMaxX(); },
    .GetViewMaxY = [] { return Driver.Screen.GetViewMaxY(); },
    .ImageSize = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
      return Driver.Screen.ImageSize(x1, y1, x2, y2);
    },
    .SetViewport = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
      Driver.Screen.SetViewport(x1, y1, x2, y2);
    },
    .GetViewport = [](std::int16_t* c) { Driver.Screen.GetViewport(c); },
    .SetLinePattern = [](std::uint16_t p) { Driver.Screen.SetLinePattern(p); },
    .GetLinePattern = [] { return Driver.Screen.GetLinePattern(); },
    .SetWriteMode = [](std::uint8_t m) { Driver.Screen.SetWriteMode(m); },
    .GetWriteMode = [] { return Driver.Screen.GetWriteMode(); },
    .GetDriverFlags = []() -> std::uint16_t { return 1; },
    .CursorStart = [](std::int16_t, std::int16_t) {},
    .CursorStop = [](std::int16_t, std::int16_t) {},
    .EraseCursor = [](std::int16_t, std::int16_t) {},
    .DrawCursor = [](std::int16_t, std::int16_t) {},
    .OutText = [](std::int16_t x, std::int16_t y, const std::uint8_t* t, std::uint8_t c, std::uint8_t m) {
      Driver.Calls.push_back("OutText " + std::to_string(x) + " " + std::to_string(y) + " \"" +
                             std::string(reinterpret_cast<const char*>(t + 1), t[0]) + "\"");
      Driver.Screen.OutText(x, y, t, c, m);
    },
    .FillBar = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t c) {
      Record("FillBar", {x1, y1, x2, y2, c});
      Driver.Screen.FillBar(x1, y1, x2, y2, c);
    },
    .GetImage = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* b) {
      Record("GetImage", {x1, y1, x2, y2});
      Driver.Screen.GetImage(x1, y1, x2, y2, b);
    },
    .PutImage = [](std::int16_t x, std::int16_t y, const void* b, std::uint8_t m) {
      Record("PutImage", {x, y, m});
      Driver.Screen.PutImage(x, y, b, m);
    },
    .SetScreenBackground = [](std::uint8_t c) { Driver.Screen.SetScreenBackground(c); },
    .Line = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t c) {
      Driver.Screen.Line(x1, y1, x2, y2, c);
    },
    .InvertBar = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
      Driver.Screen.InvertBar(x1, y1, x2, y2);
    },
    .DrawBitmap = [](std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::uint8_t c1,
                     std::uint8_t c2, const std::uint8_t* bits) {
      Record("DrawBitmap", {x, y, w, h, c1, c2});
      Driver.Screen.DrawBitmap(x, y, w, h, c1, c2, bits);
    },
    .PutPixel = [](std::int16_t x, std::int16_t y, std::uint8_t c) { Driver.Screen.PutPixel(x, y, c); },
    .CopyArea = [](std::int16_t sx, std::int16_t sy, std::int16_t tx, std::int16_t ty, std::int16_t w,
                   std::int16_t h) { Driver.Screen.CopyArea(sx, sy, tx, ty, w, h); },
    .SetCursorShape = [](const std::uint8_t*) {},
    .Poll = Poll,
    .TickCount = [] { return Driver.Ticks; },
    .ShiftState = []() -> std::uint8_t { return 0; },
    .MouseReset = [] { return 0; },
    .MouseRead = [](std::uint16_t* x, std::uint16_t* y, std::uint16_t* b) { *x = *y = *b = 0; },
    .MouseWarp = [](std::int16_t, std::int16_t) {},
    .Sound = [](std::uint16_t) {},
    .NoSound = [] {},
};

// A copy of the whole screen.
inline std::vector<std::uint8_t> Snapshot() {
  const std::uint8_t* p = Driver.Screen.Pixels();
  return std::vector<std::uint8_t>(p, p + vdi::ScreenWidth * vdi::ScreenHeight);
}

// A screen with something on it in every pixel, so that a restore is seen.
inline void PaintPattern() {
  Driver.Screen.SetViewport(0, 0, 639, 479);
  for (int y = 0; y < vdi::ScreenHeight; ++y)
    for (int x = 0; x < vdi::ScreenWidth; ++x)
      Driver.Screen.PutPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                             static_cast<std::uint8_t>((x * 7 + y * 3 + x / 16) % 16));
}

inline Event Key(std::uint8_t code) { return KeyEvent(code); }
inline Event Ctrl(char letter) { return CtrlKeyEvent(letter); }
inline Event Ext(std::uint8_t scan) { return ExtKeyEvent(scan); }
// Mouse events at screen coordinates.
inline Event Press(std::int16_t x, std::int16_t y) { return MouseEvent(x, y, MbLeftPressed); }
inline Event Release(std::int16_t x, std::int16_t y) { return MouseEvent(x, y, MbLeftReleased); }
inline Event Move(std::int16_t x, std::int16_t y) { return MouseEvent(x, y, MbMoved); }

// A group that draws its children while shown and ignores what it is told;
// tests derive from it to see what reaches a group.
class DrawingGroup : public DlgGroup {
 public:
  using DlgGroup::DlgGroup;
  void Draw() override {
    if (Has(IfHidden)) return;
    Validate();
    DrawChildren();
  }
  void HandleEvent(const Event&) override {}
};

// The screen driver bound as the loaded driver, with a black screen, no
// input waiting and nothing saved on the panel stack.
inline void BindScreenDriver() {
  ResetEventState();
  ResetMouseState();
  ResetPanelStack();
  Driver.Screen.Reset();
  Driver.Pending.clear();
  Driver.Calls.clear();
  Driver.Ticks = 0;
  Driver.IdlePolls = 0;
  Driver.RanOut = false;
  UseDriverTable(&ScreenOps);
  CharWidth = 8;
  CharHeight = 14;
  LoadColourTable();
}

inline void UnbindScreenDriver() {
  UnloadDriverTable();
  ResetPanelStack();
  ResetEventState();
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeapReset();
    BindScreenDriver();
    VmInit();
    arenaAtStart = MemAvail();
  }
  void TearDown() override {
    EXPECT_FALSE(Driver.RanOut) << "the input was used up before the dialog ended";
    EXPECT_EQ(PanelLevel(), 1) << "every panel is closed";
    VmDone();
    UnbindScreenDriver();
  }
  void Feed(std::initializer_list<Event> events) {
    for (const Event& e : events) Driver.Pending.push_back(Step{e, false, {}});
  }
  void FeedTick() { Driver.Pending.push_back(Step{Event{}, true, {}}); }
  void FeedCheck(std::function<void()> check) { Driver.Pending.push_back(Step{Event{}, false, std::move(check)}); }

  std::size_t arenaAtStart = 0;
};

}  // namespace dialog_test
