// A click in the viewer's window whose press comes in the same poll as the
// pointer's motion, on a virtual X display of the test's own: the program is
// stopped while xdotool moves the pointer and clicks, so that the window
// driver finds motion and press waiting together when it goes on.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_display.h"
#include "tests/support/xwd_read.h"

namespace {

constexpr int Scale = 2;
const std::string Marker = "Insert";  // a key the program ignores
const std::vector<std::string> OtherDisplays = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "VDI_SCALE"};

// The window's leak check stays off, as for the other window runs: the
// window system's libraries keep allocations to the end of the process.
std::string WithoutLeakCheck() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (options ? std::string(options) + ":" : "") + "detect_leaks=0";
}

// The colour of the outline of a tiled window's frame in the window's
// picture (screen pixels scaled by Scale from the window's origin); -1 when
// the outline is not of one colour.
int FrameColour(const Picture& root, int ox, int oy, int x1, int y1, int x2, int y2) {
  const auto at = [&](int x, int y) { return root.At(ox + x * Scale, oy + y * Scale); };
  const std::uint32_t first = at(x1, y1);
  for (int x = x1; x <= x2; ++x)
    if (at(x, y1) != first || at(x, y2) != first) return -1;
  for (int y = y1; y <= y2; ++y)
    if (at(x1, y) != first || at(x2, y) != first) return -1;
  for (int c = 0; c < 16; ++c)
    if (VgaColour(c) == first) return c;
  return -1;
}

TEST(SdlClickTest, APressThatComesWithMotionInOnePollSelectsTheWindow) {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"})
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  if (access(PROGRAM_DIR "/SDL.VDI", R_OK) != 0) GTEST_SKIP() << "SDL.VDI was not built";
  VirtualDisplay display(640 * Scale, 480 * Scale);
  ASSERT_TRUE(display.Ok());
  const std::string ini = WithLine(HeadlessIni(), "video", "video=SDL");
  ProgramDir dir(&ini);
  PipeLines keys(dir.Path("keys.fifo"));
  BackgroundProgram program(dir.Path("orbanex"), dir.Dir().Path(),
                            {"DISPLAY=" + display.Name(), "VDI_KEYLOG=" + dir.Path("keys.fifo"), WithoutLeakCheck()},
                            OtherDisplays, dir.Path("stdout.txt"), dir.Path("stderr.txt"));
  const CommandResult found = display.Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^ORBANEX$"});
  ASSERT_EQ(found.Status, 0) << dir.Dir().Read("stderr.txt");
  const std::string window = std::to_string(std::stoul(found.Output));
  const CommandResult owner = display.Run({"xdotool", "getwindowpid", window});
  ASSERT_EQ(owner.Status, 0) << "the window names its process";
  const pid_t pid = std::stoi(owner.Output);
  display.Run({"xdotool", "windowfocus", "--sync", window});
  const auto key = [&](const std::string& name) {
    display.Run({"xdotool", "key", name});
    return keys.Next();
  };
  ASSERT_EQ(key("Return"), "0D 1C") << "the start-up notice is closed";
  ASSERT_EQ(key(Marker), "E0 52");

  // Into window 3 (screen pixel 100, 350) and a click there, all while the
  // program is stopped.
  ASSERT_EQ(kill(pid, SIGSTOP), 0);
  display.Run({"xdotool", "mousemove", "--window", window, std::to_string(100 * Scale + 1),
               std::to_string(350 * Scale + 1), "click", "1"});
  ASSERT_EQ(kill(pid, SIGCONT), 0);
  // Each key ends a poll of its own, after the polls of the motion and the
  // buttons; the second one's poll shows what the first one's saw.
  ASSERT_EQ(key(Marker), "E0 52");
  ASSERT_EQ(key(Marker), "E0 52");

  const TempDir shots;
  const std::string xwd = shots.Path() + "/window.xwd";
  ASSERT_EQ(display.Run({"xwd", "-root", "-silent", "-out", xwd}).Status, 0);
  Picture root;
  std::string error;
  ASSERT_TRUE(ReadXwd(xwd, root, error)) << error;
  const std::map<std::string, int> geometry =
      ShellValues(display.Run({"xdotool", "getwindowgeometry", "--shell", window}).Output);
  const int ox = geometry.at("X"), oy = geometry.at("Y");
  display.Run({"xdotool", "key", "ctrl+Pause"});
  EXPECT_EQ(program.Wait(), 255) << dir.Dir().Read("stderr.txt");

  constexpr int White = 15, Grey = 7;
  EXPECT_EQ(FrameColour(root, ox, oy, 0, 255, 317, 479), White) << "window 3 is current";
  EXPECT_EQ(FrameColour(root, ox, oy, 0, 25, 317, 249), Grey) << "window 1 is not";
}

}  // namespace
