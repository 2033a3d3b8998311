#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/viewer/viewer_screen.h"
#include "viewer/viewer.h"

// What a person does without reading a manual, through the real program on
// the headless driver: pressing a menu item's bar, Enter on the button with
// the focus ring, typing a name as the load dialog opens, clicking a list
// that a typed mask has just reloaded, list keys, double clicks, the scroll
// bar's track and thumb, the arrow buttons, ending the about box, and the
// frames of the windows under another frame colour.
namespace viewer_test {
namespace {

constexpr int White = 15, Grey = 7, Black = 0;
const std::string Quit = "key Alt+D\nkey B\nkey Enter\n";
const Area Window1 = Outer[0].Inside();

std::vector<int> Frames(int current) {
  std::vector<int> colours(4, Grey);
  colours[current - 1] = White;
  return colours;
}

// A shot named Name with the pointer on the menu bar at Marker's place.
std::string ShotLines(int marker, const std::string& name) {
  return MarkerLines(marker) + "shot @DIR@/" + name + ".png\n";
}

// A whole screen: a shot that is missing (the program ended early) fails
// the check instead of being read beyond its end.
bool WholeScreen(const Picture& shot) {
  const bool whole = shot.Width == 640 && shot.Height == 480;
  EXPECT_TRUE(whole) << "no screenshot";
  return whole;
}

// The screenshot Name of the run; a missing one fails and reads as a black
// screen, so that the checks after it stay inside the picture.
Picture Screen(const ViewerDir& viewer, const std::string& name) {
  Picture shot = viewer.Shot(name);
  if (WholeScreen(shot)) return shot;
  shot.Width = 640;
  shot.Height = 480;
  shot.Rgb.assign(640 * 480 * 3, 0);
  return shot;
}

// Window 1 shows the sample drawing exactly as dxfshot draws it there.
void ExpectWindow1Shows(const Picture& shot, const std::string& sample) {
  SCOPED_TRACE(sample);
  EXPECT_EQ(DifferentPixels(shot, Window1, DxfShot(sample, Window1.Width(), Window1.Height()).Image), 0);
}

void ExpectWindow1Empty(const Picture& shot) { EXPECT_EQ(PixelsNotOf(shot, Window1, Black), 0); }

// The screens are the same below the menu bar, where the pointer is not.
bool SameBelowTheBar(const Picture& a, const Picture& b) {
  const std::size_t bar = static_cast<std::size_t>(MainArea.Y1) * a.Width * 3;
  return a.Rgb.size() == b.Rgb.size() && a.Rgb.size() > bar &&
         std::equal(a.Rgb.begin() + bar, a.Rgb.end(), b.Rgb.begin() + bar);
}

void CopySample(const ViewerDir& viewer, const std::string& sample, const std::string& as) {
  std::filesystem::copy_file(std::string(SOURCE_DIR "/resources/drawings/") + sample, viewer.Path(as),
                             std::filesystem::copy_options::overwrite_existing);
}

// Points of the load dialog on the screen (its client area starts at (100,
// 136)): rows of the file list and of the directory list; the file list's
// scroll bar (x 218..234, y 212..296) and its down arrow.
std::string FileRow(int row) { return At(FileListX, FirstFileY + 14 * row); }
std::string DirRow(int row) { return At(DirListX, FirstDirY + 14 * row); }
const std::string Ok = At(OkX, OkY);
constexpr int BarX = 226, ThumbY = 220, DownArrowY = 304;

// DXF/VIELE: P01.DXF .. P20.DXF, more than the file list's eight rows. Each
// is FLANGE.DXF but P02 (TEXTE), P04 (FLOORPLN), P09 (ALLKINDS) and P13
// (TEXTE), the files the journeys below must end on.
void MakeManyFiles(const ViewerDir& viewer) {
  std::filesystem::create_directory(viewer.Path("DXF/VIELE"));
  for (int n = 1; n <= 20; ++n) {
    const std::string name = std::string("DXF/VIELE/P") + (n < 10 ? "0" : "") + std::to_string(n) + ".DXF";
    const char* sample = n == 2 || n == 13 ? "TEXTE.DXF" : n == 4 ? "FLOORPLN.DXF" : n == 9 ? "ALLKINDS.DXF" : "FLANGE.DXF";
    CopySample(viewer, sample, name);
  }
}
// The load dialog opened on DXF/VIELE (the third directory entry: "..",
// TEILE, VIELE, [C:]).
const std::string OpenViele = "key Alt+D\nkey L\nclick " + DirRow(2) + "\n";

struct Journey {
  const char* Name;
  std::function<void(const ViewerDir&)> Prepare;  // files or settings beside the standard ones
  std::string Script;                             // Quit follows
  std::function<void(const ViewerDir&, const ProgramResult&)> Check;
};

const std::vector<Journey>& Journeys() {
  static const std::vector<Journey> journeys = {
      {"a press on a menu item's bar left of its text chooses it; on the box's padding nothing, "
       "and the window beneath stays as it was",
       nullptr,
       "key Alt+F\nkey 2\nkey Alt+F\nclick 70 60\n" + ShotLines(1, "padding") + "key Esc\n" +
           ShotLines(2, "after-padding") + "key Alt+F\nclick 74 60\n" + ShotLines(3, "bar"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         constexpr int HighBkGnd = 4;
         EXPECT_EQ(Screen(viewer, "padding").At(170, 30), VgaColour(HighBkGnd)) << "the box is open, item 1 lit";
         EXPECT_EQ(FrameColours(Screen(viewer, "after-padding")), Frames(2)) << "window 1 beneath was not chosen";
         EXPECT_EQ(FrameColours(Screen(viewer, "bar")), Frames(3)) << "\"Fenster 3\" chosen at x 74";
       }},
      {"Enter on a focused \"Nein\" goes on; Enter on a focused \"Abbruch\" cancels the load",
       nullptr,
       ShotLines(1, "before") + "key Alt+D\nkey B\nkey Tab\nkey Tab\nkey Enter\n" + ShotLines(2, "after-nein") +
           "key Alt+D\nkey L\ntype FLANGE.DXF\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Enter\n" +
           ShotLines(3, "after-abbruch"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         EXPECT_TRUE(SameBelowTheBar(Screen(viewer, "after-nein"), Screen(viewer, "before"))) << "still running, box gone";
         ExpectWindow1Empty(Screen(viewer, "after-abbruch"));
         EXPECT_TRUE(SameBelowTheBar(Screen(viewer, "after-abbruch"), Screen(viewer, "before")));
       }},
      {"a name typed as soon as the load dialog opens goes into the name line",
       nullptr, "key Alt+D\nkey L\ntype FLANGE.DXF\nkey Enter\n" + ShotLines(1, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult&) { ExpectWindow1Shows(Screen(viewer, "loaded"), "FLANGE.DXF"); }},
      {"a name of 100 characters is typed whole, the line scrolling",
       [](const ViewerDir& viewer) { CopySample(viewer, "FLANGE.DXF", "DXF/" + std::string(96, 'L') + ".DXF"); },
       "key Alt+D\nkey L\ntype " + std::string(96, 'L') + ".DXF\n" + ShotLines(1, "long-name") + "key Enter\n" +
           ShotLines(2, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult&) { ExpectWindow1Shows(Screen(viewer, "loaded"), "FLANGE.DXF"); }},
      {"a name without * or ? leaves the mask: the list still lists every file",
       nullptr,
       TypeInLoadDialog("NICHTDA.DXF") + "key Enter\n" + ShotLines(1, "not-found") + "click " + FileRow(1) +
           "\nclick " + Ok + "\nkey Esc\n" + ShotLines(2, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult& run) {
         EXPECT_GT(Count(Between(run.OpLog, 1, 2), "\"FLOORPLN.DXF\""), 0) << "the file chosen from the list";
         ExpectWindow1Shows(Screen(viewer, "loaded"), "FLOORPLN.DXF");
       }},
      {"a click on the file list that a typed mask reloads chooses nothing when another entry is there now",
       nullptr,
       TypeInLoadDialog("T*") + "click " + FileRow(0) + "\n" + ShotLines(1, "clicked") + "click " + Ok +
           "\nkey Esc\n" + ShotLines(2, "cancelled"),
       [](const ViewerDir& viewer, const ProgramResult& run) {
         // The name line's text is drawn at client (152, 23).
         const std::vector<std::string> click = Between(run.OpLog, 1, 2);
         EXPECT_EQ(Count(click, "OutText 152 23 \"TEXTE.DXF\""), 0) << "TEXTE.DXF came under the pointer";
         ExpectWindow1Empty(Screen(viewer, "cancelled"));
       }},
      {"a click on the reloaded file list chooses the entry when it is still the one under the pointer",
       nullptr, TypeInLoadDialog("FL*") + "click " + FileRow(1) + "\nclick " + Ok + "\n" + ShotLines(1, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         ExpectWindow1Shows(Screen(viewer, "loaded"), "FLOORPLN.DXF");
       }},
      {"End moves the list cursor to the last file",
       nullptr, "key Alt+D\nkey L\nkey Tab\nkey Tab\nkey Tab\nkey End\nkey Enter\n" + ShotLines(1, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult&) { ExpectWindow1Shows(Screen(viewer, "loaded"), "TEXTE.DXF"); }},
      {"Home goes back to the first file, a letter to the next file starting with it",
       nullptr, "key Alt+D\nkey L\nkey Tab\nkey Tab\nkey Tab\nkey End\nkey Home\nkey f\nkey Enter\n" +
                    ShotLines(1, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         ExpectWindow1Shows(Screen(viewer, "loaded"), "FLOORPLN.DXF");
       }},
      {"a double click on a file loads it",
       nullptr, "key Alt+D\nkey L\nclick " + FileRow(1) + "\nwait 4\nclick " + FileRow(1) + "\n" +
                    ShotLines(1, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         ExpectWindow1Shows(Screen(viewer, "loaded"), "FLOORPLN.DXF");
       }},
      {"two clicks on a file more than the double-click interval apart only choose it",
       nullptr, "key Alt+D\nkey L\nclick " + FileRow(1) + "\nwait 9\nclick " + FileRow(1) + "\n" +
                    ShotLines(1, "open") + "key Esc\n" + ShotLines(2, "cancelled"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         EXPECT_FALSE(SameBelowTheBar(Screen(viewer, "open"), Screen(viewer, "cancelled"))) << "the dialog was still open";
         ExpectWindow1Empty(Screen(viewer, "cancelled"));
       }},
      {"a double click on a directory enters it once",
       nullptr, "key Alt+D\nkey L\nclick " + DirRow(1) + "\n" + ShotLines(1, "teile") + "click " + DirRow(0) +
                    "\nclick " + DirRow(0) + "\n" + ShotLines(2, "back") + "click " + FileRow(0) + "\nclick " + Ok +
                    "\n" + ShotLines(3, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult& run) {
         EXPECT_GT(Count(run.OpLog, "\"ALLKINDS.DXF\""), 0) << "TEILE entered";
         // The second click of the double click on ".." did not go on to
         // the parent of DXF: its first file is FLANGE.DXF.
         ExpectWindow1Shows(Screen(viewer, "loaded"), "FLANGE.DXF");
       }},
      {"a press on the scroll bar's track below the thumb shows the next page",
       MakeManyFiles, OpenViele + "click " + At(BarX, 280) + "\n" + ShotLines(1, "paged") + "key Enter\n" +
                          ShotLines(2, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         ExpectWindow1Shows(Screen(viewer, "loaded"), "ALLKINDS.DXF");  // P09, the new page's first
       }},
      {"a click on the thumb without moving leaves the list as it was",
       MakeManyFiles, OpenViele + "click " + FileRow(3) + "\nclick " + At(BarX, ThumbY) + "\nkey Enter\n" +
                          ShotLines(1, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         ExpectWindow1Shows(Screen(viewer, "loaded"), "FLOORPLN.DXF");  // P04, where the cursor was
       }},
      {"a thumb drag that drifts sideways off the bar and the dialog keeps following",
       MakeManyFiles, OpenViele + "move " + At(BarX, ThumbY) + "\npress left\nmove " + At(BarX, 262) +
                          "\nmove 600 272\nrelease left\nkey Enter\n" + ShotLines(1, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         ExpectWindow1Shows(Screen(viewer, "loaded"), "TEXTE.DXF");  // P13: the last page's first
       }},
      {"the down arrow held for less than the repeat delay moves one line",
       MakeManyFiles, OpenViele + "move " + At(BarX, DownArrowY) + "\npress left\nwait 5\nrelease left\nkey Enter\n" +
                          ShotLines(1, "loaded"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         ExpectWindow1Shows(Screen(viewer, "loaded"), "TEXTE.DXF");  // P02
       }},
      {"the about box ends on Space and on the middle button, not on a digit",
       nullptr,
       ShotLines(1, "before") + "key Alt+I\nkey B\nwait 3\nkey 5\nwait 3\nshot @DIR@/running.png\nkey Space\nwait 1\n" +
           ShotLines(2, "after-space") + "key Alt+I\nkey B\nwait 3\npress middle\nrelease middle\nwait 1\n" +
           ShotLines(3, "after-middle"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         const Picture before = Screen(viewer, "before");
         EXPECT_FALSE(SameBelowTheBar(Screen(viewer, "running"), before)) << "the box stayed after the digit";
         EXPECT_TRUE(SameBelowTheBar(Screen(viewer, "after-space"), before));
         EXPECT_TRUE(SameBelowTheBar(Screen(viewer, "after-middle"), before));
       }},
      {"with another WinFrame colour the windows not current are drawn in 7 from the start",
       [](const ViewerDir& viewer) { std::ofstream(viewer.Path("ORBANEX.INI"), std::ios::app) << "WinFrame=4\r\n"; },
       ShotLines(1, "start") + "click 480 100\n" + ShotLines(2, "window2"),
       [](const ViewerDir& viewer, const ProgramResult&) {
         EXPECT_EQ(FrameColours(Screen(viewer, "start")), Frames(1));
         EXPECT_EQ(FrameColours(Screen(viewer, "window2")), Frames(2));
       }},
  };
  return journeys;
}

TEST(EverydayJourneys, EachEndsAsAPersonExpects) {
  for (const Journey& journey : Journeys()) {
    SCOPED_TRACE(journey.Name);
    const ViewerDir viewer;
    if (journey.Prepare) journey.Prepare(viewer);
    const ProgramResult run = viewer.Run(journey.Script + Quit);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Output, "Programm beendet.\n");
    if (run.Status == 0) journey.Check(viewer, run);
    // ORBANEX_SHOTS=FOLDER keeps each journey's screenshots in a folder of its own.
    if (const char* keep = std::getenv("ORBANEX_SHOTS")) {
      const std::filesystem::path to = std::filesystem::path(keep) / std::to_string(&journey - Journeys().data());
      std::filesystem::create_directories(to);
      for (const auto& file : std::filesystem::directory_iterator(viewer.Path("")))
        if (file.path().extension() == ".png")
          std::filesystem::copy_file(file.path(), to / file.path().filename(),
                                     std::filesystem::copy_options::overwrite_existing);
    }
  }
}

// A left press makes a window current also when the same event reports
// pointer motion (a press that came in the same poll as a move).
TEST(EverydayJourneys, ALeftPressWithTheMoveBitMakesTheWindowCurrent) {
  const struct {
    const char* Name;
    std::uint8_t Buttons;
    bool Current;
  } cases[] = {
      {"left press", MbLeftPressed, true},
      {"left press while moving", MbLeftPressed | MbMoved, true},
      {"a move", MbMoved, false},
      {"right press while moving", MbRightPressed | MbMoved, false},
      {"left release while moving", MbLeftReleased | MbMoved, false},
  };
  const std::int16_t kept = Viewer.CurrentWindow;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Viewer.CurrentWindow = CmWindow1;
    Event e{};
    e.Kind = EvMouse;
    e.Buttons = c.Buttons;
    e.X = 10;
    e.Y = 10;
    DrawingWindowHandler<3>(e);
    EXPECT_EQ(Viewer.CurrentWindow, c.Current ? CmWindow1 + 2 : CmWindow1);
  }
  Viewer.CurrentWindow = kept;
}

// The demo session of `make run` without a display ends through the quit
// question.
TEST(EverydayJourneys, TheDemoSessionEndsThroughTheQuitQuestion) {
  const TempDir shots;
  ProgramDir program(nullptr);
  std::string script = ReadAll(SOURCE_DIR "/resources/demo.script");
  for (std::size_t at; (at = script.find("@SHOTS@")) != std::string::npos;) script.replace(at, 7, shots.Path());
  program.Dir().Write("ORBANEX.INI", HeadlessIniWithMemory(program));
  const ProgramResult run = program.RunFromStart(script);
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(run.Output, "Programm beendet.\n");
  EXPECT_GT(Count(run.OpLog, "\"Programm wirklich beenden ?\""), 0);
  EXPECT_TRUE(std::filesystem::exists(shots.Path() + "/question-ja.png"));
}

}  // namespace
}  // namespace viewer_test
