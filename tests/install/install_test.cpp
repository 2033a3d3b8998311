/*
 * Installs the program into scratch directories, runs it from there and compares the results with
 * a fixed file list, reference pictures and exact output. Both Install tests follow one path:
 * Shell produces the tree, FilesUnder lists it against InstalledFiles, then the two Expect
 * functions start the viewer and dxfshot through the links in bin. They take the bin and lib
 * directories as arguments, so the same checks serve a DESTDIR copy and an unpacked package. The
 * Desktop tests read the source and build directories and need no installed copy.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>

#include "tests/viewer/viewer_screen.h"

// The installed program: `make install` into a DESTDIR, `make uninstall`,
// the Debian package unpacked into a scratch root; each run from where it
// lies, through its links in bin, with a per-user configuration that chooses
// the headless driver. And the desktop files: the entry, the manual pages.
namespace viewer_test {
namespace {

namespace fs = std::filesystem;

const std::string Quit = "key Alt+D\nkey B\nkey Enter\n";

struct Command {
  int Status = -1;
  std::string Output;  // standard output and error
};

// The parentheses make the redirection cover a whole chain: in "cd x && y" the output of both
// parts lands in out.txt. A command ended by a signal gives status -1, which no exit code from 0
// to 255 can equal. The return value, file contents included, is built before scratch is
// destroyed.
Command Shell(const std::string& command) {
  const TempDir scratch;
  const std::string out = scratch.Path() + "/out.txt";
  const int status = std::system(("(" + command + ") > " + out + " 2>&1").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out)};
}

// Every file and link under Root, relative to it, in order.
std::vector<std::string> FilesUnder(const std::string& root) {
  std::vector<std::string> files;
  // The iterator would throw on a missing root; an empty list lets the caller's comparison fail
  // with readable names.
  if (!fs::exists(root)) return files;
  // is_directory follows links, so the second test is what keeps a link to a directory in the
  // list. Plain directories, empty ones too, do not appear; a caller that cares about them must
  // look itself.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory() || entry.is_symlink()) files.push_back(entry.path().lexically_relative(root).string());
  // Directory order is unspecified, while the lists are compared element by element.
  std::sort(files.begin(), files.end());
  return files;
}

// Runs the installed viewer through Bin/orbanex from a working directory
// that holds TEXTE.DXF, with FLANGE.DXF of the installed samples on its
// command line, and checks what a person would see.
void ExpectInstalledViewerRuns(const std::string& bin, const std::string& lib) {
  const TempDir work, user;
  fs::copy_file(SOURCE_DIR "/resources/drawings/TEXTE.DXF", work.Path() + "/TEXTE.DXF");
  fs::create_directories(user.Path() + "/orbanex");
  // The per-user file chooses the headless driver and pins the reading the
  // reference pictures are made in; all else is the installed file's.
  user.Write("orbanex/ORBANEX.INI", "[hardware]\nvideo=MEMORY\n[AutoCad]\nReading=STRICT\n");
  // The first picture is taken with the command line's drawing on the screen, the second with the
  // load dialog open; Esc leaves the dialog so that the keys in Quit reach the menu.
  work.Write("test.script", MarkerLines(1) + "shot " + work.Path() + "/start.png\nkey Alt+D\nkey L\nshot " +
                                work.Path() + "/load.png\nkey Esc\n" + Quit);
  const std::string log = work.Path() + "/op.log", out = work.Path() + "/out.txt", err = work.Path() + "/err.txt";
  const int pid = StartProgram(bin + "/orbanex", work.Path(),
                               {"XDG_CONFIG_HOME=" + user.Path(), "VDI_SCRIPT=" + work.Path() + "/test.script",
                                "VDI_OPLOG=" + log},
                               {"TEMP", "TMPDIR"}, out, err, {lib + "/DXF/FLANGE.DXF"});
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadAll(err);
  EXPECT_EQ(ReadAll(out), "Programm beendet.\n") << ReadAll(err);
  Picture start;
  ASSERT_TRUE(ReadPng(work.Path() + "/start.png", start));
  // The reference is drawn at the size of the first window's inside, so the comparison needs no
  // scaling and allows not one differing pixel.
  const Area client = Outer[0].Inside();
  EXPECT_EQ(DifferentPixels(start, client, DxfShot("FLANGE.DXF", client.Width(), client.Height()).Image), 0);
  // DXFDir=. : the load dialog starts where the program was started.
  const std::vector<std::string> records = LinesOf(ReadAll(log));
  EXPECT_GT(Count(records, "\"TEXTE.DXF\""), 0);
  std::string shown;  // the log writes "\" as \x5C
  // Each backslash of the DOS path becomes the four characters \x5C, so a part \ab is searched as
  // \x5Cab. The canonical path is used because a temporary directory reached through a link would
  // otherwise be spelled differently from the program's own working directory.
  for (const char ch : DosPathOfHost(fs::canonical(work.Path()).string())) shown += ch == '\\' ? "\\x5C" : std::string(1, ch);
  EXPECT_GT(Count(records, "\"" + shown + "\""), 0) << shown;
  EXPECT_EQ(SwapFileCount(work.Path()), 0);
}

void ExpectInstalledDxfshotRuns(const std::string& bin, const std::string& lib) {
  const TempDir work;
  const Command shot = Shell("cd " + work.Path() + " && " + bin + "/dxfshot --reading=STRICT " + lib +
                              "/DXF/FLANGE.DXF flange.png");
  EXPECT_EQ(shot.Status, 0) << shot.Output;
  Picture picture;
  ASSERT_TRUE(ReadPng(work.Path() + "/flange.png", picture));
  const Picture& reference = DxfShot("FLANGE.DXF", 316, 223).Image;
  // Corners are inclusive: 316 x 223 pixels run from 0,0 to 315,222.
  EXPECT_EQ(DifferentPixels(picture, {0, 0, 315, 222}, reference), 0);
}

// Kept in the byte order std::sort gives, upper case before lower: ORBANEX.rsc and SDL.VDI precede
// dxfshot. A new installed file must be entered at its sorted place or both Install tests fail.
const std::vector<std::string> InstalledFiles = {
    "bin/dxfshot",
    "bin/orbanex",
    "lib/orbanex/DXF/ALLKINDS.DXF",
    "lib/orbanex/DXF/FLANGE.DXF",
    "lib/orbanex/DXF/FLOORPLN.DXF",
    "lib/orbanex/DXF/TEXTE.DXF",
    "lib/orbanex/DXF/WERKHALL.DXF",
    "lib/orbanex/MEMORY.VDI",
    "lib/orbanex/ORBANEX.FNT",
    "lib/orbanex/ORBANEX.HLP",
    "lib/orbanex/ORBANEX.INI",
    "lib/orbanex/ORBANEX.rsc",
    "lib/orbanex/SDL.VDI",
    "lib/orbanex/dxfshot",
    "lib/orbanex/online.HLP",
    "lib/orbanex/orbanex",
    "share/applications/orbanex.desktop",
    "share/icons/hicolor/128x128/apps/orbanex.png",
    "share/icons/hicolor/16x16/apps/orbanex.png",
    "share/icons/hicolor/22x22/apps/orbanex.png",
    "share/icons/hicolor/24x24/apps/orbanex.png",
    "share/icons/hicolor/256x256/apps/orbanex.png",
    "share/icons/hicolor/32x32/apps/orbanex.png",
    "share/icons/hicolor/48x48/apps/orbanex.png",
    "share/icons/hicolor/64x64/apps/orbanex.png",
    "share/icons/hicolor/scalable/apps/orbanex.svg",
    "share/man/man1/dxfshot.1",
    "share/man/man1/orbanex.1",
    "share/thumbnailers/orbanex.thumbnailer",
};

TEST(Install, DestdirCopyRunsFromWhereItLiesAndUninstallRemovesIt) {
  const TempDir dest;
  const std::string prefix = dest.Path() + "/usr/local";
  // DESTDIR is put before the prefix, so the files land in the scratch directory's usr/local while
  // the install itself is told /usr/local.
  const Command install = Shell("DESTDIR=" + dest.Path() + " cmake --install " BUILD_DIR " --prefix /usr/local");
  ASSERT_EQ(install.Status, 0) << install.Output;
  std::vector<std::string> expected = InstalledFiles;
  // The SDL driver is expected just when the build made one.
  if (!fs::exists(PROGRAM_DIR "/SDL.VDI")) std::erase(expected, "lib/orbanex/SDL.VDI");
  EXPECT_EQ(FilesUnder(prefix), expected);
  // A relative target resolves inside the scratch tree; an absolute one would point at the real
  // /usr/local.
  EXPECT_EQ(fs::read_symlink(prefix + "/bin/orbanex"), "../lib/orbanex/orbanex");
  // The installed configuration: paths relative to the program directory,
  // the drawings where the program is started, no SwapDir.
  const std::vector<std::string> ini = LinesOf(ReadAll(prefix + "/lib/orbanex/ORBANEX.INI"));
  for (const char* line : {"VDIDir=.\r", "FontDir=.\r", "DXFDir=.\r", "video=SDL      ; SDL = window, MEMORY = headless screen\r"})
    EXPECT_EQ(std::count(ini.begin(), ini.end(), line), 1) << line;
  EXPECT_EQ(Count(ini, "SwapDir="), 0);
  {
    SCOPED_TRACE("viewer through bin/orbanex");
    ExpectInstalledViewerRuns(prefix + "/bin", prefix + "/lib/orbanex");
  }
  {
    SCOPED_TRACE("dxfshot through bin/dxfshot");
    ExpectInstalledDxfshotRuns(prefix + "/bin", prefix + "/lib/orbanex");
  }
  // A stranger's file in a shared directory shows that uninstalling removes by file and not by
  // directory.
  dest.Write("usr/local/share/applications/other.desktop", "not ours");
  const Command uninstall = Shell(SOURCE_DIR "/tools/uninstall.sh " BUILD_DIR " /usr/local " + dest.Path());
  EXPECT_EQ(uninstall.Status, 0) << uninstall.Output;
  EXPECT_EQ(FilesUnder(prefix), std::vector<std::string>{"share/applications/other.desktop"});
  // FilesUnder lists no directories, so an emptied one left behind needs its own check.
  EXPECT_FALSE(fs::exists(prefix + "/lib/orbanex"));
}

TEST(Install, DebianPackageUnpackedRunsFromItsRoot) {
  const TempDir work;
  const Command pack = Shell("cd " + work.Path() + " && cpack -G DEB --config " BUILD_DIR "/CPackConfig.cmake -B " +
                           work.Path());
  ASSERT_EQ(pack.Status, 0) << pack.Output;
  const std::string deb = work.Path() + "/orbanex_" ORBANEX_VERSION "_amd64.deb";
  ASSERT_TRUE(fs::exists(deb)) << pack.Output;
  const Command fields = Shell("dpkg-deb -f " + deb + " Package Architecture Depends");
  EXPECT_EQ(fields.Status, 0);
  EXPECT_NE(fields.Output.find("Package: orbanex\n"), std::string::npos) << fields.Output;
  EXPECT_NE(fields.Output.find("Architecture: amd64\n"), std::string::npos) << fields.Output;
  for (const char* dependency : {"libsdl2-2.0-0", "libpng16-16", "libc6", "libstdc++6"})
    EXPECT_NE(fields.Output.find(dependency), std::string::npos) << dependency << " in " << fields.Output;
  const std::string root = work.Path() + "/root";
  // Extraction alone needs no root rights and leaves the system's package database as it is.
  ASSERT_EQ(Shell("dpkg-deb -x " + deb + " " + root).Status, 0);
  std::vector<std::string> expected = InstalledFiles;
  if (!fs::exists(PROGRAM_DIR "/SDL.VDI")) std::erase(expected, "lib/orbanex/SDL.VDI");
  EXPECT_EQ(FilesUnder(root + "/usr"), expected);
  {
    SCOPED_TRACE("viewer through usr/bin/orbanex");
    ExpectInstalledViewerRuns(root + "/usr/bin", root + "/usr/lib/orbanex");
  }
  {
    SCOPED_TRACE("dxfshot through usr/bin/dxfshot");
    ExpectInstalledDxfshotRuns(root + "/usr/bin", root + "/usr/lib/orbanex");
  }
}

TEST(Desktop, EntryPassesTheValidatorAndNamesTheDxfTypes) {
  const Command validate = Shell("desktop-file-validate " SOURCE_DIR "/resources/desktop/orbanex.desktop");
  EXPECT_EQ(validate.Status, 0);
  // The validator can print warnings or hints and still exit with 0.
  EXPECT_EQ(validate.Output, "");
  const std::vector<std::string> entry = LinesOf(ReadAll(SOURCE_DIR "/resources/desktop/orbanex.desktop"));
  for (const char* line : {"Exec=orbanex %F", "Icon=orbanex", "Categories=Graphics;Viewer;Engineering;",
                           "MimeType=image/vnd.dxf;image/x-dxf;application/x-dxf;"})
    EXPECT_EQ(std::count(entry.begin(), entry.end(), line), 1) << line;
}

TEST(Desktop, ManualPagesRenderWithoutWarnings) {
  for (const char* page : {"orbanex.1", "dxfshot.1"}) {
    SCOPED_TRACE(page);
    const std::string path = std::string(SOURCE_DIR "/resources/man/") + page;
    // The page itself goes to /dev/null, so what Shell collects is the warnings on standard error.
    const Command warnings = Shell("MANWIDTH=80 man --warnings -l " + path + " > /dev/null");
    EXPECT_EQ(warnings.Status, 0);
    EXPECT_EQ(warnings.Output, "");
    const Command text = Shell("MANWIDTH=80 MAN_KEEP_FORMATTING=0 man -l " + path + " | col -b");
    EXPECT_EQ(text.Status, 0);
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS"})
      EXPECT_NE(text.Output.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  }
}

// The icons: the PNG sizes the theme lists, square, and the SVG well formed.
TEST(Desktop, IconsInEverySizeAndAsSvg) {
  // The same eight sizes as the PNG entries of InstalledFiles.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    Picture icon;
    const std::string s = std::to_string(size);
    ASSERT_TRUE(ReadPng(BUILD_DIR "/share/icons/hicolor/" + s + "x" + s + "/apps/orbanex.png", icon));
    EXPECT_EQ(icon.Width, size);
    EXPECT_EQ(icon.Height, size);
  }
  const Command svg = Shell("xmllint --noout " BUILD_DIR "/share/icons/hicolor/scalable/apps/orbanex.svg");
  EXPECT_EQ(svg.Status, 0) << svg.Output;
}

}  // namespace
}  // namespace viewer_test
