#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/message_box.h"
#include "kernel/application.h"
#include "kernel/menu.h"
#include "kernel/menu_resource.h"
#include "platform/errors.h"
#include "platform/heap.h"
#include "saveunder/store.h"
#include "saveunder/store_seams.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/child.h"
#include "tests/support/store_fixture.h"

namespace dialog_test {
namespace {

// A panel of 50 x 50 pixels and one of 200 x 200 at row R of the desktop.
void SmallPanel(int r) { OpenPanel(10, static_cast<std::int16_t>(r), 59, static_cast<std::int16_t>(r + 49)); }
void LargePanel() { OpenPanel(100, 100, 299, 299); }

// The viewer's menu bar, with the menu manager and a main client, as the
// application starts them. The configuration directory is the program's.
void StartMenu() {
  ResetApplicationState();
  if (!StartMenuManager("ORBANEX")) return;
  RegisterClient([](Event) {}, RoleMain, 0, "ORBANEX", 0, 22, 639, 479);
  SetAppClient(1);
  DrawMenuBar(MenuTree);
}

// Every save-under block a swap file, in the temporary directory.
class PanelFailureTest : public StoreTest {
 protected:
  // Body runs in a child whose platform is started with the report on, the
  // screen driver bound and the store open with Limits. The body reports
  // the panels it saved with Saved.
  ChildResult Run(const Limits& limits, const std::function<void()>& body, std::size_t arena = HeapArenaSize) {
    return RunInChild([&] {
      InitPlatform();
      HeapReset(arena);
      BindScreenDriver();
      Open(limits);
      body();
    });
  }
  // The panel level and the number of swap files.
  static void Saved() {
    std::printf("saved %d, %zu\n", PanelLevel(), SwapFilesIn(swapDir).size());
    std::fflush(stdout);
  }
  void SetUp() override {
    StoreTest::SetUp();
    swapDir = temp.Path();
    std::filesystem::create_symlink(PROGRAM_DIR "/ORBANEX.rsc", config.Path() + "/ORBANEX.rsc");
  }
  static inline std::string swapDir;
  static std::string Report(int code, const std::string& text) {
    return "Interner Fehler Nummer " + std::to_string(code) + "\n" + text + "\n";
  }
};

TEST_F(PanelFailureTest, EachSaveFailureEndsTheProgramWithItsCodeAndNoSwapFile) {
  std::string fifteen;
  for (int level = 2; level <= 16; ++level)
    fifteen += "saved " + std::to_string(level) + ", " + std::to_string(level - 1) + "\n";
  const struct {
    const char* Name;
    std::size_t Arena;
    std::function<void()> Body;
    std::string Output;
    int Status;
  } cases[] = {
      {"a sixteenth chunk overflows the stack", HeapArenaSize,
       [] {
         for (int i = 0; i < 16; ++i) {
           SmallPanel(i * 20);
           Saved();
         }
       },
       fifteen + Report(43, "Fensterstack ist übergelaufen."), 43},
      {"no block to be had", HeapArenaSize,
       [] {
         SmallPanel(0);
         Saved();
         SetDiskFreeFigure(0);
         SmallPanel(100);
       },
       "saved 2, 1\n" + Report(40, "Zu wenig Heap-Speicher."), 40},
      {"a new block that cannot be locked", 16384,
       [] {
         SmallPanel(0);
         Saved();
         LargePanel();
       },
       "saved 2, 1\n" + Report(41, "Zu wenig Speicherplatz zum Auslagern auf Festplatte."), 41},
      // The menu tells of a full store in a message box, whose own save then
      // fails the same way: 40 for no block, 41 for no address.
      {"the menu's \"Kein Speicher mehr\"", HeapArenaSize,
       [] {
         StartMenu();
         SetDiskFreeFigure(0);
         DispatchEvent(AltKeyEvent('D'));
       },
       Report(40, "Zu wenig Heap-Speicher."), 40},
      {"the menu's \"NIL Page Address\"", 2048,
       [] {
         StartMenu();
         DispatchEvent(AltKeyEvent('D'));
       },
       Report(41, "Zu wenig Speicherplatz zum Auslagern auf Festplatte."), 41},
      {"a saved block that cannot be locked again", HeapArenaSize,
       [] {
         LargePanel();
         SmallPanel(0);
         Saved();
         while (MaxAvail() >= HeapGranule) HeapAlloc(MaxAvail());  // no room for a swap buffer
         ClosePanel();
         ClosePanel();
       },
       "saved 3, 2\n" + Report(44, "Speicherblock nicht wiedergefunden."), 44},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ChildResult run = Run(DiskOnly, c.Body, c.Arena);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Output, c.Output);
    EXPECT_EQ(SwapFilesIn(temp.Path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace dialog_test
