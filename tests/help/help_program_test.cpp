// The help through the real program on the headless driver: the menu bar's
// help entry and F1 open the index, a chosen topic is shown over it, F1 on
// a highlighted menu item shows its context help; every box puts the screen
// back exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/support/png_read.h"
#include "tests/support/program_run.h"

namespace {

// The program with the help files of the build, or with the ones given.
struct HelpProgram {
  explicit HelpProgram(bool withHelp = true) : program(&ini) {
    if (!withHelp) return;
    for (const char* file : {"ORBANEX.HLP", "online.HLP"})
      std::filesystem::copy_file(std::string(PROGRAM_DIR "/") + file, program.Path(file));
  }
  Picture Shot(const std::string& name) const {
    Picture picture;
    EXPECT_TRUE(ReadPng(program.Path(name + ".png"), picture)) << name;
    return picture;
  }
  std::string ini = HeadlessIni();
  ProgramDir program;
};

// A text as the operation log writes it: bytes outside 32..126 as \xHH.
std::string Logged(const std::string& utf8) {
  std::string out;
  for (const unsigned char ch : ToCp437(utf8)) {
    if (ch < 32 || ch > 126 || ch == '"' || ch == '\\') {
      static const char hex[] = "0123456789ABCDEF";
      out += std::string("\\x") + hex[ch >> 4] + hex[ch & 15];
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

// The number of pixels in which two screenshots differ.
int Differing(const Picture& a, const Picture& b) {
  if (a.Width != b.Width || a.Height != b.Height || a.Rgb.empty()) return -1;
  int count = 0;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x) count += a.At(x, y) != b.At(x, y);
  return count;
}

bool Logs(const ProgramResult& run, const std::string& prefix) {
  return std::any_of(run.OpLog.begin(), run.OpLog.end(),
                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// Ends the run: Datei, Beenden, Ja.
constexpr char Quit[] = "key Alt+D\nkey B\nkey Enter\nwait 2\n";

TEST(HelpProgram, F1AndTheHelpEntryOpenTheIndexAndItsTopicsAndPutTheScreenBack) {
  HelpProgram help;
  const ProgramResult run = help.program.Run(std::string(
      "move 580 10\nwait 2\nshot @DIR@/before.png\n"
      "key F1\nwait 1\nshot @DIR@/index.png\n"
      "key Tab\nkey Down\nkey Space\nwait 1\nshot @DIR@/topic.png\n"
      "key Space\nwait 1\nshot @DIR@/back-in-index.png\n"
      "key Tab\nkey Space\nwait 1\nshot @DIR@/after-ende.png\n"
      "click 580 10\nwait 1\nshot @DIR@/index-by-click.png\n"
      "key Enter\nwait 1\nshot @DIR@/after-enter.png\n") + Quit);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Output, "Programm beendet.\n");
  const Picture before = help.Shot("before");
  EXPECT_GT(Differing(help.Shot("index"), before), 0);
  EXPECT_GT(Differing(help.Shot("topic"), help.Shot("index")), 0);
  EXPECT_EQ(Differing(help.Shot("after-ende"), before), 0) << "Ende puts the screen back";
  EXPECT_EQ(Differing(help.Shot("index-by-click"), help.Shot("index")), 0) << "the help entry opens the same index";
  EXPECT_EQ(Differing(help.Shot("after-enter"), before), 0);
  // The index lists the topics in file order; Down and Space chose the second.
  EXPECT_TRUE(Logs(run, "OutText 12 12 \"Das Programm\""));
  EXPECT_TRUE(Logs(run, "OutText 12 26 \"" + Logged("Die Menüleiste") + "\""));
  EXPECT_TRUE(Logs(run, "OutText 12 11 \"Die " + Logged("Menüleiste") + " oben zeigt"));
}

TEST(HelpProgram, F1OnAHighlightedMenuItemShowsItsContextHelp) {
  HelpProgram help;
  const ProgramResult run = help.program.Run(std::string(
      "wait 2\nkey Alt+F\nkey Down\nkey Down\nwait 1\nshot @DIR@/menu.png\n"
      "key F1\nwait 1\nshot @DIR@/online.png\n"
      "key Enter\nwait 1\nshot @DIR@/menu-again.png\n"
      "key Up\nkey Up\nkey Up\nkey F1\nwait 1\nshot @DIR@/zoom.png\nkey Space\n"
      "key Esc\n") + Quit);
  EXPECT_EQ(run.Status, 0);
  EXPECT_GT(Differing(help.Shot("online"), help.Shot("menu")), 0);
  EXPECT_EQ(Differing(help.Shot("menu-again"), help.Shot("menu")), 0) << "OK puts the screen back, the menu stays open";
  EXPECT_TRUE(Logs(run, "OutText 12 11 \"Macht Fenster 3 (unten links) zum\""));
  EXPECT_TRUE(Logs(run, "OutText 12 11 \"" + Logged("Vergrößert das aktuelle Fenster über") + "\""));
}

TEST(HelpProgram, WithoutHelpFilesF1DoesNothing) {
  HelpProgram help(false);
  const ProgramResult run = help.program.Run(std::string(
      "wait 2\nshot @DIR@/before.png\nkey F1\nwait 1\nshot @DIR@/after-f1.png\n"
      "key Alt+F\nwait 1\nshot @DIR@/menu.png\nkey F1\nwait 1\nshot @DIR@/menu-f1.png\nkey Esc\n") + Quit);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(Differing(help.Shot("after-f1"), help.Shot("before")), 0);
  EXPECT_EQ(Differing(help.Shot("menu-f1"), help.Shot("menu")), 0);
}

}  // namespace
