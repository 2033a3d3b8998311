#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "kernel/application.h"
#include "kernel/menu.h"
#include "platform/config.h"
#include "platform/draw.h"
#include "platform/events.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "saveunder/store.h"
#include "tests/support/events.h"
#include "tests/support/program_run.h"
#include "tests/support/program_shots.h"
#include "tests/support/store_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_session.h"

// The whole toolkit in this process on the headless driver, with a pattern
// in the main area, so that a box restored one pixel off shows.
namespace {

void Ignore(Event) {}

constexpr std::uint8_t Up = 72, Left = 75, Right = 77, Down = 80;

struct StoreCase {
  const char* Name;
  const char* Memory;  // lines of block [memory]; each case sets every limit, since
                       // the store keeps a limit whose key is missing
  const char* Where;   // where the box goes: heap, EMS or disk
};
const StoreCase Stores[] = {
    {"heap", "HeapMin=262144\r\nEMSPagesMin=4\r\n", "heap"},
    {"EMS", "HeapMin=2000000\r\nEMSPagesMin=4\r\n", "EMS"},
    {"swap files", "HeapMin=2000000\r\nEMSPagesMin=30000\r\n", "disk"},
};

class MenuScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnsetDriverVariables();
    LinkMenuResource(dir.Path());
  }
  void TearDown() override { Close(); }

  void Open(const StoreCase& store) {
    ClearToolkitState();
    dir.Write("ORBANEX.INI", HeadlessIniWithMemory(dir, store.Memory));
    ApplicationDir = dir.DosPath();
    ASSERT_EQ(OpenApplication(Ignore, 0, "ORBANEX"), 0);
    opened = true;
    DrawPattern();
  }
  void Close() {
    if (!opened) return;
    CloseToolkit();
    opened = false;
  }

  static void DrawPattern() {
    SetViewport(0, 0, GetMaxX(), GetMaxY());
    for (int y = 22; y < 200; ++y)
      for (int x = 0; x < 640; ++x)
        PutPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                 static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16));
  }
  // The whole screen as the driver's image bytes.
  static std::vector<std::uint8_t> Screen() {
    std::int16_t x1, y1, x2, y2;
    GetViewport(x1, y1, x2, y2);
    SetViewport(0, 0, GetMaxX(), GetMaxY());
    std::vector<std::uint8_t> image(static_cast<std::size_t>(ImageSize(0, 0, GetMaxX(), GetMaxY())));
    GetImage(0, 0, GetMaxX(), GetMaxY(), image.data());
    SetViewport(x1, y1, x2, y2);
    return image;
  }
  int SwapFiles() const { return SwapFileCount(dir.Path()); }

  TempDir dir;
  bool opened = false;
};

TEST_F(MenuScreenTest, EveryCloseRestoresThePatternExactly) {
  const std::vector<std::vector<Event>> closings = {
      {AltKeyEvent('D'), ExtKeyEvent(Down), ExtKeyEvent(Down), KeyEvent(27)},
      {MouseEvent(80, 10, MbLeftPressed), ExtKeyEvent(Up), MouseEvent(400, 300, MbLeftPressed)},
      {AltKeyEvent('I'), ExtKeyEvent(Right), ExtKeyEvent(Right), ExtKeyEvent(Left), MouseEvent(5, 5, MbRightPressed)},
      {AltKeyEvent('F'), AltKeyEvent('I'), AltKeyEvent('D'), MouseEvent(400, 10, MbLeftPressed)},
      {AltKeyEvent('F'), MouseEvent(80, 150, MbLeftPressed)},  // a press below the box
  };
  for (const StoreCase& store : Stores) {
    SCOPED_TRACE(store.Name);
    Open(store);
    const std::vector<std::uint8_t> before = Screen();
    for (std::size_t n = 0; n < closings.size(); ++n) {
      SCOPED_TRACE(n);
      for (std::size_t i = 0; i < closings[n].size(); ++i) {
        DispatchEvent(closings[n][i]);
        if (i == 0) {
          EXPECT_NE(Screen(), before) << "a box is open";
        }
      }
      EXPECT_EQ(MenuState().OpenIndex, 0);
      EXPECT_TRUE(Screen() == before) << "restored exactly";
    }
    Close();
  }
}

TEST_F(MenuScreenTest, TheLimitsChooseWhereTheBoxGoes) {
  for (const StoreCase& store : Stores) {
    SCOPED_TRACE(store.Name);
    Open(store);
    const std::size_t heap = MemAvail();
    const int pages = FreeEmsPages();
    const std::string where = store.Where;
    DispatchEvent(AltKeyEvent('F'));
    // A swap-file block is read into a heap buffer while it is locked.
    EXPECT_EQ(MemAvail() < heap, where != "EMS");
    EXPECT_EQ(FreeEmsPages(), pages - (where == "EMS" ? 4 : 0));
    EXPECT_EQ(SwapFiles(), where == "disk" ? 1 : 0);
    DispatchEvent(KeyEvent(27));
    EXPECT_EQ(MemAvail(), heap);
    EXPECT_EQ(FreeEmsPages(), pages);
    EXPECT_EQ(SwapFiles(), 0);
    Close();
  }
}

// A load test: 10,000 round trips leave the store as they found it.
TEST_F(MenuScreenTest, TenThousandRoundTripsLeaveNothingBehind) {
  for (const StoreCase& store : Stores) {
    SCOPED_TRACE(store.Name);
    Open(store);
    const std::vector<std::uint8_t> before = Screen();
    const std::size_t free = MemAvail(), largest = MaxAvail();
    for (int i = 0; i < 10000; ++i) {
      DispatchEvent(AltKeyEvent(i % 2 ? 'F' : 'D'));
      DispatchEvent(ExtKeyEvent(Down));
      DispatchEvent(KeyEvent(27));
    }
    EXPECT_EQ(MemAvail(), free);
    EXPECT_EQ(MaxAvail(), largest);
    EXPECT_EQ(SwapFiles(), 0);
    EXPECT_TRUE(Screen() == before);
    // Every one of the 64 blocks is free again.
    std::vector<std::int16_t> blocks;
    for (int i = 0; i < VmBlocks; ++i) blocks.push_back(VmAlloc(16));
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), -1), 0);
    for (std::int16_t h : blocks) VmFree(h);
    Close();
  }
}

}  // namespace
