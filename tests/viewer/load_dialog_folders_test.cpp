#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "tests/viewer/viewer_screen.h"

// Folders a person meets in the load dialog, through the real program on the
// headless driver: a name the code page has no letters for, a name with a
// backslash, a folder deeper than 255 characters, a folder that cannot be
// entered. Each is entered by its host name, or refused with the retry box
// while the dialog stays where it was.
namespace viewer_test {
namespace {

namespace fs = std::filesystem;

const std::string Quit = "key Alt+D\nkey B\nkey Enter\n";
constexpr int Nobody = 65534;

std::string DirRow(int row) { return "click " + At(DirListX, FirstDirY + 14 * row) + "\n"; }
std::string FileRow(int row) { return "click " + At(FileListX, FirstFileY + 14 * row) + "\n"; }

// Runs the program of Viewer with Script (after the start-up notice), as the
// user nobody when the test runs as the superuser, whom permissions do not
// stop: the program directory is opened to everyone for it.
ProgramResult RunAsUser(const ViewerDir& viewer, const std::string& script) {
  for (const auto& entry : fs::recursive_directory_iterator(viewer.Path("")))
    if (entry.is_directory() && entry.path().filename() != "GESPERRT") chmod(entry.path().c_str(), 0777);
  chmod(viewer.Path("").c_str(), 0777);
  return viewer.Program().Run(script, Nobody);
}

void Copy(const ViewerDir& viewer, const std::string& sample, const std::string& to) {
  fs::copy_file(std::string(SOURCE_DIR "/resources/drawings/") + sample, viewer.Path(to));
}

// The folder is the second entry of the directory list (after ".."), and
// RAD.DXF in it is a copy of FLANGE.DXF. The journey: the folder chosen,
// RAD.DXF chosen, OK; or, for a folder that is refused, the retry box
// cancelled, FLANGE.DXF chosen, OK. Either way window 1 shows FLANGE.DXF.
TEST(LoadDialogFolders, EnteredByTheHostNameOrRefusedWhileTheDialogStays) {
  const std::string deep = std::string(60, 'A');
  const struct {
    const char* Name;
    std::function<void(const ViewerDir&)> Make;
    int Clicks;    // clicks on the second directory entry
    bool Refused;  // the retry box comes instead
  } cases[] = {
      {"a name without a code page 437 form, listed as \"??\"",
       [](const ViewerDir& v) {
         fs::create_directory(v.Path("DXF/\xE6\x97\xA5\xE6\x9C\xAC"));
         Copy(v, "FLANGE.DXF", "DXF/\xE6\x97\xA5\xE6\x9C\xAC/RAD.DXF");
       },
       1, false},
      {"a name with a backslash",
       [](const ViewerDir& v) {
         fs::create_directory(v.Path("DXF/A\\B"));
         Copy(v, "FLANGE.DXF", "DXF/A\\B/RAD.DXF");
       },
       1, false},
      {"four folders deep, more than 255 characters",
       [deep](const ViewerDir& v) {
         const std::string inner = "DXF/" + deep + "/" + deep + "/" + deep + "/" + deep;
         fs::create_directories(v.Path(inner));
         ASSERT_GT(DosPathOfHost(v.Path(inner)).size(), 255u);
         Copy(v, "FLANGE.DXF", inner + "/RAD.DXF");
       },
       4, false},
      {"a folder that cannot be entered",
       [](const ViewerDir& v) {
         fs::create_directory(v.Path("DXF/GESPERRT"));
         chmod(v.Path("DXF/GESPERRT").c_str(), 0);
       },
       1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ViewerDir viewer;
    c.Make(viewer);
    std::string script = "key Alt+D\nkey L\n" + MarkerLines(1);
    // Apart by more than the double-click interval: each click enters one folder.
    for (int i = 0; i < c.Clicks; ++i) script += (i > 0 ? "wait 10\n" : "") + DirRow(1);
    script += MarkerLines(2) + "shot @DIR@/entered.png\n";
    if (c.Refused) script += "click 390 249\n" + MarkerLines(3) + "shot @DIR@/stayed.png\n";
    script += FileRow(0) + "click " + At(OkX, OkY) + "\n" + MarkerLines(4) + "shot @DIR@/loaded.png\n" + Quit;
    const ProgramResult run = RunAsUser(viewer, script);
    chmod(viewer.Path("DXF/GESPERRT").c_str(), 0755);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    const std::vector<std::string> entered = Between(run.OpLog, 1, 2);
    EXPECT_EQ(Count(run.OpLog, "Laufwerk nicht bereit.") > 0, c.Refused);
    if (c.Refused) {
      // The box over the dialog, then the dialog as it was: no list was
      // read again.
      EXPECT_EQ(viewer.Shot("entered").At(200, 285), VgaColour(11)) << "the retry box covers the file list";
      EXPECT_EQ(viewer.Shot("stayed").At(300, 330), VgaColour(11)) << "the dialog is still open";
      EXPECT_EQ(Count(Between(run.OpLog, 1, 3), "\"[C:]\""), 0) << "no list was reloaded";
    } else {
      EXPECT_GT(Count(entered, "\"RAD.DXF\""), 0) << "the folder's file is listed";
    }
    EXPECT_EQ(DifferentPixels(viewer.Shot("loaded"), Outer[0].Inside(), DxfShot("FLANGE.DXF", 316, 223).Image), 0)
        << "the drawing was loaded";
  }
}

}  // namespace
}  // namespace viewer_test
