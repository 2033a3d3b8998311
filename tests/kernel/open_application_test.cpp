/*
 * Starts the toolkit through OpenApplication and checks what it leaves behind: clients, timers,
 * mouse, keyboard functions, heap use and return code. All of that is global state in one process,
 * so the fixture clears it before a test and closes the toolkit afterwards. A test first writes
 * its configuration with Configure and then opens the application, because the start reads the
 * file. The tests expect 0 for a full start, 20 when the menu resource is missing and 30 for a
 * second open.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "kernel/application.h"
#include "platform/bios.h"
#include "platform/config.h"
#include "platform/errors.h"
#include "platform/events.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_session.h"

namespace {

void Ignore(Event) {}

// The whole toolkit brought up in this process on the headless driver.
class OpenApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnsetDriverVariables();
    ClearToolkitState();
    LinkMenuResource(dir.Path());
  }
  void TearDown() override { CloseToolkit(); }
  // Points ApplicationDir at the temporary directory as well, so that the start finds the file
  // just written.
  void Configure(const std::string& ini) {
    dir.Write("ORBANEX.INI", ini);
    ApplicationDir = dir.DosPath();
  }
  TempDir dir;
};

TEST_F(OpenApplicationTest, BringsUpTheClientsTimersAndScreen) {
  Configure(HeadlessIni());
  ASSERT_EQ(OpenApplication(Ignore, 0, "ORBANEX"), 0);
  EXPECT_EQ(ApplicationName, "ORBANEX");
  EXPECT_TRUE(DriverLoaded());
  EXPECT_EQ(CharWidth, 8);
  EXPECT_EQ(CharHeight, 14);
  // The two clients share the 480 rows without a gap: the menu bar has 0 to 21, the main area 22
  // to 479.
  const struct {
    int Slot;
    std::uint8_t Role;
    const char* Name;
    std::int16_t X1, Y1, X2, Y2;
  } expected[] = {{0, RoleMenu, "MenuMan", 0, 0, 639, 21}, {1, RoleMain, "ORBANEX", 0, 22, 639, 479}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Name);
    const ClientInfo info = ClientSlot(e.Slot);
    EXPECT_EQ(info.Role, e.Role);
    EXPECT_EQ(info.Name, e.Name);
    std::int16_t x1, y1, x2, y2;
    ClientRect(static_cast<std::int16_t>(e.Slot), x1, y1, x2, y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{e.X1, e.Y1, e.X2, e.Y2}));
  }
  EXPECT_EQ(MainClientId(), 1);
  EXPECT_EQ(FocusClientId(), 1);
  EXPECT_EQ(ClientSlot(2).Role, RoleFree);
  // The pointer starts in the middle of the 640 by 480 screen.
  EXPECT_EQ(MouseX, 320);
  EXPECT_EQ(MouseY, 240);
  EXPECT_TRUE(MousePresent);
  EXPECT_EQ(KeyReadFunction, KbRead);
  // The two application timers took the first two slots.
  EXPECT_EQ(StartTimer(9, TimerOneShot, 1000), 2);
  std::int16_t x1, y1, x2, y2;
  GetViewport(x1, y1, x2, y2);
  EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{0, 22, 639, 479}));
  EXPECT_LT(MemAvail(), HeapArenaSize) << "the driver lies in the heap";

  // A second open is refused while the first is active, and a single close is still enough to
  // unload the driver.
  EXPECT_EQ(OpenApplication(Ignore, 0, "ORBANEX"), 30);
  CloseApplication();
  EXPECT_FALSE(DriverLoaded());
  // Only the font stays: whole records of its file.
  const auto fontBytes = (std::filesystem::file_size(PROGRAM_DIR "/ORBANEX.FNT") + 255) / 256 * 256;
  // The font size is rounded up to 256-byte records: 1000 bytes would count as 1024.
  EXPECT_EQ(MemAvail(), HeapArenaSize - fontBytes) << "the driver's block is returned";
}

TEST_F(OpenApplicationTest, KeyboardOptionSelectsTheEnhancedFunctions) {
  // Functions 0x10 and 0x11 are the enhanced BIOS keyboard calls, 0x00 and 0x01 the standard ones.
  // The option's value is matched without regard to case.
  const struct {
    const char* Value;
    std::uint8_t Read, Peek;
  } cases[] = {{"keyboard=EXTENDED", 0x10, 0x11}, {"keyboard=extended", 0x10, 0x11},
               {"keyboard=STANDARD", 0x00, 0x01}, {"", 0x00, 0x01}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    // Without these resets a round could pass on the key functions left by the round before.
    ResetApplicationState();
    ResetEventState();
    Configure(WithLine(HeadlessIni(), "keyboard", c.Value));
    ASSERT_EQ(OpenApplication(Ignore, 0, "ORBANEX"), 0);
    EXPECT_EQ(KeyReadFunction, c.Read);
    EXPECT_EQ(KeyPeekFunction, c.Peek);
    CloseApplication();
  }
}

TEST_F(OpenApplicationTest, MissingMenuResourceStillCompletesTheStart) {
  // SetUp linked the resource, so it is removed again here. The result 20 is no abort: the driver
  // is loaded and both clients are registered.
  unlink((dir.Path() + "/ORBANEX.rsc").c_str());
  Configure(HeadlessIni());
  EXPECT_EQ(OpenApplication(Ignore, 0, "ORBANEX"), 20);
  EXPECT_TRUE(DriverLoaded());
  EXPECT_EQ(ClientSlot(0).Name, "MenuMan");
  EXPECT_EQ(MainClientId(), 1);
}

TEST_F(OpenApplicationTest, ANameIsCutForTheFilesAndTheClient) {
  Configure(HeadlessIni());
  dir.Write("ORBANEX-MIT-.INI", HeadlessIni());  // the configuration takes the first 12 characters
  // The name has 39 characters. ApplicationName keeps 12 of them, the client slot 31, ending in
  // "LANGEN-N".
  EXPECT_EQ(OpenApplication(Ignore, 0, "ORBANEX-MIT-EINEM-SEHR-LANGEN-NAMEN-XYZ"), 20);
  EXPECT_EQ(ApplicationName, "ORBANEX-MIT-");
  EXPECT_EQ(ClientSlot(1).Name, std::string("ORBANEX-MIT-EINEM-SEHR-LANGEN-NAMEN-XYZ").substr(0, 31));
}

}  // namespace
