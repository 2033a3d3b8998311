/*
 * Runs the modal boxes (yes/no question, two choices, message, quit question) to their end and
 * checks size, text, answer and what they leave behind. A box reads events until it is answered,
 * so the input is always fed before the box is opened. The recorded driver calls then tell where
 * it was drawn, an empty Pending that it read its whole input, and snapshots that the screen was
 * put back. The heap tests compare with arenaAtStart, the free memory the fixture noted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/message_box.h"
#include "kernel/application.h"
#include "platform/heap.h"
#include "saveunder/store.h"
#include "tests/dialogs/dialog_fixture.h"
#include "viewer/viewer.h"

namespace dialog_test {
namespace {

// The recorded calls whose text starts with Prefix.
std::vector<std::string> CallsStartingWith(const std::string& prefix) {
  // Keeps the order of the calls; callers rely on it when they take the first or second one.
  std::vector<std::string> out;
  for (const std::string& call : Driver.Calls)
    if (call.rfind(prefix, 0) == 0) out.push_back(call);
  return out;
}

// The saved rectangle of the box's panel, as "GetImage x1 y1 x2 y2".
std::string SavedArea() {
  // The first save since Calls was cleared, so clear it before opening the box. With nothing saved
  // the result is empty and the comparison fails without reading past the end.
  const auto saves = CallsStartingWith("GetImage");
  return saves.empty() ? "" : saves.front();
}

using MessageBoxTest = DialogTest;

// Cells are 8 pixels wide. Up to 40 characters the yes/no and message boxes are 40 cells, 320
// pixels; 41 characters need 41 + 2 cells, 344 pixels. The yes/no box for 70 characters is 72
// cells wide though only 64 are drawn, while two choices cuts to 63 first and takes 65 cells. A
// message is centred: "kurz" starts at (40 - 4) / 2 x 8 = 144.
TEST_F(MessageBoxTest, BoxesAreSizedForTheWholeTextAndShowAtMostSixtyFour) {
  const std::string forty(40, 'a'), fortyOne(41, 'b'), seventy(70, 'c');
  const struct {
    const char* Name;
    std::function<void()> Show;
    std::string Area;  // main panel, desktop-relative
    std::string Text;  // the static text as drawn
  } cases[] = {
      {"yes/no, 40 characters", [&] { AskYesNo(Question{forty, 60, 60, "t"}); }, "GetImage 60 60 380 155",
       "OutText 10 5 \"" + forty + "\""},
      {"yes/no, 41 characters", [&] { AskYesNo(Question{fortyOne, 60, 60, "t"}); }, "GetImage 60 60 404 155",
       "OutText 10 5 \"" + fortyOne + "\""},
      {"yes/no, 70 characters", [&] { AskYesNo(Question{seventy, 0, 0, "t"}); }, "GetImage 0 0 576 95",
       "OutText 10 5 \"" + std::string(64, 'c') + "\""},
      {"two choices, 40 characters, centred", [&] { AskTwoChoices("Wiederholen", "Abbrechen", forty); },
       "GetImage 119 170 519 265", "OutText 10 5 \"" + forty + "\""},
      {"two choices, 41 characters", [&] { AskTwoChoices("L", "R", fortyOne); }, "GetImage 147 170 491 265",
       "OutText 10 5 \"" + fortyOne + "\""},
      {"two choices cut the text to 63", [&] { AskTwoChoices("L", "R", seventy); }, "GetImage 59 170 579 265",
       "OutText 10 5 \"" + std::string(63, 'c') + "\""},
      {"message, 40 characters starts at the left", [&] { ShowMessage(30, 30, forty); }, "GetImage 30 30 350 125",
       "OutText 0 5 \"" + forty + "\""},
      {"message, short text centred", [&] { ShowMessage(30, 30, "kurz"); }, "GetImage 30 30 350 125",
       "OutText 144 5 \"kurz\""},
      {"message, 41 characters one cell in", [&] { ShowMessage(40, 40, fortyOne); }, "GetImage 40 40 384 135",
       "OutText 8 5 \"" + fortyOne + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Driver.Calls.clear();
    // Enter ends the box, so that Show returns.
    Feed({Ctrl('m')});
    c.Show();
    EXPECT_EQ(SavedArea(), c.Area);
    const auto texts = CallsStartingWith("OutText");
    ASSERT_FALSE(texts.empty());
    // The static text is the first text drawn in these boxes; caption and button texts are not
    // looked at.
    EXPECT_EQ(texts.front(), c.Text);
  }
}

TEST_F(MessageBoxTest, AnswersByKeyAndByClick) {
  // The yes/no box at (60, 60): client area from (61, 84) on the screen;
  // "Ja" at 10..90 x 40..70, "Nein" at 100..180.
  const Event clickYes[] = {Press(61 + 50, 84 + 55), Release(61 + 50, 84 + 55)};
  // Client point (140, 55), inside "Nein".
  const Event clickNo[] = {Press(61 + 140, 84 + 55), Release(61 + 140, 84 + 55)};
  // In the last case neither button is activated, since press and release fall on different ones,
  // and Esc gives the answer. Had the release answered No, the result would be the same, but the
  // Esc would still be in Pending.
  const struct {
    const char* Name;
    std::vector<Event> Input;
    bool Yes;
  } cases[] = {
      {"Enter", {Ctrl('m')}, true},
      {"Esc", {Key(27)}, false},
      {"click on Ja", {clickYes[0], clickYes[1]}, true},
      {"click on Nein", {clickNo[0], clickNo[1]}, false},
      {"Tab and Space", {Ctrl('i'), Key(' ')}, true},
      {"Tab twice and Space", {Ctrl('i'), Ctrl('i'), Key(' ')}, false},
      {"Tab and Enter on Ja", {Ctrl('i'), Ctrl('m')}, true},
      {"Tab twice and Enter on Nein", {Ctrl('i'), Ctrl('i'), Ctrl('m')}, false},
      {"press on Ja, released on Nein", {clickYes[0], Move(61 + 140, 84 + 55), clickNo[1], Key(27)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // On a plain background a badly restored area could go unnoticed; a pattern shows it.
    PaintPattern();
    const auto before = Snapshot();
    for (const Event& e : c.Input) Feed({e});
    EXPECT_EQ(AskYesNo(Question{"Programm wirklich beenden ?", 60, 60, "Programm beenden"}), c.Yes);
    EXPECT_EQ(Snapshot(), before) << "the screen is put back";
    EXPECT_TRUE(Driver.Pending.empty());
  }
}

TEST_F(MessageBoxTest, AMessageEndsOnOkButNotOnEsc) {
  const struct {
    const char* Name;
    std::vector<Event> Input;
  } cases[] = {
      {"Enter", {Ctrl('m')}},
      {"Esc is ignored, then Enter", {Key(27), Key(27), Ctrl('m')}},
      // Box at (40, 40), 40 cells: client from (41, 64); OK at 110..210 x 40..70.
      {"click on OK", {Press(41 + 160, 64 + 55), Release(41 + 160, 64 + 55)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const Event& e : c.Input) Feed({e});
    // Cleared after feeding and just before the box opens, so that the counts and positions below
    // belong to this box alone.
    Driver.Calls.clear();
    ShowMessage(40, 40, "Kein Speicher mehr");
    EXPECT_TRUE(Driver.Pending.empty()) << "every input was read";
    EXPECT_EQ(CallsStartingWith("DrawBitmap"), (std::vector<std::string>{"DrawBitmap 30 35 37 35 0 0"}));
    // at(1) is the second fill recorded. If there are fewer, at throws and the test fails, where
    // an index would read past the end.
    EXPECT_EQ(CallsStartingWith("FillBar").at(1), "FillBar 0 0 320 95 " + std::to_string(RoleColour(RoleErrorBkGnd)))
        << "the box in the error colour";
  }
}

// NILProc opens the message itself and returns when it is closed, so Enter has to be waiting. The
// text has 28 characters with its final blank: (40 - 28) / 2 x 8 = 48.
TEST_F(MessageBoxTest, AnEventForNobodyIsReportedInAMessage) {
  Feed({Ctrl('m')});
  NILProc(Key('x'));
  EXPECT_EQ(SavedArea(), "GetImage 40 40 360 135");
  const auto texts = CallsStartingWith("OutText");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "OutText 48 5 \"NILProc schluckt das Event! \"");
}

// Esc answers no, so Running must stay true and the panel level must be back at 1 after each
// round. The many rounds make even a small loss per box add up.
TEST_F(MessageBoxTest, TenThousandQuitQuestionsLeaveTheArenaAsItWas) {
  Viewer.Running = true;
  for (int i = 0; i < 10000; ++i) {
    Feed({Key(27)});
    ConfirmQuit();
    ASSERT_TRUE(Viewer.Running);
    ASSERT_EQ(PanelLevel(), 1);
  }
  // MemAvail shows that nothing was lost, MaxAvail that the free memory is still one block and not
  // in pieces.
  EXPECT_EQ(MemAvail(), arenaAtStart);
  EXPECT_EQ(MaxAvail(), arenaAtStart);
  // The block table is empty: all 64 handles can be had again.
  std::vector<std::int16_t> handles;
  // VmAlloc gives -1 when it has no handle, so a single one still held by a closed box would show
  // in the count below.
  for (int i = 0; i < VmBlocks; ++i) handles.push_back(VmAlloc(16));
  EXPECT_EQ(std::count(handles.begin(), handles.end(), -1), 0);
  for (std::int16_t handle : handles) VmFree(handle);
  // The counter-check: Enter answers yes and must clear Running.
  Feed({Ctrl('m')});
  ConfirmQuit();
  EXPECT_FALSE(Viewer.Running);
}

// A box whose button opens a message, which opens a question.
std::vector<std::vector<std::uint8_t>> screens;
// ShowMessage returns only when its box is closed, so the two snapshots show the screen just
// before the message and just after it.
void AskInside(Event e) {
  if (e.Kind == EvItem && e.Id == 1 && e.Notice == NtActivated) {
    screens.push_back(Snapshot());
    ShowMessage(100, 100, "Laufwerk nicht bereit.");
    screens.push_back(Snapshot());
  }
  StdDialogProc(e);
}

TEST_F(MessageBoxTest, NestedBoxesPutTheScreenBackInReverseOrder) {
  PaintPattern();
  const auto before = Snapshot();
  screens.clear();
  Dialog outer;
  outer.Init(400, 200, DfCaption, AskInside);
  outer.SetTitle("Aussen");
  outer.Add(std::make_unique<PushButton>(10, 10, 100, 30, 1, "Weiter"));
  outer.Draw();
  // Space on the button opens the message; in the message, Space on OK
  // (Tab to it first) ends it; Esc then ends the outer box.
  Feed({Key(' '), Ctrl('i'), Key(' '), Key(27)});
  outer.Execute();
  // Two snapshots mean the button fired once. It must be an ASSERT, because the next line indexes
  // both.
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[1], screens[0]) << "the message put the outer box back";
  // The outer box stays on screen until Done, so only after it can the screen equal the one
  // before.
  outer.Done();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(MemAvail(), arenaAtStart);
}

// A row is five bytes with the leftmost column in the highest bit: column 18 is byte 2, mask 0x80
// >> 2 = 0x20.
TEST(WarningIcon, IsATriangleWithAnExclamationMark) {
  // The set columns of a row, as first..last runs.
  const auto runs = [](int row) {
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < WarningIconWidth; ++x) {
      const bool set = WarningIcon[row * 5 + x / 8] & (0x80 >> (x % 8));
      if (!set) continue;
      // A column next to the last run extends it, others start a new one: columns 8, 9 and 18 give
      // (8, 9) and (18, 18).
      if (!out.empty() && out.back().second == x - 1)
        out.back().second = x;
      else
        out.emplace_back(x, x);
    }
    return out;
  };
  using Runs = std::vector<std::pair<int, int>>;
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(runs(row).empty()) << row;
  EXPECT_EQ(runs(4), (Runs{{18, 19}}));
  EXPECT_EQ(runs(34), (Runs{{3, 34}}));
  EXPECT_EQ(runs(12), (Runs{{14, 15}, {18, 19}, {22, 23}}));
  EXPECT_EQ(runs(13), (Runs{{14, 15}, {17, 20}, {22, 23}}));
  EXPECT_EQ(runs(24), (Runs{{8, 9}, {18, 19}, {28, 29}}));
  EXPECT_EQ(runs(26), (Runs{{7, 8}, {29, 30}}));
  EXPECT_EQ(runs(28), (Runs{{6, 7}, {17, 20}, {30, 31}}));
  EXPECT_EQ(runs(30), (Runs{{5, 6}, {18, 19}, {31, 32}}));
}

}  // namespace
}  // namespace dialog_test
