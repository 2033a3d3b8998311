/*
 * Types scripted keys into a one-line name editor and checks its text, cursor, scrolling, notices
 * and pixels. MakeLine builds a drawn line, on request in the selected look that follows gaining
 * the focus, and the tests pass events straight to HandleEvent without a dialog loop. What the
 * line reports goes through RecordingProc into the global notices, which SetUp and MakeLine empty.
 * TextPos is the place in the whole text and CursorCol the column on screen; their difference is
 * the first character shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialogs/file_name_line.h"
#include "platform/draw.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

constexpr std::uint8_t ScanHome = 71, ScanEnd = 79, ScanLeft = 75, ScanRight = 77;

// Keys written as text: characters are typed; {BS}, {L}, {R}, {Home}, {End}
// and {Enter} are the keys of their names.
std::vector<Event> Keys(const std::string& script) {
  std::vector<Event> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      // The cast keeps codes above 127 from turning negative where char is signed.
      keys.push_back(Key(static_cast<std::uint8_t>(script[i])));
      continue;
    }
    // A script has to close its braces, and a brace itself cannot be typed. For "{L}x" end is 2
    // and the name is "L"; i moves to the closing brace, and the loop goes on with x. A name not
    // listed below adds no key.
    const std::size_t end = script.find('}', i);
    const std::string name = script.substr(i + 1, end - i - 1);
    i = end;
    if (name == "BS") keys.push_back(Ctrl('h'));
    if (name == "Enter") keys.push_back(Ctrl('m'));
    if (name == "L") keys.push_back(Ext(ScanLeft));
    if (name == "R") keys.push_back(Ext(ScanRight));
    if (name == "Home") keys.push_back(Ext(ScanHome));
    if (name == "End") keys.push_back(Ext(ScanEnd));
  }
  return keys;
}

std::vector<std::pair<int, int>> notices;  // (Id, Notice) in arrival order

void RecordingProc(Event e) {
  if (e.Kind == EvItem) notices.emplace_back(+e.Id, +e.Notice);
}

// Pixels are stored row by row, one entry each. The index is not checked, so the point has to be
// on the screen.
std::uint8_t PixelAt(int x, int y) { return Driver.Screen.Pixels()[y * vdi::ScreenWidth + x]; }

// Both edges belong to the rectangle, so a row has X2 - X1 + 1 pixels. The row order lets a caller
// turn an index back into x and y.
std::vector<std::uint8_t> PixelsOf(const Rect16& r) {
  std::vector<std::uint8_t> pixels;
  for (int y = r.Y1; y <= r.Y2; ++y)
    for (int x = r.X1; x <= r.X2; ++x) pixels.push_back(PixelAt(x, y));
  return pixels;
}

class FileNameLineTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    notices.clear();
    // The viewport covers the whole screen from its origin, so the coordinates of a line are also
    // those PixelAt takes.
    SetViewport(0, 0, 639, 479);
  }
  // A line on screen, focused as the dialog leaves it after a click or Tab.
  std::unique_ptr<FileNameLine> MakeLine(const std::string& text, bool focused, std::int16_t cols,
                                         std::int16_t maxLen) {
    auto line = std::make_unique<FileNameLine>(40, 60, cols, maxLen, 12, text);
    // The line belongs to no dialog here, so its procedure is set by hand.
    line->Proc = RecordingProc;
    line->Draw();
    if (focused) {
      line->GainFocus();
      line->Draw();
    }
    // Drops whatever the set-up reported, so that a test sees only the notices its own keys cause.
    notices.clear();
    return line;
  }
};

TEST_F(FileNameLineTest, KeysEditTheTextAndTheScreenMatchesAFullRedraw) {
  const struct {
    const char* Name;
    const char* Text;
    // Whether the line starts in the selected look. There a first Backspace clears the whole text,
    // while a first letter is added behind it.
    bool Focused;
    std::int16_t Cols, MaxLen;
    const char* Keys;
    const char* Result;
    // The view starts at TextPos - CursorCol: "abcdef" in 5 columns gives 6 - 4 = 2 and shows
    // "cdef". At MaxLen there is no free place behind the text, so the cursor stands on the last
    // character: 8 typed characters give TextPos 7, not 8. Four times Left from "abcdef" reaches
    // TextPos 2 in column 0; Backspace then deletes the b left of the view and gives 1 and 0.
    int CursorCol, TextPos;
    const char* Visible;
  } cases[] = {
      {"Backspace first clears", "*.DXF", true, 20, 20, "{BS}", "", 0, 0, ""},
      {"a letter first goes behind the text", "*.DXF", true, 20, 20, "x", "*.DXFx", 6, 6, "*.DXFx"},
      {"Home, then insert", "*.DXF", true, 20, 20, "{Home}a", "a*.DXF", 1, 1, "a*.DXF"},
      {"Backspace in the middle", "*.DXF", true, 20, 20, "{L}{L}{BS}", "*.XF", 2, 2, "*.XF"},
      {"Left and Right", "*.DXF", true, 20, 20, "{L}{L}{L}{R}", "*.DXF", 3, 3, "*.DXF"},
      {"Right stops behind the end", "*.DXF", true, 20, 20, "{R}{R}", "*.DXF", 5, 5, "*.DXF"},
      {"Left stops at the start", "*.DXF", true, 20, 20, "{Home}{L}", "*.DXF", 0, 0, "*.DXF"},
      {"Backspace at the start", "*.DXF", true, 20, 20, "{Home}{BS}", "*.DXF", 0, 0, "*.DXF"},
      {"20 fill the line, the 21st is refused", "*.DXF", true, 20, 20, "{BS}abcdefghijklmnopqrstu",
       "abcdefghijklmnopqrst", 19, 19, "abcdefghijklmnopqrst"},
      {"End on a full line stands on the last", "*.DXF", true, 20, 20, "{BS}abcdefghijklmnopqrst{Home}{End}",
       "abcdefghijklmnopqrst", 19, 19, "abcdefghijklmnopqrst"},
      {"insert at the start up to MaxLen", "*.DXF", true, 20, 20, "{BS}abcdefghijklmnopqrs{Home}XY",
       "Xabcdefghijklmnopqrs", 1, 1, "Xabcdefghijklmnopqrs"},
      // A window narrower than MaxLen scrolls.
      {"typing scrolls, the last fills the last cell", "", false, 5, 8, "abcdefghi", "abcdefgh", 4, 7, "defgh"},
      {"typing in the last column scrolls", "", false, 5, 8, "abcdef", "abcdef", 4, 6, "cdef"},
      {"Home shows the start", "", false, 5, 8, "abcdef{Home}", "abcdef", 0, 0, "abcde"},
      {"Right at the last column scrolls", "", false, 5, 8, "abcdef{Home}{R}{R}{R}{R}{R}", "abcdef", 4, 5,
       "bcdef"},
      {"Left at column 0 scrolls back", "", false, 5, 8, "abcdef{L}{L}{L}{L}{L}", "abcdef", 0, 1, "bcdef"},
      {"Backspace at column 0 deletes out of view", "", false, 5, 8, "abcdef{L}{L}{L}{L}{BS}", "acdef", 0, 1,
       "cdef"},
      {"Backspace in view pulls the rest left", "", false, 5, 8, "abcdef{L}{L}{BS}", "abcef", 1, 3, "cef"},
      {"insert in the last column mid-text", "", false, 5, 8, "abcdef{Home}{R}{R}{R}{R}X", "abcdXef", 4, 5,
       "bcdXe"},
      {"insert at the start of a scrolled text", "", false, 5, 8, "abcdefg{Home}X", "Xabcdefg", 1, 1, "Xabcd"},
  };
  for (const bool copy : {true, false}) {
    VdiOps ops = ScreenOps;
    // Driver flags of 0 report no area copy, which makes the line redraw its characters instead.
    // Both ways have to leave the same pixels.
    ops.GetDriverFlags = copy ? ScreenOps.GetDriverFlags : []() -> std::uint16_t { return 0; };
    UseDriverTable(&ops);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (copy ? " (CopyArea)" : " (redrawn)"));
      auto line = MakeLine(c.Text, c.Focused, c.Cols, c.MaxLen);
      for (const Event& key : Keys(c.Keys)) {
        line->HandleEvent(key);
        // The screen as the key's own partial update left it. The forced full redraw below must
        // change nothing; a difference means that the update left old pixels behind or moved the
        // wrong ones.
        const std::vector<std::uint8_t> shifted = PixelsOf(line->Bounds);
        line->Invalidate();
        line->Draw();
        const std::vector<std::uint8_t> drawn = PixelsOf(line->Bounds);
        // Counts the equal pixels from the start, so it reaches the full size only if the two
        // pictures agree.
        std::size_t at = 0;
        while (at < drawn.size() && drawn[at] == shifted[at]) ++at;
        const int width = line->Bounds.X2 - line->Bounds.X1 + 1;
        ASSERT_EQ(at, drawn.size()) << "after a key the screen shows the state; first difference at x "
                                    << at % width << ", y " << at / width << " of the line";
      }
      EXPECT_EQ(line->Text, c.Result);
      EXPECT_EQ(line->CursorCol, c.CursorCol);
      EXPECT_EQ(line->TextPos, c.TextPos);
      EXPECT_EQ(line->VisibleText(), c.Visible);
    }
  }
  // The changed table was local to the loop, so the standard one is put back for the tests that
  // follow.
  UseDriverTable(&ScreenOps);
}

TEST_F(FileNameLineTest, EditsAndConfirmationsAreNoticed) {
  using Notices = std::vector<std::pair<int, int>>;
  const struct {
    const char* Keys;
    // The first 12 of a pair is the line's Id. As a notice, 12 reports a changed text and 6 a
    // confirmation, while 1002 comes once when the selected look ends.
    Notices Expected;
  } cases[] = {
      {"ab", {{12, 1002}, {12, 12}, {12, 12}}},  // the first key leaves the selected look
      {"{Enter}", {{12, 1002}, {12, 6}}},
      {"{L}{BS}", {{12, 1002}, {12, 12}}},
      {"{Home}{BS}", {{12, 1002}}},                         // nothing to delete: no notice
      {"{BS}", {{12, 1002}}},                               // the selected line is cleared
      {"{BS}{BS}", {{12, 1002}}},                           // an empty line: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    auto line = MakeLine("*.DXF", true, 20, 20);
    for (const Event& key : Keys(c.Keys)) line->HandleEvent(key);
    EXPECT_EQ(notices, c.Expected);
  }
  {
    // Made without the focus, so no 1002 comes before the edits and the list holds just one pair
    // per accepted character.
    auto full = MakeLine("", false, 20, 20);
    for (const Event& key : Keys("abcdefghijklmnopqrstu")) full->HandleEvent(key);
    EXPECT_EQ(notices, Notices(20, {12, 12})) << "the refused 21st character sends nothing";
  }
  // Losing the focus reports an edit once.
  auto line = MakeLine("*.DXF", true, 20, 20);
  line->HandleEvent(Key('x'));
  notices.clear();
  line->LoseFocus();
  EXPECT_EQ(notices, (Notices{{12, 1002}, {12, 6}}));
  notices.clear();
  // The edit was confirmed by the first loss of focus, so a second loss has only its 1002 left to
  // send.
  line->LoseFocus();
  EXPECT_EQ(notices, (Notices{{12, 1002}}));
}

TEST_F(FileNameLineTest, TheSelectedLookLastsUntilTheFirstKeyThenTheBlockBlinks) {
  auto line = MakeLine("*.DXF", true, 20, 20);
  const int margin = line->Bounds.X1 + 2, top = line->Bounds.Y1 + 2;
  // A point in column 5, the empty cell behind the five characters of "*.DXF". No glyph covers it,
  // so its colour tells whether the block is shown.
  const int cursorX = line->Bounds.X1 + 5 * CharWidth + 4, cursorY = line->Bounds.Y1 + 3;
  EXPECT_EQ(PixelAt(margin, top), RoleColour(RoleDlgItemColor)) << "selected: inverted";
  Event blink{};
  blink.Kind = EvTimer;
  blink.Id = BlinkTimerId;
  line->HandleEvent(blink);
  EXPECT_TRUE(line->CursorHidden) << "no blinking in the selected look";
  // The cursor is already behind the text, so End changes nothing but the look.
  line->HandleEvent(Ext(ScanEnd));
  EXPECT_EQ(PixelAt(margin, top), RoleColour(RoleDlgEditBkGnd)) << "normal look after the first key";
  EXPECT_EQ(line->Text, "*.DXF");
  EXPECT_EQ(PixelAt(cursorX, cursorY), RoleColour(RoleDlgEditBkGnd));
  line->HandleEvent(blink);
  EXPECT_EQ(PixelAt(cursorX, cursorY), RoleColour(RoleDlgText)) << "the block is shown";
  Event other = blink;
  other.Id = RepeatTimerId;
  line->HandleEvent(other);
  EXPECT_EQ(PixelAt(cursorX, cursorY), RoleColour(RoleDlgText)) << "another timer does nothing";
  line->HandleEvent(blink);
  EXPECT_EQ(PixelAt(cursorX, cursorY), RoleColour(RoleDlgEditBkGnd)) << "and removed";
  // Shows the block again, so that the next key has one to remove.
  line->HandleEvent(blink);
  line->HandleEvent(Key('y'));
  EXPECT_EQ(line->Text, "*.DXFy");
  // The y fills column 5 and the cursor moves on to column 6, hence the point one character
  // further right. The block stays hidden there until the next blink.
  EXPECT_EQ(PixelAt(cursorX + CharWidth, cursorY), RoleColour(RoleDlgEditBkGnd))
      << "a key removes the block before it is handled";
  EXPECT_TRUE(line->CursorHidden);
}

TEST_F(FileNameLineTest, SetTextKeepsALongNameWholeAndShowsItsEnd) {
  auto line = MakeLine("*.DXF", false, 20, 20);
  const std::string name = "zeichnung-erdgeschoss-nord.dxf";  // 30 characters
  line->SetText(name);
  EXPECT_EQ(line->Text, name);
  EXPECT_EQ(line->TextPos, 30);
  EXPECT_EQ(line->CursorCol, 19);
  // With the cursor in the last column, 19, the view starts at 30 - 19 = 11 and shows the last 19
  // characters.
  EXPECT_EQ(line->VisibleText(), name.substr(11));
  line->HandleEvent(Key('x'));
  EXPECT_EQ(line->Text, name) << "typing stays refused beyond MaxLen";
  // Deleting is allowed above MaxLen, although the remaining 29 characters are still more than 20.
  line->HandleEvent(Ctrl('h'));
  EXPECT_EQ(line->Text, name.substr(0, 29));
}

TEST_F(FileNameLineTest, ADisabledLineDrawsGreyAndTakesNoKeys) {
  auto line = MakeLine("*.DXF", false, 20, 20);
  line->Flags |= IfDisabled;
  // Setting the flag directly repaints nothing, so the line is invalidated for Draw to paint it in
  // full.
  line->Invalidate();
  line->Draw();
  EXPECT_EQ(PixelAt(line->Bounds.X1, line->Bounds.Y1), RoleColour(RoleDlgDisableCol));
  line->HandleEvent(Key('x'));
  line->HandleEvent(Ctrl('h'));
  EXPECT_EQ(line->Text, "*.DXF");
  EXPECT_TRUE(notices.empty());
}

}  // namespace
}  // namespace dialog_test
