#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/viewer/viewer_screen.h"

// The drawing windows and the load dialog through the real program on the
// headless driver: which input makes a window current, the ways a load is
// cancelled or refused, and where the dialog starts.
namespace viewer_test {
namespace {

constexpr int White = 15, Grey = 7;
const std::string Quit = "key Alt+D\nkey B\nkey Enter\n";

std::vector<int> Frames(int current) {
  std::vector<int> colours(4, Grey);
  colours[current - 1] = White;
  return colours;
}

TEST(DrawingWindows, OnlyALeftPressOrTheMenuMakesAWindowCurrent) {
  const struct {
    const char* Name;
    const char* Lines;
    int Current;
  } cases[] = {
      {"left click in window 3", "click 100 350", 3},
      {"left click on window 2's frame: outside its client area", "click 322 100", 1},
      {"right click in window 2", "move 400 100\npress right\nrelease right", 1},
      {"middle click in window 4", "move 400 350\npress middle\nrelease middle", 1},
      {"moving over window 4", "move 400 350\nmove 420 360", 1},
      {"pressed in window 3, released in window 2", "move 100 350\npress left\nmove 400 100\nrelease left", 3},
      {"click in the gap between the windows", "click 319 100", 1},
      {"menu item Fenster 2", "key Alt+F\nkey 2", 2},
      {"menu item Fenster 4, then Fenster 1", "key Alt+F\nkey 4\nkey Alt+F\nkey 1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ViewerDir viewer;
    const ProgramResult run = viewer.Run(std::string("wait 1\n") + c.Lines + "\n" + MarkerLines(1) +
                                         "shot @DIR@/frames.png\nkey Alt+F\nshot @DIR@/menu.png\n" + "key Esc\n" +
                                         Quit);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(FrameColours(viewer.Shot("frames")), Frames(c.Current));
    EXPECT_EQ(CheckedWindows(viewer.Shot("menu")), std::vector<int>{c.Current});
  }
}

// Each window draws its own file in that file's colours, whatever was drawn
// before, also in a tile redraw of all four after the zoomed view. (With one
// layer table growing over all redraws, ALLKINDS.DXF and FLOORPLN.DXF, read
// after the others, would lose the colours of their layers.)
TEST(DrawingWindows, FourWindowsDrawFourFiles) {
  const char* const files[4] = {"FLANGE.DXF", "TEXTE.DXF", "ALLKINDS.DXF", "FLOORPLN.DXF"};
  const char* const typed[4] = {"FLANGE.DXF", "TEXTE.DXF", "TEILE\\ALLKINDS.DXF", "FLOORPLN.DXF"};
  std::string script;
  for (int n = 0; n < 4; ++n)
    script += "key Alt+F\nkey " + std::to_string(n + 1) + "\n" + TypeInLoadDialog(typed[n]) + "key Enter\n";
  const ViewerDir viewer;
  const ProgramResult run = viewer.Run(script + "key Alt+F\nkey Z\n" + MarkerLines(1) + "key Alt+F\nkey A\n" +
                                       MarkerLines(2) + "shot @DIR@/four.png\n" + Quit);
  EXPECT_EQ(run.Status, 0) << run.Errors;
  const Picture shot = viewer.Shot("four");
  const std::vector<std::string> redraw = Between(run.OpLog, 1, 2);
  EXPECT_EQ(FrameColours(shot), Frames(4));
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(files[n]);
    const Area client = Outer[n].Inside();
    const Reference& reference = DxfShot(files[n], client.Width(), client.Height());
    EXPECT_EQ(DifferentPixels(shot, client, reference.Image), 0);
    EXPECT_EQ(LinesIn(redraw, client), reference.Lines);
  }
}

// In the zoomed view the windows are closed: loading and clearing act on the
// main area, and the current window keeps the result for the tiled view.
TEST(DrawingWindows, LoadAndClearInTheZoomedViewUseTheMainArea) {
  const ViewerDir viewer;
  const ProgramResult run = viewer.Run(
      TypeInLoadDialog("FLANGE.DXF") + "key Enter\nkey Alt+F\nkey 2\nkey Alt+F\nkey Z\n" +
      TypeInLoadDialog("FLOORPLN.DXF") + "key Enter\n" + MarkerLines(1) + "shot @DIR@/loaded.png\n" +
      "key Alt+F\nkey A\n" + MarkerLines(2) + "shot @DIR@/tiled.png\nkey Alt+F\nkey 1\nkey Alt+F\nkey Z\n" +
      "key Alt+D\nkey E\n" + MarkerLines(3) + "shot @DIR@/cleared.png\nkey Alt+F\nkey A\n" + MarkerLines(4) +
      "shot @DIR@/back.png\n" + Quit);
  EXPECT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(DifferentPixels(viewer.Shot("loaded"), MainArea, DxfShot("FLOORPLN.DXF", 640, 458).Image), 0);
  const Picture tiled = viewer.Shot("tiled");
  EXPECT_EQ(FrameColours(tiled), Frames(2));
  EXPECT_EQ(DifferentPixels(tiled, Outer[0].Inside(), DxfShot("FLANGE.DXF", 316, 223).Image), 0);
  EXPECT_EQ(DifferentPixels(tiled, Outer[1].Inside(), DxfShot("FLOORPLN.DXF", 316, 223).Image), 0);
  EXPECT_EQ(PixelsNotOf(viewer.Shot("cleared"), MainArea, 0), 0);
  const Picture back = viewer.Shot("back");
  EXPECT_EQ(FrameColours(back), Frames(1));
  EXPECT_EQ(PixelsNotOf(back, Outer[0].Inside(), 0), 0) << "window 1 lost its file";
  EXPECT_EQ(DifferentPixels(back, Outer[1].Inside(), DxfShot("FLOORPLN.DXF", 316, 223).Image), 0);
}

// Each way of leaving the dialog without a file leaves window 1 with its
// drawing: the screen is as before, and a later redraw still draws it.
TEST(LoadDialog, CancelledOrRefusedLoadsChangeNothing) {
  const struct {
    const char* Name;
    std::string Lines;
    bool StaysOpen;  // the dialog is still open after the lines
  } cases[] = {
      {"Esc", "key Alt+D\nkey L\nkey Esc", false},
      {"Abbruch", "key Alt+D\nkey L\nclick " + At(CancelX, CancelY), false},
      {"a name typed, then Abbruch", TypeInLoadDialog("FLOORPLN.DXF") + "click " + At(CancelX, CancelY), false},
      {"a name typed, then Esc", TypeInLoadDialog("FLOORPLN.DXF") + "key Esc", false},
      {"OK on a name that is not there", TypeInLoadDialog("FEHLT.DXF") + "click " + At(OkX, OkY), true},
      {"Enter on a name that is not there", TypeInLoadDialog("FEHLT.DXF") + "key Enter", true},
      {"OK on a directory", TypeInLoadDialog("TEILE") + "key Enter", true},
      {"OK on the mask", "key Alt+D\nkey L\nclick " + At(OkX, OkY), true},
  };
  const Area client = Outer[0].Inside();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ViewerDir viewer;
    const ProgramResult run = viewer.Run(TypeInLoadDialog("FLANGE.DXF") + "key Enter\n" + MarkerLines(1) +
                                         "shot @DIR@/before.png\n" + c.Lines + "\n" + MarkerLines(2) +
                                         "shot @DIR@/after.png\nkey Esc\n" + MarkerLines(3) +
                                         "shot @DIR@/closed.png\nkey Alt+F\nkey Z\n" + MarkerLines(4) +
                                         "shot @DIR@/zoomed.png\n" + Quit);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    const Picture before = viewer.Shot("before"), after = viewer.Shot("after"), closed = viewer.Shot("closed");
    // The dialog's background (DlgBkGnd 11) inside its client area.
    EXPECT_EQ(after.At(300, 330) == VgaColour(11), c.StaysOpen);
    EXPECT_TRUE(std::equal(before.Rgb.begin() + 22 * 640 * 3, before.Rgb.end(), closed.Rgb.begin() + 22 * 640 * 3))
        << "the screen below the bar is as before";
    EXPECT_EQ(DifferentPixels(closed, client, DxfShot("FLANGE.DXF", 316, 223).Image), 0);
    EXPECT_EQ(LinesIn(Between(run.OpLog, 1, 3), client), std::vector<std::string>{}) << "nothing was redrawn";
    EXPECT_EQ(DifferentPixels(viewer.Shot("zoomed"), MainArea, DxfShot("FLANGE.DXF", 640, 458).Image), 0)
        << "the window still has its file";
  }
}

// The names of the root's subdirectories, hidden ones included.
std::vector<std::string> RootDirectories() {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/", ignored))
    if (entry.is_directory(ignored)) names.push_back(entry.path().filename().string());
  return names;
}

// The dialog opens under its title with the mask "*.DXF" in its name line, so
// the file list leaves other files out. Where DXFDir names no folder, it
// opens in the program's directory, which holds the folder DXF.
TEST(LoadDialog, StartsInTheDrawingDirectoryOrTheRoot) {
  const std::vector<std::string> drawings = {"FLANGE.DXF", "KAPUTT.DXF", "TEILE"};
  const std::vector<std::string> root = RootDirectories();
  const std::vector<std::string> program = {"DXF"};
  const struct {
    const char* Name;
    std::string DxfDirLine;
    const std::vector<std::string>& Candidates;
    int Shown;    // how many of the candidates are drawn when the dialog opens (-1: at least one)
    bool Parent;  // ".." among the entries
  } cases[] = {
      {"DXFDir without a trailing backslash", "DXFDir=@DXF@", drawings, 3, true},
      {"DXFDir with a trailing backslash", "DXFDir=@DXF@\\", drawings, 3, true},
      {"no DXFDir: the root", "", root, -1, false},
      // The dialog has its ways out: "..", the folders and the drive.
      {"DXFDir names a folder that is not there: the program's directory", "DXFDir=@DXF@\\FEHLT", program, 1,
       true},
      {"DXFDir names a file: the program's directory", "DXFDir=@DXF@\\KAPUTT.DXF", program, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ViewerDir viewer(c.DxfDirLine);
    std::ofstream(viewer.Path("DXF/NOTIZ.TXT")) << "keine Zeichnung\n";
    const ProgramResult run = viewer.Run(MarkerLines(1) + "key Alt+D\nkey L\n" + MarkerLines(2) + "key Esc\n" + Quit);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    const std::vector<std::string> opened = Between(run.OpLog, 1, 2);
    // 440 x 210 with a caption, centred: the caption's inside, then the title
    // centred in it, and the main panel's inside.
    EXPECT_EQ(Count(opened, "SetViewport 100 120 538 133"), 1);
    EXPECT_EQ(Count(opened, "OutText 160 0 \"DXF-Datei laden\" 11 0"), 1);
    EXPECT_GT(Count(opened, "SetViewport 100 136 538 360"), 0);
    EXPECT_EQ(Count(opened, "OutText 152 23 \"*.DXF\" 0 0"), 1) << "the mask in the name line";
    EXPECT_EQ(Count(opened, "\"NOTIZ.TXT\""), 0);
    int shown = 0;
    for (const std::string& entry : c.Candidates) shown += Count(opened, "\"" + entry + "\"") > 0;
    if (c.Shown < 0)
      EXPECT_GT(shown, 0);
    else
      EXPECT_EQ(shown, c.Shown);
    EXPECT_EQ(Count(opened, "\"..\"") > 0, c.Parent);
  }
}

// A drawing typed with a trailing-backslash DXFDir loads as with the plain
// one: the dialog's path has one "\" between directory and name.
TEST(LoadDialog, ATypedNameLoadsWhateverDxfDirEndsWith) {
  for (const char* line : {"DXFDir=@DXF@", "DXFDir=@DXF@\\"}) {
    SCOPED_TRACE(line);
    const ViewerDir viewer(line);
    const ProgramResult run =
        viewer.Run(TypeInLoadDialog("FLOORPLN.DXF") + "key Enter\n" + MarkerLines(1) + "shot @DIR@/loaded.png\n" + Quit);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(DifferentPixels(viewer.Shot("loaded"), Outer[0].Inside(), DxfShot("FLOORPLN.DXF", 316, 223).Image), 0);
  }
}

}  // namespace
}  // namespace viewer_test
