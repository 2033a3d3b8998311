// The start-up notice through the real program on the headless driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/png_read.h"
#include "tests/support/program_run.h"

namespace {

constexpr int DlgBkGnd = 11;
// A point of the notice's panel, (79, 198)-(559, 282), away from its texts
// and the logo; after the notice the tiled windows lie there.
constexpr int PanelX = 450, PanelY = 270;
// The middle of the logo's button, (100, 209)-(185, 279).
const std::string OnLogo = "142 244";

std::size_t IndexOf(const std::vector<std::string>& log, const std::string& prefix) {
  const auto at = std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  return static_cast<std::size_t>(at - log.begin());
}

TEST(StartupNotice, ShowsBeforeTheWindowsAndClosesOnEnterEscOrTheLogo) {
  const struct {
    const char* Name;
    std::string Close;  // script lines that close the notice
  } cases[] = {
      {"Enter", "key Enter\n"},
      {"Esc", "key Esc\n"},
      {"click on the logo", "click " + OnLogo + "\n"},
      {"click beside the logo, then Enter", "click 300 262\nshot @DIR@/still.png\nkey Enter\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string ini = HeadlessIni();
    ProgramDir program(&ini);
    const ProgramResult run = program.RunFromStart("wait 1\nshot @DIR@/notice.png\n" + c.Close +
                                                   "move 600 400\nwait 1\nshot @DIR@/closed.png\n"
                                                   "key Alt+D\nkey B\nkey Enter\n");
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Output, "Programm beendet.\n");
    Picture notice, closed;
    ASSERT_TRUE(ReadPng(program.Path("notice.png"), notice));
    ASSERT_TRUE(ReadPng(program.Path("closed.png"), closed));
    EXPECT_EQ(notice.At(PanelX, PanelY), VgaColour(DlgBkGnd)) << "the notice is shown";
    EXPECT_EQ(closed.At(PanelX, PanelY), VgaColour(0)) << "window 4's inside";
    EXPECT_EQ(closed.At(0, 25), VgaColour(15)) << "window 1's frame";
    Picture still;
    if (ReadPng(program.Path("still.png"), still)) EXPECT_EQ(still.At(PanelX, PanelY), VgaColour(DlgBkGnd));

    // The notice's texts and logo come before the first window's frame.
    const std::size_t title = IndexOf(run.OpLog, "OutText 152 14 \"ORBANEX - Betrachter f\\x81r DXF-Dateien\" 0 0");
    const std::size_t authors = IndexOf(run.OpLog, "OutText 168 42 \"Entwickelt vom ORBANEX-Team 1993\"");
    const std::size_t logo = IndexOf(run.OpLog, "DrawBitmap 43 26 39 39 ");
    const std::size_t frame = IndexOf(run.OpLog, "Line 0 25 317 25 ");
    ASSERT_LT(frame, run.OpLog.size());
    EXPECT_LT(title, frame);
    EXPECT_LT(authors, frame);
    EXPECT_LT(logo, frame);
  }
}

}  // namespace
