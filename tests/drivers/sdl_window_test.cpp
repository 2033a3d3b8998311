// The window driver in the real program, on a virtual X display of the
// test's own: keys typed and the pointer moved with xdotool, the window read
// back with xwd and held against the headless driver's screen.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_display.h"
#include "tests/support/xwd_read.h"

namespace {

constexpr int ScreenWidth = 640, ScreenHeight = 480;
constexpr int DefaultScale = 2;
constexpr int Background = 1;  // ScrnBkGnd of these runs
const std::string Marker = "Insert";  // a key the program ignores
const std::string MarkerCodes = "E0 52";

// The variables that could send SDL elsewhere than to the test's display.
const std::vector<std::string> OtherDisplays = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "VDI_SCALE"};

std::string WindowIni() {
  return WithLine(WithLine(HeadlessIni(), "video", "video=SDL"), "; ScrnBkGnd",
                  "ScrnBkGnd=" + std::to_string(Background));
}

std::string HeadlessIniWithBackground() {
  return WithLine(HeadlessIni(), "; ScrnBkGnd", "ScrnBkGnd=" + std::to_string(Background));
}

bool SdlDriverBuilt() { return access(PROGRAM_DIR "/SDL.VDI", R_OK) == 0; }

// In the sanitizer build: the window system's libraries (D-Bus, X modules)
// keep a few allocations to the end of the process, which the leak check
// would count against the program. The headless runs check its own leaks.
std::string WithoutLeakCheck() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (options ? std::string(options) + ":" : "") + "detect_leaks=0";
}

// The program in its window on a virtual display, with its key log.
class WindowRun {
 public:
  WindowRun(int scale, const std::vector<std::string>& extra = {})
      : display_(ScreenWidth * scale, ScreenHeight * scale), ini_(WindowIni()), dir_(&ini_),
        keys_(dir_.Path("keys.fifo")) {
    if (!display_.Ok()) return;
    std::vector<std::string> set = {"DISPLAY=" + display_.Name(), "VDI_KEYLOG=" + dir_.Path("keys.fifo"),
                                    WithoutLeakCheck()};
    set.insert(set.end(), extra.begin(), extra.end());
    program_ = std::make_unique<BackgroundProgram>(dir_.Path("orbanex"), dir_.Dir().Path(), set, OtherDisplays,
                                                   dir_.Path("stdout.txt"), dir_.Path("stderr.txt"));
    const CommandResult found = display_.Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^ORBANEX$"});
    if (found.Status == 0 && !found.Output.empty()) window_ = std::stoul(found.Output);
    if (window_ != 0) display_.Run({"xdotool", "windowfocus", "--sync", std::to_string(window_)});
    // The start-up notice is closed first; its key is the key log's first line.
    if (window_ != 0 && Key("Return") != "0D 1C") window_ = 0;
  }

  bool Ok() const { return window_ != 0; }
  const VirtualDisplay& Display() const { return display_; }
  unsigned long Window() const { return window_; }
  std::string Errors() const { return dir_.Dir().Read("stderr.txt"); }

  // Presses a key (xdotool's key names).
  void Press(const std::string& name) const { display_.Run({"xdotool", "key", name}); }
  // Presses a key and returns the key log's next line.
  std::string Key(const std::string& name) {
    Press(name);
    return keys_.Next();
  }

  std::map<std::string, int> Geometry() const {
    return ShellValues(display_.Run({"xdotool", "getwindowgeometry", "--shell", std::to_string(window_)}).Output);
  }

  int Wait() { return program_ ? program_->Wait() : -1; }

 private:
  VirtualDisplay display_;
  std::string ini_;
  ProgramDir dir_;
  PipeLines keys_;
  std::unique_ptr<BackgroundProgram> program_;
  unsigned long window_ = 0;
};

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    if (!SdlDriverBuilt()) GTEST_SKIP() << "SDL.VDI was not built";
  }
};

struct KeyCase {
  const char* key;    // xdotool's name
  const char* codes;  // the key log's line: character, scan code; "" for none
};

// Types each key into the window and checks what the program was handed;
// ends the program with Ctrl+Break.
void CheckKeys(WindowRun& run, const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.key);
    if (*c.codes) {
      EXPECT_EQ(run.Key(c.key), c.codes);
    } else {
      run.Press(c.key);
      EXPECT_EQ(run.Key(Marker), MarkerCodes) << "the key came through";
    }
  }
  run.Press("ctrl+Pause");
  EXPECT_EQ(run.Wait(), 255) << run.Errors();
}

TEST_F(SdlWindowTest, KeysArriveAsThePcKeyboardsCodes) {
  WindowRun run(DefaultScale);
  ASSERT_TRUE(run.Ok()) << run.Errors();
  // The display has the US layout.
  CheckKeys(run, {
                     {"Return", "0D 1C"},     {"ctrl+Return", "0A 1C"}, {"Escape", "1B 01"},
                     {"Tab", "09 0F"},        {"BackSpace", "08 0E"},   {"space", "20 39"},
                     {"a", "61 1E"},          {"shift+a", "41 1E"},     {"y", "79 15"},
                     {"ctrl+a", "01 1E"},     {"ctrl+c", "03 2E"},      {"alt+a", "00 1E"},
                     // Alt+letter by position: the key labelled Y here sits
                     // where the German keyboard has its Z (15h), Z where it
                     // has Y (2Ch).
                     {"alt+y", "00 15"},      {"alt+z", "00 2C"},       {"F1", "00 3B"},
                     {"F10", "00 44"},        {"F11", "00 85"},         {"F12", "00 86"},
                     {"shift+F1", "00 54"},   {"Up", "E0 48"},          {"Home", "E0 47"},
                     {"Next", "E0 51"},       {"Delete", "E0 53"},      {"ctrl+Prior", "E0 84"},
                     {"ctrl+Next", "E0 76"},  {"shift+Tab", "00 0F"},   {"shift", ""},
                 });
}

TEST_F(SdlWindowTest, GermanLayoutTypesItsLettersWithTheKeysScanCodes) {
  if (!OnPath("setxkbmap")) GTEST_SKIP() << "setxkbmap is not installed";
  WindowRun run(DefaultScale);
  ASSERT_TRUE(run.Ok()) << run.Errors();
  ASSERT_EQ(run.Display().Run({"setxkbmap", "-layout", "de"}).Status, 0);
  CheckKeys(run, {
                     {"z", "7A 15"},          {"y", "79 2C"},          {"ctrl+z", "1A 15"},
                     {"alt+z", "00 15"},      {"alt+y", "00 2C"},      {"adiaeresis", "84 28"},
                     {"Udiaeresis", "9A 1A"}, {"ssharp", "E1 0C"},     {"at", "40 10"},
                     {"backslash", "5C 0C"},
                     // Characters without a code page 437 form are dropped
                     // (the section sign's is the glyph of a control code).
                     {"EuroSign", ""},        {"section", ""},
                 });
}

// The outlines of the viewer's four tiled drawing windows.
bool OnDrawingWindowFrame(int x, int y) {
  const int frames[4][4] = {{0, 25, 317, 249}, {322, 25, 639, 249}, {0, 255, 317, 479}, {322, 255, 639, 479}};
  for (const auto& f : frames) {
    const bool inside = f[0] <= x && x <= f[2] && f[1] <= y && y <= f[3];
    if (inside && (x == f[0] || x == f[2] || y == f[1] || y == f[3])) return true;
  }
  return false;
}

TEST_F(SdlWindowTest, WindowShowsTheHeadlessScreenWithTheCursorUnderThePointer) {
  const int x = 157, y = 93;  // screen pixel the pointer goes to
  WindowRun run(DefaultScale);
  ASSERT_TRUE(run.Ok()) << run.Errors();
  const std::map<std::string, int> geometry = run.Geometry();
  ASSERT_EQ(geometry.at("WIDTH"), ScreenWidth * DefaultScale);
  ASSERT_EQ(geometry.at("HEIGHT"), ScreenHeight * DefaultScale);
  // A key first: once it comes through, the program polls, its start-up
  // (which centres the pointer at the first poll) is over.
  ASSERT_EQ(run.Key(Marker), MarkerCodes);
  // On a loaded machine the start-up's centring warp can still reach the X
  // server after the test's move; the move is then made again.
  std::map<std::string, int> pointer;
  for (int attempt = 0; attempt < 3; ++attempt) {
    run.Display().Run({"xdotool", "mousemove", "--window", std::to_string(run.Window()),
                       std::to_string(x * DefaultScale + 1), std::to_string(y * DefaultScale + 1)});
    // Each key the window driver hands over ends its poll, and each poll
    // first shows what changed: when the second key arrives, the frame with
    // the cursor moved by the first poll is on the display.
    ASSERT_EQ(run.Key(Marker), MarkerCodes);
    ASSERT_EQ(run.Key(Marker), MarkerCodes);
    pointer = ShellValues(run.Display().Run({"xdotool", "getmouselocation", "--shell"}).Output);
    if ((pointer.at("X") - geometry.at("X")) / DefaultScale == x &&
        (pointer.at("Y") - geometry.at("Y")) / DefaultScale == y)
      break;
  }
  EXPECT_EQ((pointer.at("X") - geometry.at("X")) / DefaultScale, x);
  EXPECT_EQ((pointer.at("Y") - geometry.at("Y")) / DefaultScale, y);

  const TempDir shots;
  const std::string xwdPath = shots.Path() + "/window.xwd";
  ASSERT_EQ(run.Display().Run({"xwd", "-root", "-silent", "-out", xwdPath}).Status, 0);
  Picture root;
  std::string error;
  ASSERT_TRUE(ReadXwd(xwdPath, root, error)) << error;
  run.Press("ctrl+Pause");
  EXPECT_EQ(run.Wait(), 255) << run.Errors();

  const std::string headlessIni = HeadlessIniWithBackground();
  ProgramDir headless(&headlessIni);
  const ProgramResult shot =
      headless.Run("move " + std::to_string(x) + " " + std::to_string(y) + "\nshot @DIR@/screen.png\nbreak\n");
  ASSERT_EQ(shot.Status, 255) << shot.Errors;
  Picture expected;
  ASSERT_TRUE(ReadPng(headless.Path("screen.png"), expected));
  ASSERT_EQ(expected.Width, ScreenWidth);

  // The window, pixel block by pixel block, against the headless screen.
  int wrong = 0, cursorPixels = 0;
  for (int sy = 0; sy < ScreenHeight; ++sy) {
    for (int sx = 0; sx < ScreenWidth; ++sx) {
      const std::uint32_t want = expected.At(sx, sy);
      for (int dy = 0; dy < DefaultScale; ++dy)
        for (int dx = 0; dx < DefaultScale; ++dx) {
          const std::uint32_t got = root.At(geometry.at("X") + sx * DefaultScale + dx,
                                            geometry.at("Y") + sy * DefaultScale + dy);
          if (got != want && wrong++ < 5)
            ADD_FAILURE() << "screen pixel " << sx << "," << sy << ": window shows " << std::hex << got
                          << ", headless " << want;
        }
      // Rows 0..21 hold the menu bar; the viewer's four drawing windows are
      // empty frames.
      if (sy > 21 && want != VgaColour(Background) && !OnDrawingWindowFrame(sx, sy)) {
        ++cursorPixels;
        EXPECT_TRUE(sx > x - 32 && sx < x + 32 && sy > y - 32 && sy < y + 32)
            << "not background and away from the pointer: " << sx << "," << sy;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(cursorPixels, 0) << "no cursor drawn";
}

TEST_F(SdlWindowTest, ScaleSettingSizesTheWindowAndClosingItEndsTheProgram) {
  WindowRun run(1, {"VDI_SCALE=1"});
  ASSERT_TRUE(run.Ok()) << run.Errors();
  const std::map<std::string, int> geometry = run.Geometry();
  EXPECT_EQ(geometry.at("WIDTH"), ScreenWidth);
  EXPECT_EQ(geometry.at("HEIGHT"), ScreenHeight);
  ASSERT_TRUE(run.Display().CloseWindow(run.Window()));
  EXPECT_EQ(run.Wait(), 255) << run.Errors();
}

TEST(SdlWindowWithoutDisplayTest, ProgramCannotStartAndSaysWhy) {
  if (!SdlDriverBuilt()) GTEST_SKIP() << "SDL.VDI was not built";
  const std::string ini = WindowIni();
  ProgramDir dir(&ini);
  BackgroundProgram program(dir.Path("orbanex"), dir.Dir().Path(), {}, OtherDisplays, dir.Path("stdout.txt"),
                            dir.Path("stderr.txt"));
  EXPECT_EQ(program.Wait(), 0);
  const std::string output = dir.Dir().Read("stdout.txt");
  EXPECT_NE(output.find("Fehler: 10"), std::string::npos) << output;
  EXPECT_NE(output.find("Videotreiber nicht gefunden."), std::string::npos) << output;
  // Standard error: the driver's reason, then once the program's line with
  // the way to run without a screen.
  const std::string errors = dir.Dir().Read("stderr.txt");
  const std::size_t reason = errors.find("SDL.VDI: no display"), line = errors.find("\norbanex: Fehler 10: ");
  EXPECT_NE(reason, std::string::npos) << errors;
  EXPECT_NE(line, std::string::npos) << errors;
  EXPECT_LT(reason, line) << errors;
  EXPECT_NE(errors.find("video=MEMORY"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("orbanex: ", line + 2), std::string::npos) << "said once: " << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
}

}  // namespace
