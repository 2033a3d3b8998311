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
#include "tests/support/program_shots.h"

namespace {

// The program with the help files of the build, or with the ones given.
struct HelpProgram {
  explicit HelpProgram(bool withHelp = true) : program(&ini) {
    if (!withHelp) return;
    for (const char* file : {"ORBANEX.HLP", "online.HLP"})
      std::filesystem::copy_file(std::string(PROGRAM_DIR "/") + file, program.Path(file));
  }
  Picture Shot(const std::string& name) const { return ::Shot(program, name); }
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

// Screen points of the boxes: the index at (30, 30) on the desktop, its
// client area from (31, 54); the topic box at (50, 60), from (51, 84).
constexpr char HelpEntry[] = "580 10";
constexpr char IndexEnde[] = "391 79";       // button (330, 10)-(390, 40)
constexpr char IndexThirdEntry[] = "91 99";  // list line 2 from (10, 10)
constexpr char TopicOk[] = "587 108";        // button (506, 9)-(566, 39)

TEST(HelpProgram, F1AndTheHelpEntryOpenTheIndexAndItsTopicsAndPutTheScreenBack) {
  HelpProgram help;
  const std::string park = std::string("move ") + HelpEntry + "\nwait 1\n";
  const ProgramResult run = help.program.Run(
      park + "wait 1\nshot @DIR@/before.png\n"
      // By keys: F1, Tab to the list, Down, Space; OK by Space; Tab to Ende, Space.
      "key F1\nwait 1\nshot @DIR@/index.png\n"
      "key Tab\nkey Down\nkey Space\nwait 1\nshot @DIR@/topic.png\n"
      "key Space\nwait 1\nkey Tab\nkey Space\nwait 1\nshot @DIR@/after-keys.png\n" +
      // By mouse: the help entry, a list entry, OK, Ende.
      "click " + HelpEntry + "\nwait 1\nshot @DIR@/index-by-click.png\n" +
      "click " + IndexThirdEntry + "\nwait 1\nshot @DIR@/topic-by-click.png\n" +
      "click " + TopicOk + "\nwait 1\nclick " + IndexEnde + "\n" + park + "shot @DIR@/after-mouse.png\n" +
      // Enter chooses and, once the topic is closed, ends the index as well.
      "key F1\nkey Tab\nkey Enter\nwait 1\nshot @DIR@/topic-by-enter.png\n"
      "key Enter\nwait 1\nshot @DIR@/after-enter.png\n" +
      Quit);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Output, "Programm beendet.\n");
  const Picture before = help.Shot("before");
  EXPECT_GT(Differing(help.Shot("index"), before), 0);
  EXPECT_GT(Differing(help.Shot("topic"), help.Shot("index")), 0);
  EXPECT_GT(Differing(help.Shot("topic-by-click"), help.Shot("index")), 0);
  EXPECT_GT(Differing(help.Shot("topic-by-enter"), help.Shot("index")), 0);
  EXPECT_EQ(Differing(help.Shot("index-by-click"), help.Shot("index")), 0) << "the help entry opens the same index";
  for (const char* after : {"after-keys", "after-mouse", "after-enter"})
    EXPECT_EQ(Differing(help.Shot(after), before), 0) << after << ": the screen is put back";
  // The index lists the topics in file order; each way chose its topic.
  EXPECT_TRUE(Logs(run, "OutText 12 12 \"Das Programm\""));
  EXPECT_TRUE(Logs(run, "OutText 12 26 \"" + Logged("Die Menüleiste") + "\""));
  EXPECT_TRUE(Logs(run, "OutText 12 11 \"" + Logged("Die Menüleiste oben zeigt")));
  EXPECT_TRUE(Logs(run, "OutText 12 11 \"Laden ...  (Buchstabe L)\""));
  EXPECT_TRUE(Logs(run, "OutText 12 11 \"ORBANEX zeigt Zeichnungen"));
}

TEST(HelpProgram, F1OnAHighlightedMenuItemShowsItsContextHelp) {
  HelpProgram help;
  const ProgramResult run = help.program.Run(std::string(
      "wait 2\nkey Alt+F\nkey Down\nkey Down\nwait 1\nshot @DIR@/menu.png\n"
      "key F1\nwait 1\nshot @DIR@/online.png\n"
      "key Enter\nwait 1\nshot @DIR@/menu-again.png\n"
      "key Up\nkey Up\nkey Up\nkey F1\nwait 1\nshot @DIR@/zoom.png\nkey Space\n"
      // Beenden shares its command 0 with the separator above it.
      "key Left\nkey Up\nkey F1\nwait 1\nkey Space\n"
      "key Esc\n") + Quit);
  EXPECT_EQ(run.Status, 0);
  EXPECT_GT(Differing(help.Shot("online"), help.Shot("menu")), 0);
  EXPECT_EQ(Differing(help.Shot("menu-again"), help.Shot("menu")), 0) << "OK puts the screen back, the menu stays open";
  EXPECT_TRUE(Logs(run, "OutText 12 11 \"Macht Fenster 3 (unten links) zum\""));
  EXPECT_TRUE(Logs(run, "OutText 12 11 \"" + Logged("Vergrößert das aktuelle Fenster über") + "\""));
  EXPECT_TRUE(Logs(run, "OutText 12 11 \"Beendet ORBANEX nach einer\""));
}

// Files no editor wrote: the index opens with what can be listed, a topic
// shows what can be read, and both close leaving the screen as it was.
TEST(HelpProgram, HostileHelpFilesOpenAndCloseLikeAnyOther) {
  std::string noise;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise += static_cast<char>(seed >> 24);
  }
  std::string many;
  for (int i = 0; i < 40000; ++i) many += "[T" + std::to_string(i) + "]\r\n";
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"no header at all", "nur Text\r\nund mehr Text\r\n"},
      {"a topic without an end and lines longer than 255",
       "[Das Programm]\n" + std::string(300, 'x') + "[" + std::string(300, 'y') + "\r"},
      {"bytes of every kind", "[Das Programm]\r\n" + noise},
      {"more topics than a list holds", "[Das Programm]\r\n" + many},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    HelpProgram help(false);
    help.program.Dir().Write("ORBANEX.HLP", c.Bytes);
    const ProgramResult run = help.program.Run(
        "wait 2\nshot @DIR@/before.png\nkey F1\nwait 1\nkey Tab\nkey Space\nwait 1\nshot @DIR@/topic.png\n"
        "key Space\nwait 1\nkey Tab\nkey Space\nwait 1\nshot @DIR@/after.png\n" + std::string(Quit));
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(Differing(help.Shot("after"), help.Shot("before")), 0);
    EXPECT_GT(Differing(help.Shot("topic"), help.Shot("before")), 0) << "the index was shown";
  }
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
