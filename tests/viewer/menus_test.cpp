#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/program_shots.h"

// The viewer's menus through the real program on the headless driver.
namespace {

constexpr int HighBkGnd = 4, DisableText = 7;

struct Box {
  int Left;   // text column of the title and of the box
  int Items;
};
// Datei, Fenster, Info as the viewer's menu file has them.
constexpr Box Boxes[] = {{2, 4}, {9, 6}, {18, 1}};

// The open title (1..3) in a screenshot, 0 when none is highlighted.
int OpenTitle(const Picture& shot) {
  for (int t = 0; t < 3; ++t)
    if (shot.At(Boxes[t].Left * 8 - 2, 3) == VgaColour(HighBkGnd)) return t + 1;
  return 0;
}

// The highlighted item of the open box, 0 when none.
int HighlightedItem(const Picture& shot) {
  const int title = OpenTitle(shot);
  if (title == 0) return 0;
  const Box& box = Boxes[title - 1];
  for (int i = 1; i <= box.Items; ++i)
    if (shot.At(box.Left * 8 + 2, 14 * i + 14) == VgaColour(HighBkGnd)) return i;
  return 0;
}

// Each step: the script lines, then a shot with the pointer out of the way,
// and what the shot shows.
struct Step {
  const char* Lines;
  int Title, Item;  // 0, 0: closed, and the screen as before the first box opened
};

const Step Walk[] = {
    {"key Alt+D", 1, 1},
    {"key Down\nkey Down", 1, 4},  // the separator skipped
    {"key Down", 1, 1},            // wrapped
    {"key Up", 1, 4},
    {"key Esc", 0, 0},
    {"click 80 10", 2, 1},
    {"key Up", 2, 6},
    {"key Up", 2, 4},
    {"key Right", 3, 1},
    {"key Right", 1, 1},
    {"key Left", 3, 1},
    {"key Left", 2, 1},
    {"press right\nrelease right", 0, 0},
    {"key Alt+I", 3, 1},
    {"click 319 300", 0, 0},  // in the gap between the drawing windows
    {"click 150 10", 3, 1},
    {"key Esc", 0, 0},
    {"key Alt+F", 2, 1},
    {"key Down\nkey Alt+D", 1, 1},
    {"click 20 10", 1, 1},
    {"key Up\nkey Up\nkey Up", 1, 1},
    {"click 400 10", 0, 0},  // on the bar beside the titles
};

// Every menu opened by Alt and by a click, walked and closed every way; the
// screen after each close is the screen before, also with the boxes kept in
// EMS and in swap files.
TEST(ViewerMenus, EveryMenuOpensWalksAndClosesAndTheScreenComesBack) {
  for (const MemoryStore& store : ViewerStores) {
    SCOPED_TRACE(store.Name);
    ProgramDir program(nullptr);
    program.Dir().Write("ORBANEX.INI", HeadlessIniWithMemory(program, store.Memory));
    std::string script = "move 600 400\nwait 1\nshot @DIR@/before.png\n";
    int n = 0;
    for (const Step& step : Walk)
      script += std::string(step.Lines) + "\nmove 600 400\nshot @DIR@/" + std::to_string(n++) + ".png\n";
    script += "key Alt+D\nkey B\nkey Enter\n";  // Beenden, and "Ja" to the question
    const ProgramResult run = program.Run(script);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Output, "Programm beendet.\n");
    const Picture before = Shot(program, "before");
    n = 0;
    for (const Step& step : Walk) {
      SCOPED_TRACE(step.Lines);
      const Picture shot = Shot(program, std::to_string(n++));
      EXPECT_EQ(OpenTitle(shot), step.Title);
      EXPECT_EQ(HighlightedItem(shot), step.Item);
      if (step.Title == 0) {
        EXPECT_TRUE(shot.Rgb == before.Rgb) << "the screen is restored exactly";
      }
    }
    EXPECT_EQ(SwapFileCount(program.Dir().Path()), 0);
  }
}

TEST(ViewerMenus, BeendenIsChosenByLetterEnterAndClick) {
  const struct {
    const char* Name;
    const char* Script;
  } cases[] = {
      {"letter", "key Alt+D\nkey b\nkey Enter\n"},
      {"enter", "key Alt+D\nkey Up\nkey Enter\nkey Enter\n"},
      {"click", "click 20 10\nclick 50 75\nkey Enter\n"},
      {"click on the bottom row of the item above", "click 20 10\nclick 50 69\nkey Enter\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramDir program(nullptr);
    program.Dir().Write("ORBANEX.INI", HeadlessIniWithMemory(program));
    const ProgramResult run = program.Run(c.Script);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output, "Programm beendet.\n");
  }
}

// The viewer's menu source with Beenden disabled, compiled into a program
// directory of its own.
TEST(ViewerMenus, ADisabledItemIsHighlightedButNotChosen) {
  std::ifstream in(SOURCE_DIR "/resources/ORBANEX.menu");
  std::stringstream source;
  source << in.rdbuf();
  std::string text = source.str();
  const std::string item = "item B 0 \"&Beenden\"";
  ASSERT_NE(text.find(item), std::string::npos);
  text.replace(text.find(item), item.size(), item + " disabled");

  ProgramDir program(nullptr, false);
  program.Dir().Write("ORBANEX.INI", HeadlessIniWithMemory(program));
  program.Dir().Write("test.menu", text);
  const std::string compile = std::string(MENUCOMP) + " " + program.Path("test.menu") + " " + program.Path("ORBANEX.rsc");
  ASSERT_EQ(std::system(compile.c_str()), 0);
  const ProgramResult run = program.Run(
      "key Alt+D\nkey b\nmove 600 400\nshot @DIR@/letter.png\n"
      "key Enter\nclick 50 75\nmove 600 400\nshot @DIR@/click.png\n"
      "key Esc\nmove 600 400\nshot @DIR@/closed.png\n");
  EXPECT_EQ(run.Status, 255) << "not ended by the item; the used-up script sends Ctrl+Break";
  EXPECT_EQ(run.Output, "");
  for (const char* name : {"letter", "click"}) {
    SCOPED_TRACE(name);
    const Picture shot = Shot(program, name);
    EXPECT_EQ(OpenTitle(shot), 1);
    EXPECT_EQ(HighlightedItem(shot), 4);
    // The item's text is drawn in DisableText on the highlight.
    int disabled = 0;
    for (int y = 69; y < 83; ++y)
      for (int x = 24; x < 120; ++x) disabled += shot.At(x, y) == VgaColour(DisableText);
    EXPECT_GT(disabled, 20);
  }
  EXPECT_EQ(OpenTitle(Shot(program, "closed")), 0);
}

// Watches Dir for files whose names start with "VMP" from its construction on.
class SwapFileWatch {
 public:
  explicit SwapFileWatch(const std::string& dir) : fd_(inotify_init1(IN_CLOEXEC)) {
    if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_CREATE);
  }
  ~SwapFileWatch() {
    if (fd_ >= 0) close(fd_);
  }
  // True when such a file was created, waiting up to Seconds for it.
  bool Created(int seconds) {
    for (int waited = 0; fd_ >= 0 && waited < seconds * 10; ++waited) {
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      alignas(inotify_event) char buffer[4096];
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name).rfind("VMP", 0) == 0) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return false;
  }

 private:
  int fd_;
};

TEST(ViewerMenus, SigtermWhileABoxIsInASwapFileLeavesNoSwapFile) {
  ProgramDir program(nullptr);
  program.Dir().Write("ORBANEX.INI", HeadlessIniWithMemory(program, ViewerStores[2].Memory));
  program.Dir().Write("test.script", "key Alt+D\nwait 9999999\n");
  SwapFileWatch watch(program.Dir().Path());
  const int pid = StartProgram(program.Path("orbanex"), program.Dir().Path(),
                               {"VDI_SCRIPT=" + program.Path("test.script")}, {"VDI_SHOT", "VDI_OPLOG"},
                               program.Path("stdout.txt"), program.Path("stderr.txt"));
  ASSERT_GT(pid, 0);
  const bool created = watch.Created(20);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(created) << "the box went to a swap file";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(SwapFileCount(program.Dir().Path()), 0);
}

}  // namespace
