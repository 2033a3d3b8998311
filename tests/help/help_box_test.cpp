// The help boxes and the index in this process, over the drivers' screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "help/help.h"
#include "platform/config.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/temp_dir.h"

namespace dialog_test {
namespace {

class HelpBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    UseConfiguration(dir_, "");
    ResetHelpFile();
    PaintPattern();
    before_ = Snapshot();
  }
  void TearDown() override {
    EXPECT_TRUE(Snapshot() == before_) << "the screen is restored pixel for pixel";
    EXPECT_FALSE(HelpFileIsOpen());
    ResetHelpFile();
    DialogTest::TearDown();
  }
  void WriteHelp(const std::string& name, const std::string& bytes) { dir_.Write(name + ".HLP", bytes); }
  // The recorded calls that begin with Prefix, in order.
  static std::vector<std::string> CallsStarting(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& call : Driver.Calls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }
  static bool Called(const std::string& call) {
    return std::find(Driver.Calls.begin(), Driver.Calls.end(), call) != Driver.Calls.end();
  }

  TempDir dir_;
  std::vector<std::uint8_t> before_;
};

std::string Text(const std::string& x, int y, const std::string& text) {
  return "OutText " + x + " " + std::to_string(y) + " \"" + text + "\"";
}

TEST_F(HelpBoxTest, TheTopicBoxShowsItsLinesRowByRowInTheWhiteArea) {
  WriteHelp("ORBANEX", DosLines({"[T]", "erste", "", std::string(70, 'z'), "[U]"}));
  ASSERT_TRUE(OpenHelpFile("ORBANEX"));
  FeedCheck([] {
    EXPECT_TRUE(Called("FillBar 10 10 490 220 15")) << "60 x 15 cells";
    EXPECT_EQ(CallsStarting("OutText 12 "),
              (std::vector<std::string>{Text("12", 11, "erste"), Text("12", 25, ""),
                                        Text("12", 39, std::string(60, 'z')), Text("12", 53, "")}));
  });
  Feed({Ctrl('m')});  // Enter: OK
  ShowHelpTopic("T");
  // Placed at (50, 60) on the desktop, 72 x 17 cells.
  EXPECT_EQ(CallsStarting("GetImage").front().rfind("GetImage 50 60 626 ", 0), 0u);
}

TEST_F(HelpBoxTest, AMissingTopicOrFileShowsNothing) {
  WriteHelp("T", DosLines({"[T]", "text"}));
  ASSERT_TRUE(OpenHelpFile("T"));
  ShowHelpTopic("t");
  ShowOnlineTopic("Nichts");
  OnlineHelp("&T");  // there is no file "online"
  ShowHelpIndex();   // nor one named after the application
  ApplicationName = "NOHELP";
  ShowHelpIndex();
  ApplicationName = "ORBANEX";
  EXPECT_EQ(CallsStarting("GetImage"), std::vector<std::string>{}) << "no box was opened";
}

TEST_F(HelpBoxTest, ContextHelpLooksUpTheTextWithoutItsMarksInTheSmallCentredBox) {
  WriteHelp("online", DosLines({"[Zoom]", "vergr\x94\xE1" "ert", std::string(45, 'w')}));
  FeedCheck([] {
    EXPECT_TRUE(Called("FillBar 10 10 314 164 15")) << "38 x 11 cells";
    EXPECT_TRUE(Called(Text("12", 11, "vergr\x94\xE1" "ert")));
    EXPECT_TRUE(Called(Text("12", 25, std::string(45, 'w')))) << "runs on past the area, clipped by the box";
  });
  Feed({Key(27), Key(' ')});  // Esc does not close it, OK (Space on the focused button) does
  OnlineHelp("&Zoom");
  EXPECT_EQ(HelpFileName(), "online");
  // 51 x 13 cells, centred: (319 - 204, 239 - 91 - 14 - 8) on the desktop.
  EXPECT_EQ(CallsStarting("GetImage").front().rfind("GetImage 115 126 523 ", 0), 0u);
}

TEST_F(HelpBoxTest, TheIndexListsTheTopicsAndShowsTheChosenOneOverItself) {
  WriteHelp("ORBANEX", DosLines({"Vorwort", "[Erste]", "eins", "[Zweite]", "zwei", "[Ohne Klammer", "nie"}));
  Feed({Ctrl('i'), Ext(0x50), Key(' ')});  // Tab to the list, Down, Space chooses "Zweite"
  FeedCheck([] {
    // The list box lines, one entry a row, inside the index.
    EXPECT_TRUE(Called(Text("12", 12, "Erste")));
    EXPECT_TRUE(Called(Text("12", 26, "Zweite")));
    EXPECT_TRUE(Called(Text("12", 40, "Ohne Klammer")));
    EXPECT_TRUE(Called(Text("12", 11, "zwei"))) << "the topic box is open";
    EXPECT_EQ(PanelLevel(), 5) << "the index (caption and panel) and the topic box";
    Driver.Calls.clear();
  });
  Feed({Ctrl('m')});                       // OK of the topic box
  Feed({Ext(0x50), Key(' ')});             // "Ohne Klammer" is listed but finds nothing
  FeedCheck([] { EXPECT_EQ(CallsStarting("GetImage"), std::vector<std::string>{}); });
  Feed({Ctrl('i'), Key(' ')});             // Tab to "Ende", Space
  ShowHelpIndex();
  EXPECT_EQ(HelpFileName(), "ORBANEX");
}

TEST_F(HelpBoxTest, ALongTopicNeverWrapsItsRowsBackOntoTheBox) {
  // At 14 pixels a row, row 4681 would lie at 65545, 9 in 16 bits.
  std::string file = "[T]\r\n";
  for (int i = 0; i < 5000; ++i) file += (i < 2000 ? "oben" : "wrap") + std::string("\r\n");
  WriteHelp("ORBANEX", file);
  ASSERT_TRUE(OpenHelpFile("ORBANEX"));
  FeedCheck([] {
    const std::vector<std::string> rows = CallsStarting("OutText 12 ");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), Text("12", 11, "oben")), 1);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r.find('-') != r.npos; }), 0)
        << "no row at a negative place";
    EXPECT_FALSE(Called(Text("12", 9, "wrap")));
  });
  Feed({Ctrl('m')});
  ShowHelpTopic("T");
}

TEST_F(HelpBoxTest, AnIndexOfMoreTopicsThanTheListCanCountStillOpensAndCloses) {
  std::string file;
  for (int i = 0; i < 40000; ++i) file += "[T" + std::to_string(i) + "]\r\n";
  WriteHelp("ORBANEX", file);
  Feed({Ctrl('i'), Ext(0x76), Key(' ')});  // Tab, Ctrl+PgDn to the last page, choose
  FeedCheck([] { EXPECT_EQ(PanelLevel(), 5) << "a topic is shown"; });
  Feed({Key(' ')});                        // its OK
  Feed({Ctrl('i'), Key(' ')});             // "Ende"
  ShowHelpIndex();
  EXPECT_FALSE(HelpFileIsOpen()) << "the enumeration is not left open";
}

}  // namespace
}  // namespace dialog_test
