/*
 * Starts the built program with chosen arguments, environment and place of start, and judges it
 * from outside by exit status, output streams, the log of driver calls and screenshots. The option
 * tests expect an end before a driver is opened; the other runs are driven by a script of keys
 * whose shots have to come before the closing keys. ExpectWindows compares the start's shot with
 * reference pictures of the sample drawings. The directory tests vary how the program is started
 * and which configuration it finds, with a run that reaches its normal end as the basic proof.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

#include "tests/viewer/viewer_screen.h"

// The command line through the real program on the headless driver:
// drawings into windows, missing files, too many, the options; and where the
// program finds its directory and the per-user configuration.
namespace viewer_test {
namespace {

const std::string Quit = "key Alt+D\nkey B\nkey Enter\n";
// The log is searched for the byte 0x81, which is ü in DOS code page 437, not for UTF-8. The
// escape ends by itself because r is no hex digit; a digit or a letter from a to f there would be
// taken into it, and the literal would have to be split.
const std::string NoticeTitle = "Betrachter f\\x81r DXF-Dateien";
const std::string Unreadable = "DXF kann nicht interpretiert werden.";

// Which picture window n shows: a sample drawing's name, or "" for empty.
void ExpectWindows(const Picture& shot, const std::vector<std::string>& windows) {
  // The list needs an entry for each of the four windows, empty ones too, as it is indexed without
  // a check.
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE("window " + std::to_string(n + 1));
    const Area client = Outer[n].Inside();
    if (windows[n].empty()) {
      EXPECT_EQ(PixelsNotOf(shot, client, 0), 0) << "empty";
    } else {
      // The reference is requested at the client area's own size, so that it can be compared pixel
      // for pixel.
      EXPECT_EQ(DifferentPixels(shot, client, DxfShot(windows[n], client.Width(), client.Height()).Image), 0);
    }
  }
}

TEST(CommandLine, DrawingsGoIntoTheWindowsInOrder) {
  const struct {
    const char* Name;
    std::vector<std::string> Args;
    std::string Boxes;  // script lines that close the boxes the start shows
    std::vector<std::string> Windows;
    bool Notice;
    bool Unreadable;  // a window reports its file
    // Empty when no such message may appear. Six files for four windows leave 6 - 4 = 2, "2
    // Dateien"; five leave one, and the text turns to the singular "1 Datei".
    std::string LeftOut;  // the message on files left out
  } cases[] = {
      {"no files: the notice and empty windows", {}, "key Enter\n", {"", "", "", ""}, true, 0, ""},
      {"one file into window 1, no notice", {"DXF/FLANGE.DXF"}, "", {"FLANGE.DXF", "", "", ""}, false, 0, ""},
      {"four files in order",
       {"DXF/TEXTE.DXF", "DXF/FLANGE.DXF", "@DIR@/DXF/TEILE/ALLKINDS.DXF", "DXF/FLOORPLN.DXF"},
       "",
       {"TEXTE.DXF", "FLANGE.DXF", "ALLKINDS.DXF", "FLOORPLN.DXF"},
       false,
       0,
       ""},
      {"a missing file reports in its window", {"DXF/NOTHERE.DXF", "DXF/FLANGE.DXF"}, "key Enter\n",
       {"", "FLANGE.DXF", "", ""}, false, 1, ""},
      {"a file that is no drawing", {"DXF/KAPUTT.DXF"}, "key Enter\n", {"", "", "", ""}, false, 1, ""},
      {"six files: four loaded, a message for two",
       {"DXF/FLANGE.DXF", "DXF/TEXTE.DXF", "DXF/FLANGE.DXF", "DXF/TEXTE.DXF", "DXF/FLANGE.DXF", "DXF/TEXTE.DXF"},
       "key Enter\n",
       {"FLANGE.DXF", "TEXTE.DXF", "FLANGE.DXF", "TEXTE.DXF"},
       false,
       0,
       "2 Dateien nicht geladen: es gibt nur 4 Fenster."},
      {"five files: a message for one",
       {"DXF/FLANGE.DXF", "DXF/TEXTE.DXF", "DXF/FLANGE.DXF", "DXF/TEXTE.DXF", "DXF/FLOORPLN.DXF"},
       "key Enter\n",
       {"FLANGE.DXF", "TEXTE.DXF", "FLANGE.DXF", "TEXTE.DXF"},
       false,
       0,
       "1 Datei nicht geladen: es gibt nur 4 Fenster."},
      {"-- before a name that starts with a dash", {"--", "-X.DXF"}, "key Enter\n", {"", "", "", ""}, false, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ViewerDir viewer;
    std::vector<std::string> args = c.Args;
    // Six characters go, the slash included: "@DIR@/DXF/TEILE/ALLKINDS.DXF" is passed to Path as
    // "DXF/TEILE/ALLKINDS.DXF". Arguments without the prefix stay relative.
    for (std::string& arg : args)
      if (arg.rfind("@DIR@", 0) == 0) arg = viewer.Path(arg.substr(6));
    // The boxes are closed before the shot, or they would be in the picture that is compared with
    // the drawings.
    const ProgramResult run =
        viewer.RunFromStart(MarkerLines(1) + c.Boxes + MarkerLines(2) + "shot @DIR@/start.png\n" + Quit, args);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Output, "Programm beendet.\n");
    ExpectWindows(viewer.Shot("start"), c.Windows);
    // Comparing with the flag tests both ways: the notice has to be there when expected and
    // missing otherwise.
    EXPECT_EQ(Count(run.OpLog, NoticeTitle) > 0, c.Notice);
    EXPECT_EQ(Count(run.OpLog, "\"" + Unreadable + "\"") > 0, c.Unreadable);
    if (!c.LeftOut.empty()) EXPECT_GT(Count(run.OpLog, "\"" + c.LeftOut + "\""), 0);
    // Looks for the words common to both forms of the message, so one with any number of files
    // fails a case that expects none.
    EXPECT_EQ(Count(run.OpLog, "nicht geladen") > 0, !c.LeftOut.empty());
  }
}

TEST(CommandLine, OptionsPrintAndEndWithoutAScreen) {
  const struct {
    const char* Name;
    std::vector<std::string> Args;
    int Status;
    // Empty means that the stream has to stay empty, not that anything goes.
    std::string OutputStart;  // standard output begins with it
    std::string ErrorsStart;
  } cases[] = {
      {"--help", {"--help"}, 0, "Aufruf: orbanex [ZEICHNUNG.DXF ...]\n", ""},
      {"--help after a file", {"DXF/FLANGE.DXF", "--help"}, 0, "Aufruf: orbanex", ""},
      {"--version", {"--version"}, 0, "orbanex 1.", ""},
      {"an unknown option", {"--bunt"}, 2, "", "orbanex: unbekannte Option --bunt\nAufruf: orbanex"},
      {"a short unknown option", {"-x", "DXF/FLANGE.DXF"}, 2, "", "orbanex: unbekannte Option -x\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ViewerDir viewer;
    const ProgramResult run = viewer.RunFromStart("", c.Args);
    EXPECT_EQ(run.Status, c.Status);
    // substr cuts at the end of a shorter output, which then fails the comparison instead of
    // throwing. With an empty expectation this line holds for any output, hence the separate check
    // that follows.
    EXPECT_EQ(run.Output.substr(0, c.OutputStart.size()), c.OutputStart);
    if (c.OutputStart.empty()) EXPECT_EQ(run.Output, "");
    EXPECT_EQ(run.Errors.substr(0, c.ErrorsStart.size()), c.ErrorsStart);
    if (c.ErrorsStart.empty()) EXPECT_EQ(run.Errors, "");
    EXPECT_TRUE(run.OpLog.empty()) << "no driver was opened";
  }
  const ViewerDir viewer;
  // The option is named further down in the help than the beginning compared above.
  EXPECT_NE(viewer.RunFromStart("", {"--help"}).Output.find("--version"), std::string::npos);
}

// The program's own directory, whatever way it is started: through a
// symbolic link (on PATH or named), and with the spelling of the host.
TEST(ProgramDirectory, FoundThroughTheExecutablesRealPath) {
  namespace fs = std::filesystem;
  const TempDir root;
  const std::string headless = HeadlessIni();
  // Prog/ holds the program; PROG/ beside it holds a configuration that
  // would fail the start with error 3.
  fs::create_directories(root.Path() + "/Prog");
  // The two names differ only in case, so the test needs a file system that tells them apart. A
  // program that put its path into capitals would read the configuration in here and fail.
  fs::create_directories(root.Path() + "/PROG");
  fs::create_directories(root.Path() + "/bin");
  PlaceExecutable(PROGRAM_DIR "/orbanex", root.Path() + "/Prog/orbanex");
  fs::copy_file(PROGRAM_DIR "/ORBANEX.rsc", root.Path() + "/Prog/ORBANEX.rsc");
  root.Write("Prog/ORBANEX.INI", headless);
  root.Write("PROG/ORBANEX.INI", WithLine(headless, "video", ""));
  fs::copy_file(PROGRAM_DIR "/ORBANEX.rsc", root.Path() + "/PROG/ORBANEX.rsc");
  // A relative target counts from the link's own directory: bin/../Prog/orbanex.
  fs::create_symlink("../Prog/orbanex", root.Path() + "/bin/orbanex");
  // Leads to the program in two steps, viewer to bin/orbanex to Prog/orbanex. Neither the root nor
  // bin holds an ORBANEX.INI, so looking beside a link finds no configuration.
  fs::create_symlink(root.Path() + "/bin/orbanex", root.Path() + "/viewer");
  // The first Enter closes the notice that a start without files shows.
  root.Write("quit.script", "nomouse\nkey Enter\n" + Quit);
  const struct {
    const char* Name;
    std::string Path;  // as started
    std::string SearchPath;  // PATH
  } cases[] = {
      {"by its own path", root.Path() + "/Prog/orbanex", "/usr/bin"},
      {"through a relative symbolic link", root.Path() + "/bin/orbanex", "/usr/bin"},
      {"through a chain of links", root.Path() + "/viewer", "/usr/bin"},
      {"found on PATH as a link", "orbanex", root.Path() + "/bin:/usr/bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string out = root.Path() + "/out.txt", err = root.Path() + "/err.txt";
    // A name without a slash has to be looked up on PATH, which the shell does here. exec puts the
    // program in the shell's place, so the pid waited for and its status are the program's own.
    const int pid = c.Path.find('/') == std::string::npos
                        ? StartProgram("/bin/sh", root.Path(), {"PATH=" + c.SearchPath, "VDI_SCRIPT=" + root.Path() + "/quit.script"},
                                       {}, out, err, {"-c", "exec " + c.Path})
                        : StartProgram(c.Path, root.Path(), {"VDI_SCRIPT=" + root.Path() + "/quit.script"}, {}, out,
                                       err);
    int status = 0;
    // The output is read only after the program has ended, when it is complete. An end by a signal
    // fails the check too, since WIFEXITED is then false.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadAll(out), "Programm beendet.\n") << ReadAll(err);
  }
}

// A per-user file of one colour line changes that colour and nothing else.
TEST(ProgramDirectory, PerUserConfigurationLaidOverTheProgramDirectorysKeyByKey) {
  const ViewerDir viewer;
  const TempDir user;
  std::filesystem::create_directories(user.Path() + "/orbanex");
  const std::string script = "nomouse\nkey Enter\nshot @DIR@/screen.png\n" + Quit;
  // The user's directory is already named here but has no ORBANEX.INI yet, so the two runs differ
  // in nothing but that file.
  const ProgramResult plain = viewer.RunFromStart(script, {}, {"XDG_CONFIG_HOME=" + user.Path()});
  ASSERT_EQ(plain.Status, 0) << plain.Errors;
  // Read before the second run, which writes its shot under the same name.
  const Picture before = viewer.Shot("screen");
  // One key only: all other settings still have to come from the program directory's file for the
  // second run to succeed and look the same.
  user.Write("orbanex/ORBANEX.INI", "[colors]\nScrnBkGnd=4\n");
  const ProgramResult coloured = viewer.RunFromStart(script, {}, {"XDG_CONFIG_HOME=" + user.Path()});
  ASSERT_EQ(coloured.Status, 0) << coloured.Errors;
  const Picture after = viewer.Shot("screen");
  // Each window's empty client area has the screen background's colour.
  const Area client = Outer[0].Inside();
  EXPECT_EQ(PixelsNotOf(before, client, 0), 0);
  EXPECT_EQ(PixelsNotOf(after, client, 4), 0);
  // Everything else as before: the menu bar and the frames.
  EXPECT_EQ(FrameColours(after), FrameColours(before));
  // The bar takes the 22 rows above the main area (480 - 458); each differing pixel adds one.
  int menuBarDifferences = 0;
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 640; ++x) menuBarDifferences += before.At(x, y) != after.At(x, y);
  EXPECT_EQ(menuBarDifferences, 0);
}

}  // namespace
}  // namespace viewer_test
