#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/list_box.h"
#include "platform/graphics.h"
#include "tests/dialogs/scroll_list_session.h"

namespace scroll_list_test {
namespace {

int nextEntry = 0;
void NextEntry(std::string& text, bool& done) {
  done = nextEntry >= 30;
  if (!done) text = "Datei " + std::to_string(nextEntry++);
}
void FirstEntry(std::string& text, bool& done) {
  nextEntry = 0;
  NextEntry(text, done);
}

std::vector<std::pair<int, int>> notices;
std::vector<std::string> chosen;  // the list box's Selection at each NtChosen
ListBox* theBox = nullptr;

void Proc(Event e) {
  if (e.Kind != EvItem) return;
  notices.emplace_back(+e.Id, +e.Notice);  // copies: the record is packed
  if (e.Notice == NtChosen && theBox != nullptr) chosen.push_back(theBox->SelectedText());
  StdDialogProc(e);
}

class ListBoxScreenTest : public HeadlessSession {
 protected:
  void SetUp() override {
    HeadlessSession::SetUp();
    notices.clear();
    chosen.clear();
    theBox = nullptr;
  }
  void TearDown() override {
    theBox = nullptr;
    HeadlessSession::TearDown();
  }
};

void Ignore(Event) {}

// A dialog of 400 x 260 with a caption: its client area starts at screen
// (120, 111). The list box at client (10, 10) has 20 columns and 8 rows:
// screen (130, 121) to (292, 233), the arrow column to x = 308; its scroll
// bar runs from y = 135 to 219 (track 84 pixels; 30 entries, page 8: a thumb
// of 22 pixels).
TEST_F(ListBoxScreenTest, KeysDragAndClickOnTheHeadlessScreen) {
  ASSERT_EQ(Open(Ignore, 0,
                 "key Down\n"
                 "key Down\n"
                 "move 600 450\n"
                 "shot @DIR@/moved.png\n"
                 // Grab the thumb 4 pixels into it and pull it 40 pixels down.
                 "move 300 140\n"
                 "press left\n"
                 "move 300 180\n"
                 // Off the bar sideways, out of the shot's way: the outline stays.
                 "move 600 180\n"
                 "shot @DIR@/dragging.png\n"
                 "move 300 180\n"
                 "release left\n"
                 "move 600 450\n"
                 "shot @DIR@/dropped.png\n"
                 // A click on the fourth line chooses its entry; Enter ends the dialog.
                 "click 150 170\n"
                 "move 600 450\n"
                 "shot @DIR@/chosen.png\n"
                 "key Enter\n"),
            0);
  Dialog d;
  d.Init(400, 260, DfCaption, Proc);
  d.SetTitle("Liste");
  theBox = d.Add(std::make_unique<ListBox>(10, 10, 20, 8, 11, FirstEntry, NextEntry));
  d.Add(std::make_unique<PushButton>(250, 200, 80, 30, 1, "OK"))->SetEndsOk();
  d.Draw();
  ASSERT_EQ(d.Client.X1, 120);
  ASSERT_EQ(d.Client.Y1, 111);
  d.Execute();
  EXPECT_EQ(theBox->TopIndex, 14) << "the drop: (40 x 30 + 82 div 8) div 82";
  EXPECT_EQ(theBox->CurRow, 3);
  EXPECT_EQ(theBox->SelectedText(), "Datei 17");
  EXPECT_EQ(chosen, (std::vector<std::string>{"Datei 17", "Datei 17"})) << "the click, then Enter";
  EXPECT_FALSE(d.Flags & DfCancelled);
  d.Done();

  const std::uint32_t ink = VgaColour(RoleColour(RoleDlgItemColor));
  const std::uint32_t face = VgaColour(RoleColour(RoleDlgButtonArea));
  const std::uint32_t light = VgaColour(RoleColour(RoleDlgItemBkGnd));
  const Picture moved = Shot("moved.png");
  ASSERT_EQ(moved.Width, 640);
  EXPECT_EQ(moved.At(131, 150), ink) << "the focused bar on the third line";
  EXPECT_EQ(moved.At(131, 122), light) << "the first line without the bar";
  EXPECT_EQ(moved.At(300, 150), VgaColour(7)) << "the thumb at the top";
  const Picture dragging = Shot("dragging.png");
  EXPECT_EQ(dragging.At(294, 176), VgaColour(RoleColour(RoleDlgButtonArea) ^ 15)) << "the outline's top left";
  EXPECT_EQ(dragging.At(300, 186), face) << "inside the outline";
  EXPECT_EQ(dragging.At(300, 150), VgaColour(7)) << "the thumb stays until the drop";
  EXPECT_EQ(dragging.At(131, 150), light) << "the press on the bar took the focus: the plain bar";
  const Picture dropped = Shot("dropped.png");
  // Position 14: thumb offset (82 x 14 + 15) div 30 = 38, pixels 174 to 195.
  EXPECT_EQ(dropped.At(300, 185), VgaColour(7)) << "the thumb moved";
  EXPECT_EQ(dropped.At(300, 150), face) << "the old thumb is erased";
  EXPECT_EQ(dropped.At(294, 176), VgaColour(7)) << "no outline left";
  const Picture chosenShot = Shot("chosen.png");
  EXPECT_EQ(chosenShot.At(131, 164), ink) << "the focused bar on the fourth line";
  EXPECT_EQ(chosenShot.At(131, 122), light);
}

}  // namespace
}  // namespace scroll_list_test
