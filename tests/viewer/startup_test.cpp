/*
 * Runs the real program on the headless driver to pin down how it starts and how it ends. Tests
 * build a program directory from an edited configuration text, run a script in it, then compare
 * exit status, output, the driver's operation log or a screenshot. A failure while starting is
 * told on standard output with status 0, a break or a used-up script gives 255 and prints nothing,
 * and running out of room for a saved screen gives 40 on standard error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

#include "tests/support/png_read.h"
#include "tests/support/program_run.h"

namespace {

// Drops every carriage return, so CR LF becomes LF throughout the text, not just in one line.
std::string WithLfLineEnds(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Code 1 gives "Programm kann nicht gestartet werden. Fehler: 1", then the text on a line of its
// own; both lines end in LF.
std::string FailureLines(int code, const std::string& text) {
  return "Programm kann nicht gestartet werden. Fehler: " + std::to_string(code) + "\n" + text + "\n";
}

TEST(Startup, MissingConfigurationEndsWithTheErrorLines) {
  ProgramDir program;
  const ProgramResult run = program.Run("");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Output, FailureLines(1, "Initialisierungsdatei nicht gefunden."));
}

TEST(Startup, DriverFailuresEndWithTheirCodeAndText) {
  const std::string ini = HeadlessIni();
  TempDir drivers;
  std::string header(256, '\0');
  // Both numbers are stored low byte first: 6502 is 0x1966, so 0x66 then 0x19; 260 is 0x0104, so
  // 0x04 then 0x01.
  header[0xE0] = static_cast<char>(6502 & 0xFF), header[0xE1] = static_cast<char>(6502 >> 8);
  header[0xE2] = static_cast<char>(260 & 0xFF), header[0xE3] = static_cast<char>(260 >> 8);
  std::string badVersion = header;
  badVersion[0xE4] = 0x21;
  std::string badSignature = header;
  // Clearing the low byte turns 260 into 256, while the 6502 before it stays intact.
  badSignature[0xE2] = 0;
  drivers.Write("VERSION.VDI", badVersion + std::string(512, 'x'));
  drivers.Write("SIGN.VDI", badSignature + std::string(512, 'x'));
  const std::string there = "VDIDir=" + drivers.DosPath();
  const struct {
    const char* Name;
    std::string Ini;
    int Code;
    const char* Text;
  } cases[] = {
      {"missing driver file", WithLine(ini, "video", "video=NOTHERE"), 10, "Videotreiber nicht gefunden."},
      {"wrong signature", WithLine(WithLine(ini, "video", "video=SIGN"), "VDIDir", there), 11,
       "Kein gültiger Videotreiber."},
      {"wrong version", WithLine(WithLine(ini, "video", "video=VERSION"), "VDIDir", there), 12,
       "Falsche Videotreiberversion."},
      {"missing video key", WithLine(ini, "video", ""), 3, "Videotreiber nicht spezifiziert."},
      {"missing hardware block", WithoutBlock(ini, "hardware"), 2, "Hardware-Block nicht gefunden."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramDir program(&c.Ini);
    const ProgramResult run = program.Run("");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output, FailureLines(c.Code, c.Text));
    EXPECT_EQ(run.Errors, "") << "standard output told it all: there was no screen to miss";
    EXPECT_FALSE(std::filesystem::exists(program.Path("last.png"))) << "no screen was opened";
  }
}

TEST(Startup, MissingMenuResourceEndsWithTwenty) {
  const std::string ini = HeadlessIni();
  // The false leaves the directory without ORBANEX.rsc; the configuration is good, so the program
  // gets as far as opening the screen.
  ProgramDir program(&ini, false);
  const ProgramResult run = program.Run("");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Output, FailureLines(20, "Menü-Resourcedatei nicht gefunden."));
  EXPECT_TRUE(std::filesystem::exists(program.Path("last.png"))) << "the screen was open and is closed";
}

TEST(Startup, CtrlBreakEndsWithStatus255AndClosesTheScreen) {
  const std::string ini = HeadlessIni();
  ProgramDir program(&ini);
  // The wait after the break keeps the script from running out, which would also end with 255 and
  // hide a break that had no effect.
  const ProgramResult run = program.Run("wait 2\nbreak\nwait 50\n");
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Output, "");  // neither the closing line nor a report
  ASSERT_FALSE(run.OpLog.empty());
  EXPECT_EQ(run.OpLog.front(), "DrvInit");
  EXPECT_EQ(run.OpLog.back(), "DrvClose");
  EXPECT_TRUE(std::filesystem::exists(program.Path("last.png")));
}

TEST(Startup, AnExhaustedScriptEndsTheIdleProgram) {
  const std::string ini = HeadlessIni();
  ProgramDir program(&ini);
  const ProgramResult run = program.Run("wait 3\n");
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.OpLog.back(), "DrvClose");
}

TEST(Startup, TheScreenShowsTheBackgroundRole) {
  const struct {
    const char* Name;
    std::string Ini;
    int Colour;
  } cases[] = {
      {"default", HeadlessIni(), 0},
      {"configured", WithLine(HeadlessIni(), "; ScrnBkGnd", "ScrnBkGnd=1"), 1},
      // Saved by a Linux editor, and a line added with echo "ScrnBkGnd=4" >> ORBANEX.INI.
      {"LF line ends", WithLfLineEnds(WithLine(HeadlessIni(), "; ScrnBkGnd", "ScrnBkGnd=2")), 2},
      {"line appended with LF", HeadlessIni() + "ScrnBkGnd=4\n", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramDir program(&c.Ini);
    const ProgramResult run = program.Run("wait 2\nshot @DIR@/screen.png\nbreak\n");
    EXPECT_EQ(run.Status, 255);
    Picture screen;
    ASSERT_TRUE(ReadPng(program.Path("screen.png"), screen));
    // The loops below read up to (639, 479), so a picture of another size must stop the test here.
    ASSERT_EQ(screen.Width, 640);
    ASSERT_EQ(screen.Height, 480);
    // Every pixel below the menu bar, off the frames of the four drawing
    // windows and away from the mouse cursor (in the middle) has the colour.
    const auto onFrame = [](int x, int y) {
      // Left, top, right and bottom of each window, edges included. Columns 318 to 321 and rows
      // 250 to 254 lie between the windows and are checked as background.
      const int frames[4][4] = {{0, 25, 317, 249}, {322, 25, 639, 249}, {0, 255, 317, 479}, {322, 255, 639, 479}};
      for (const auto& f : frames) {
        // The edge comparisons count only within the same rectangle: (317, 252) shares a column
        // with a frame but lies in the gap between the rows, so it is still checked.
        const bool inside = f[0] <= x && x <= f[2] && f[1] <= y && y <= f[3];
        if (inside && (x == f[0] || x == f[2] || y == f[1] || y == f[3])) return true;
      }
      return false;
    };
    // Counted, so that a wrong colour gives one failure and not one for each pixel.
    int wrong = 0;
    for (int y = 22; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if ((x < 300 || x > 360 || y < 220 || y > 280) && !onFrame(x, y) && screen.At(x, y) != VgaColour(c.Colour))
          ++wrong;
    EXPECT_EQ(wrong, 0);
    // Column 321 is in the gap between the windows, so no frame can account for a different colour
    // here.
    EXPECT_NE(screen.At(321, 242), VgaColour(c.Colour)) << "the cursor is drawn at the centre";
  }
}

TEST(Startup, TheCursorStartsCentredAndFollowsThePointer) {
  const std::string ini = HeadlessIni();
  ProgramDir program(&ini);
  const ProgramResult run = program.Run("move 100 50\nwait 1\nbreak\n");
  EXPECT_EQ(run.Status, 255);
  // Whole log lines are compared, and only their presence: the order of the two entries is not
  // tested.
  const auto first = std::find(run.OpLog.begin(), run.OpLog.end(), "CursorStart 320 240");
  EXPECT_NE(first, run.OpLog.end());
  EXPECT_NE(std::find(run.OpLog.begin(), run.OpLog.end(), "DrawCursor 100 50"), run.OpLog.end());
}

}  // namespace

namespace {

// No store has room for the screen under the menu's message (a working
// directory without free space, the heap and EMS above their limits): the
// program ends with 40 and says so on standard error, nothing on standard
// output.
TEST(Startup, AFatalEndSaysSoOnStandardError) {
  std::string ini = HeadlessIni();
  // The header with its CR LF is 10 characters, so the limits land directly below it, inside the
  // memory section.
  ini.insert(ini.find("[memory]\r\n") + 10, "HeapMin=2000000\r\nEMSPagesMin=30000\r\n");
  ProgramDir program(&ini);
  // StartProgram gets this script file as written, so the start-up notice has to be closed by the
  // script itself.
  program.Dir().Write("test.script", std::string(CloseNotice) + "key Alt+D\n");
  // No file can be created in /proc, which rules out swap files; the two output files go to the
  // program directory by full path.
  const pid_t pid = StartProgram(program.Path("orbanex"), "/proc", {"VDI_SCRIPT=" + program.Path("test.script")}, {},
                                 program.Path("stdout.txt"), program.Path("stderr.txt"));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status means something only after a normal exit, not after death by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 40);
  EXPECT_EQ(program.Dir().Read("stdout.txt"), "");
  EXPECT_EQ(program.Dir().Read("stderr.txt"), "orbanex: Fehler 40: Zu wenig Heap-Speicher.\n");
}

}  // namespace
