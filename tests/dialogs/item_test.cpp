/*
 * Checks how dialog items turn events into notices, and how they draw, hide, show and replace
 * their text. Collect stands in for the dialog procedure and appends item notices to the shared
 * received list, which tests compare whole, so order and count both matter. Drawing is checked
 * through the recording Driver, either as its list of calls or as pixels on its screen. Tables of
 * cases build a fresh dialog per row, while the other tests use the fixture's dialog, which starts
 * initialised but not drawn. Lists are cleared just before the step under test, so that notices or
 * calls from the preparation don't count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/item.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

using Notices = std::vector<std::pair<int, int>>;

Notices received;
void Collect(Event e) {
  // The unary plus passes copies, because emplace_back takes references and the fields of a packed
  // record can't be bound to one.
  if (e.Kind == EvItem) received.emplace_back(+e.Id, +e.Notice);
}

// A group that draws its children and forwards what it is told.
class ForwardingGroup : public DrawingGroup {
 public:
  using DrawingGroup::DrawingGroup;
  // Keeps the notice in Told and passes it no further, so a child's notice found in received must
  // have come by another route than the group.
  void HandleEvent(const Event& e) override {
    if (e.Kind == EvItem) Told.emplace_back(+e.Id, +e.Notice);
  }
  Notices Told;
};

class CountingItem : public DlgItem {
 public:
  CountingItem(std::int16_t x, std::int16_t y, std::int16_t id) : DlgItem(x, y, id) {
    Bounds = Rect16{x, y, static_cast<std::int16_t>(x + 20), static_cast<std::int16_t>(y + 20)};
  }
  void Draw() override {
    // A hidden item leaves before Validate and the counter, so Draws counts only the passes in
    // which it was visible.
    if (Has(IfHidden)) return;
    Validate();
    ++Draws;
  }
  void HandleEvent(const Event&) override {}
  int Draws = 0;
};

class ItemTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    received.clear();
    dialog.Init(300, 100, 0, Collect);
  }
  void TearDown() override {
    // Tests that never draw, or that have already finished the dialog, skip Done here.
    if (dialog.Flags & DfDrawn) dialog.Done();
    DialogTest::TearDown();
  }
  Dialog dialog;
};

TEST_F(ItemTest, ButtonsActOnAReleaseInsideAndOnSpace) {
  // The points go straight to the item in client coordinates. The button starts at x 10 and is 80
  // wide, so 90 is its right edge, which counts as outside.
  const Event inside = Release(50, 55), border = Release(90, 55), outside = Release(150, 55);
  const struct {
    const char* Name;
    bool Icon;
    bool Disabled;
    Event E;
    int Activations;
  } cases[] = {
      {"release inside", false, false, inside, 1},
      {"release on the border", false, false, border, 0},
      {"release outside", false, false, outside, 0},
      {"Space", false, false, Key(' '), 1},
      {"Enter is not the button's", false, false, Ctrl('m'), 0},
      {"Space on a disabled button", false, true, Key(' '), 0},
      {"release inside a disabled button", false, true, inside, 0},
      {"Space on a disabled icon button still acts", true, true, Key(' '), 1},
      {"icon release inside", true, false, inside, 1},
      {"a repeat tick on an icon button not held", true, false, [] {
         Event t{};
         t.Kind = EvTimer;
         t.Id = RepeatTimerId;
         return t;
       }(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialog d;
    d.Init(300, 100, 0, Collect);
    // The two arms make different item types, so one is cast to the common base for the
    // conditional to have a single type. The dialog owns the item; the pointer is only borrowed.
    DlgItem* item = c.Icon ? static_cast<DlgItem*>(d.Add(std::make_unique<IconButton>(10, 40, 80, 30, 8, 8, 1, 'x',
                                                                                       nullptr)))
                           : d.Add(std::make_unique<PushButton>(10, 40, 80, 30, 1, "Ja"));
    item->SetAutoRepeat();
    if (c.Disabled) item->Flags |= IfDisabled;
    d.Draw();
    received.clear();
    item->HandleEvent(c.E);
    // A hit gives exactly one notice: 3 from item 1. A list rather than a count also catches a
    // wrong id or a second notice.
    EXPECT_EQ(received, (c.Activations ? Notices{{1, 3}} : Notices{}));
    d.Done();
  }
}

// The item's own notice comes first, then 998 for OK, then 999 for cancel. With both flags, notice
// 3 thus gives 3, 998, 999, while 1001 stays alone.
TEST_F(ItemTest, NotifyFollowsNoticesBelowAThousandWithOkOrCancel) {
  const struct {
    const char* Name;
    std::uint16_t Flags;
    std::int16_t Notice;
    Notices Expected;
  } cases[] = {
      {"plain", 0, 3, {{7, 3}}},
      {"ends OK", IfEndsOk, 3, {{7, 3}, {7, 998}}},
      {"ends cancel", IfEndsCancel, 8, {{7, 8}, {7, 999}}},
      {"both", IfEndsOk | IfEndsCancel, 3, {{7, 3}, {7, 998}, {7, 999}}},
      {"focus notices have no follow-up", IfEndsOk | IfEndsCancel, 1001, {{7, 1001}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialog d;
    d.Init(300, 100, 0, Collect);
    auto* item = d.Add(std::make_unique<CountingItem>(0, 0, 7));
    item->Flags |= c.Flags;
    received.clear();
    item->Notify(c.Notice);
    EXPECT_EQ(received, c.Expected);
  }
}

TEST_F(ItemTest, AChildsNoticeGoesToItsGroupAndTheFollowUpToItsOwnProcedure) {
  auto group = std::make_unique<ForwardingGroup>(0, 0, 20);
  auto* child = group->AddChild(std::make_unique<CountingItem>(5, 5, 21));
  group->AdoptChildren();
  auto* g = dialog.Add(std::move(group));
  // The child gets its own procedure because the two notices part ways: 3 reaches the group's
  // Told, and 998 goes directly to Collect.
  child->Proc = Collect;
  child->SetEndsOk();
  child->Notify(NtActivated);
  EXPECT_EQ(g->Told, (Notices{{21, 3}}));
  EXPECT_EQ(received, (Notices{{21, 998}}));
  // The child joined the group before the group had a dialog, so adding the group must have passed
  // the dialog down.
  EXPECT_EQ(child->Dlg, &dialog);
  EXPECT_EQ(g->FindChild(21), child);
  EXPECT_EQ(g->FindChild(22), nullptr);
}

TEST_F(ItemTest, HideErasesOnlyWhatWasDrawnAndShowRestoresTheFlags) {
  auto* never = dialog.Add(std::make_unique<PushButton>(10, 10, 50, 20, 1, "A"));
  auto group = std::make_unique<ForwardingGroup>(0, 0, 2);
  auto* first = group->AddChild(std::make_unique<CountingItem>(100, 10, 3));
  auto* second = group->AddChild(std::make_unique<CountingItem>(130, 10, 4));
  group->AdoptChildren();
  auto* g = dialog.Add(std::move(group));
  // Drawn: everything but the first button, which stays dirty.
  dialog.Draw();
  // The button was just drawn with the rest; marking it dirty again makes Hide treat it as not on
  // the screen.
  never->Invalidate();
  // Gives the second child a flag the first lacks, so restoring fixed default flags instead of the
  // saved ones would fail.
  second->SetEndsOk();
  const std::uint16_t firstBefore = first->Flags, secondBefore = second->Flags;
  Driver.Calls.clear();
  never->Hide();
  EXPECT_TRUE(Driver.Calls.empty()) << "never drawn: nothing to erase";
  EXPECT_EQ(never->Flags & 0x2480, 0x2480);
  g->Hide();
  // The first child's own bounds: 100 + 20 = 120 and 10 + 20 = 30, filled with the dialog's
  // background.
  const std::string erased = "FillBar 100 10 120 30 " + std::to_string(dialog.Background);
  EXPECT_NE(std::find(Driver.Calls.begin(), Driver.Calls.end(), erased), Driver.Calls.end());
  EXPECT_TRUE(first->Has(IfHidden) && second->Has(IfDisabled) && second->Has(IfNoHit));
  const int drawsBefore = first->Draws;
  g->Show();
  EXPECT_EQ(first->Flags, firstBefore);
  EXPECT_EQ(second->Flags, secondBefore);
  EXPECT_EQ(first->Draws, drawsBefore + 1);
  first->Show();
  EXPECT_EQ(first->Draws, drawsBefore + 1) << "Show on a visible item does nothing";
}

// The label starts at the button's middle, x = 10 + 40 = 50, less half its width at 8 pixels a
// character. "Ja" gives 50 - 8 = 42, and twenty characters give 50 - 80 = -30, so a wide label may
// start left of the button.
TEST_F(ItemTest, PushButtonLabelsAreCentredAndMovedWhenPressed) {
  const struct {
    const char* Name;
    std::string Label;
    bool Pressed;
    int TX, TY;
  } cases[] = {
      {"raised", "Ja", false, 42, 50},
      {"pressed moves one right and down", "Ja", true, 43, 51},
      {"empty label", "", false, 50, 50},
      {"wider than the button", std::string(20, 'W'), false, -30, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialog d;
    d.Init(300, 100, 0, Collect);
    auto* b = d.Add(std::make_unique<PushButton>(10, 40, 80, 30, 1, c.Label));
    d.Draw();
    if (c.Pressed) b->SetPressed();
    Driver.Calls.clear();
    b->Draw();
    const std::string text = "OutText " + std::to_string(c.TX) + " " + std::to_string(c.TY) + " \"" + c.Label + "\"";
    ASSERT_EQ(Driver.Calls.size(), 2u) << "the face and the label";
    EXPECT_EQ(Driver.Calls[1], text);
    d.Done();
  }
}

TEST_F(ItemTest, TheFocusRingAndTheDottedMarkShowTheFocus) {
  auto* b = dialog.Add(std::make_unique<PushButton>(10, 40, 80, 30, 1, ""));
  dialog.Draw();
  // Pixels are read in screen coordinates, so the client origin is added. Point (9, 55) lies one
  // pixel left of the button, where the focus ring is drawn outside its bounds.
  const auto at = [this](int x, int y) { return Driver.Screen.At(dialog.Client.X1 + x, dialog.Client.Y1 + y); };
  // The empty label's mark is the frame (48, 49)-(51, 63); dotted, so its
  // first two pixels are drawn.
  EXPECT_EQ(at(9, 55), dialog.Background);
  EXPECT_EQ(at(48, 49), RoleColour(RoleDlgButtonArea));
  b->Flags |= IfFocused;
  b->Draw();
  EXPECT_EQ(at(9, 55), RoleColour(RoleDlgItemColor));
  EXPECT_EQ(at(48, 49), RoleColour(RoleDlgItemColor));
  EXPECT_EQ(at(49, 49), RoleColour(RoleDlgItemColor));
  EXPECT_EQ(at(50, 49), RoleColour(RoleDlgButtonArea));
  EXPECT_EQ(at(51, 53), RoleColour(RoleDlgItemColor)) << "right edge of the mark";
  // The dotted mark needs its own line pattern; the solid one must be back afterwards, or later
  // lines would come out dotted.
  EXPECT_EQ(Driver.Screen.GetLinePattern(), 0xFF);
}

TEST_F(ItemTest, SetTextErasesTheOldTextFirst) {
  auto* text = dialog.Add(std::make_unique<StaticText>(10, 5, 0, "Verzeichnis"));
  dialog.Draw();
  Driver.Calls.clear();
  text->SetText(std::string(70, 'x'));
  EXPECT_EQ(Driver.Calls.size(), 2u);
  // The erased width is that of the old text: 11 characters of 8 pixels from x = 10 end at 98. The
  // new text is longer and is cut to 64 characters.
  EXPECT_EQ(Driver.Calls[0], "FillBar 10 5 98 19 " + std::to_string(dialog.Background));
  EXPECT_EQ(text->Text, std::string(64, 'x'));
  EXPECT_FALSE(text->Contains(MouseEvent(11, 6))) << "a static text has no area";
}

}  // namespace
}  // namespace dialog_test
