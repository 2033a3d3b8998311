/*
 * Drives a list box with keys, mouse events and notices, and checks its fields, the notices it
 * sends and the pixels it leaves. The entries come from two callbacks that read the global
 * `source`, so a test fills `source` before it builds or reloads a box. Most tests call Open for a
 * drawn, focused box, hand events straight to HandleEvent and end with Done on the dialog; two
 * feed the event queue instead and let Execute run the dialog. What the box sends up is collected
 * in the global `notices`, which a test clears just before the step it measures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/list_box.h"
#include "platform/heap.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

using Notices = std::vector<std::pair<int, int>>;  // (Id, Notice)
// Global because the dialog takes NoticeProc as a plain function, which has no fixture to write
// to.
Notices notices;

// Records item events only, then passes each event on to StdDialogProc, so that the dialog under
// test still reacts as usual. The order of `notices` is the order of arrival, and some tests
// compare it exactly.
void NoticeProc(Event e) {
  if (e.Kind == EvItem) notices.emplace_back(+e.Id, +e.Notice);  // copies: the record is packed
  StdDialogProc(e);
}

// The entry source: the strings of `source`, in order.
std::vector<std::string> source;
// Index of the entry handed out next. It needs no reset between tests, because FirstEntry sets it
// to 0 at the start of a load.
std::size_t nextEntry = 0;
std::size_t bytesPerEntry = 0;  // taken from the heap by each NextEntry call
// Blocks taken by NextEntry, kept so that they can be given back. HeapFree needs the size as well,
// so bytesPerEntry must keep its value until they are freed.
std::vector<void*> eaten;

// At the end of the list `done` is set and `text` is left as it was. The heap block is taken
// first, so the call that only reports the end costs memory too.
void NextEntry(std::string& text, bool& done) {
  if (bytesPerEntry != 0) eaten.push_back(HeapAlloc(bytesPerEntry));
  done = nextEntry >= source.size();
  if (!done) text = source[nextEntry++];
}
// Starts the list over, so the same source can be loaded again by a reload. It takes nothing from
// the heap: only the entries after the first count against the free memory.
void FirstEntry(std::string& text, bool& done) {
  nextEntry = 0;
  done = source.empty();
  if (!done) text = source[nextEntry++];
}

// Entry names without descenders: the cell font's descenders reach one pixel
// row into the next line, where a cursor bar drawn later covers them, so the
// pixels of a full redraw would differ from those of a cursor move there.
std::string Name(int i) { return std::string("Datei ") + (i < 10 ? "0" : "") + std::to_string(i); }
// Names(3) gives "Datei 00", "Datei 01" and "Datei 02". The index is in the text, so a test can
// tell from an entry's text where it stood in the source.
std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(Name(i));
  return names;
}

std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

// Codes for Ext. As plain characters through Key they would mean letters: 0x50 is also 'P'.
constexpr std::uint8_t Up = 0x48, Down = 0x50, PgUp = 0x49, PgDn = 0x51, CtrlPgUp = 0x84, CtrlPgDn = 0x76,
                       F1 = 0x3B, Home = 0x47, End = 0x4F, Insert = 0x52;
constexpr std::int16_t BoxId = 11;

// Top is TopIndex entries after First, Current CurRow entries after Top.
void ExpectConsistent(const ListBox& box) {
  // An ASSERT here leaves this helper only; the calling test runs on. An empty list passes with
  // CurRow 0 and null pointers.
  ASSERT_GE(box.CurRow, 0);
  ASSERT_LT(box.CurRow, box.Rows);
  const ListEntry* top = box.First;
  // The walk stops at null, so a TopIndex beyond the end shows up as a failed comparison below and
  // not as a crash.
  for (int i = 0; i < box.TopIndex && top != nullptr; ++i) top = top->Next;
  EXPECT_EQ(box.Top, top) << "Top is TopIndex entries after First";
  const ListEntry* current = box.Top;
  for (int i = 0; i < box.CurRow && current != nullptr; ++i) current = current->Next;
  EXPECT_EQ(box.Current, current) << "Current is CurRow entries after Top";
}

// Empty when the screens are equal, else the number of differing pixels and
// the box around them, in screen pixels.
std::string Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // The corners start outside the screen on the opposite sides, so the first differing pixel sets
  // all four of them.
  int count = 0, x1 = vdi::ScreenWidth, y1 = vdi::ScreenHeight, x2 = -1, y2 = -1;
  // `b` is read up to the size of `a`, so both must be snapshots of the same size.
  for (int i = 0; i < static_cast<int>(a.size()); ++i) {
    if (a[i] == b[i]) continue;
    ++count;
    // The pixels lie row by row: index ScreenWidth + 3 is x = 3, y = 1.
    const int x = i % vdi::ScreenWidth, y = i / vdi::ScreenWidth;
    x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ in (" + std::to_string(x1) + "," + std::to_string(y1) + ")-(" +
         std::to_string(x2) + "," + std::to_string(y2) + ")";
}

int CountOf(const Notices& list, int notice) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](auto n) { return n.second == notice; }));
}

// Resets the globals behind the entry callbacks around each test and supplies the standard box.
// The globals outlive a fixture object, so without the reset one test's entries and notices would
// leak into the next.
class ListBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    notices.clear();
    source.clear();
    bytesPerEntry = 0;
    eaten.clear();
  }
  // Gives back blocks that a test left behind, for instance after a failed ASSERT. A null is
  // skipped, since HeapAlloc may have found no room. bytesPerEntry is zeroed only after the loop,
  // which still needs the size.
  void TearDown() override {
    for (void* block : eaten)
      if (block != nullptr) HeapFree(block, bytesPerEntry);
    eaten.clear();
    bytesPerEntry = 0;
    DialogTest::TearDown();
  }
  // A drawn dialog with a focused list box of Count entries at (20, 20),
  // 12 columns: Bounds (20, 20, 118, 20 + 14 x Rows + 1).
  ListBox* Open(Dialog& d, int count, std::int16_t rows = 5) {
    // Must come before the box is made: its constructor already reads the entries.
    source = Names(count);
    d.Init(400, 300, 0, NoticeProc);
    // Moves the client area away from the screen's origin, so that mixing up client and screen
    // coordinates would show.
    d.MoveTo(50, 40);
    // Add takes over the box and returns a plain pointer to it, so the pointer must not be used
    // after the dialog has let the box go.
    auto* box = d.Add(std::make_unique<ListBox>(20, 20, 12, rows, BoxId, FirstEntry, NextEntry));
    d.Draw();
    // The first Draw showed the box without the focus; it is drawn again so that the cursor bar
    // has its focused look. Notices sent up to here are dropped below.
    box->GainFocus();
    box->Draw();
    notices.clear();
    return box;
  }
  // Takes client coordinates, the ones the box was placed with, and adds the client area's corner
  // on the screen.
  static std::uint8_t Pixel(const Dialog& d, int x, int y) {
    return Driver.Screen.At(d.Client.X1 + x, d.Client.Y1 + y);
  }
  // Counts links from First instead of adding TopIndex and CurRow, so it can check those two
  // independently. An empty list gives 0, and a Current that is not in the list gives the number
  // of entries.
  static int IndexOf(const ListBox& box) {
    int i = 0;
    for (const ListEntry* e = box.First; e != nullptr && e != box.Current; e = e->Next) ++i;
    return i;
  }
  // The cursor bar's fills and text lines drawn since the calls were cleared:
  // the recorded calls that start at the list's left edge.
  static int LineFills() {
    // The box starts at x = 20 and its lines are filled from 21. The blank after 21 keeps out
    // coordinates such as 210, and rfind with position 0 matches only at the start of the call.
    return static_cast<int>(std::count_if(Driver.Calls.begin(), Driver.Calls.end(),
                                          [](const std::string& c) { return c.rfind("FillBar 21 ", 0) == 0; }));
  }
};

// Each case starts on the first entry of a new box with five rows. Ten entries and seven Downs:
// four move the bar to row 4, three scroll to TopIndex 3. Of five Ups then, four bring the bar to
// row 0 and the fifth scrolls back to TopIndex 2, which makes 12 moves. A key that changes nothing
// sends no notice, so 20 Downs on ten entries count as 9.
TEST_F(ListBoxTest, KeysMoveTheCursorAndTheWindowWithinTheList) {
  const struct {
    const char* Name;
    int Count;
    std::vector<std::uint8_t> Keys;
    int TopIndex, CurRow, Moves;  // Moves: NtCurrentMoved notices
  } cases[] = {
      {"fewer entries than rows: Down stops at the last", 3, {Down, Down, Down, Down, Down}, 0, 2, 2},
      {"fewer entries than rows: PgDn and Ctrl+PgDn do nothing", 3, {PgDn, CtrlPgDn}, 0, 0, 0},
      {"exactly Rows: PgDn does nothing, Down stops", 5, {PgDn, Down, Down, Down, Down, Down, Down}, 0, 4, 4},
      {"Rows + 1: PgDn advances by one line", 6, {PgDn}, 1, 0, 1},
      {"Up on the first entry does nothing", 10, {Up}, 0, 0, 0},
      {"Down past the bottom line scrolls", 10, {Down, Down, Down, Down, Down, Down}, 2, 4, 6},
      {"Down stops at the end", 10, std::vector<std::uint8_t>(20, Down), 5, 4, 9},
      {"Up past the top line scrolls back",
       10,
       {Down, Down, Down, Down, Down, Down, Down, Up, Up, Up, Up, Up},
       2,
       0,
       12},
      {"PgUp at the first page puts the cursor on the top line", 10, {Down, Down, Down, PgUp}, 0, 0, 4},
      {"PgUp on the first entry does nothing", 10, {PgUp}, 0, 0, 0},
      {"PgDn moves a page while two remain, then less, then stops", 20, {PgDn, PgDn, PgDn, PgDn, PgDn}, 15, 0, 4},
      {"PgUp moves back a page but not past the first", 20, {PgDn, PgDn, Down, Down, PgUp, PgUp, PgUp, PgUp}, 0, 0,
       6},
      {"Ctrl+PgDn fills the window with the last page", 20, {CtrlPgDn, CtrlPgDn}, 15, 0, 1},
      {"Ctrl+PgDn with the last entry in view does nothing", 6, {PgDn, Down, Down, CtrlPgDn}, 1, 2, 3},
      {"Ctrl+PgUp goes to the first entry, once", 20, {CtrlPgDn, Down, Down, CtrlPgUp, CtrlPgUp}, 0, 0, 4},
      {"End goes to the last entry, the window showing it on its bottom line", 20, {End, End}, 15, 4, 1},
      {"End with the last entry in view moves the cursor only", 4, {End}, 0, 3, 1},
      {"Home goes back to the first entry", 20, {Down, End, Home, Home}, 0, 0, 3},
      {"Home on the first page moves the cursor only", 20, {Down, Down, Home}, 0, 0, 3},
      {"F1 and other extended keys are left alone", 20, {F1, Insert}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    notices.clear();
    Dialog d;
    ListBox* box = Open(d, c.Count);
    // Checked after each key, so that a wrong pointer is caught at the key that caused it and not
    // only in the final position.
    for (std::uint8_t key : c.Keys) {
      box->HandleEvent(Ext(key));
      ExpectConsistent(*box);
    }
    EXPECT_EQ(box->TopIndex, c.TopIndex);
    EXPECT_EQ(box->CurRow, c.CurRow);
    EXPECT_EQ(IndexOf(*box), c.TopIndex + c.CurRow);
    EXPECT_EQ(box->ScrollBar->Position, c.TopIndex) << "the scroll bar follows the window";
    EXPECT_EQ(notices.size(), static_cast<std::size_t>(c.Moves));
    EXPECT_EQ(CountOf(notices, NtCurrentMoved), c.Moves);
    // What is on screen is what a full redraw paints.
    const auto shown = Snapshot();
    // Without Invalidate the following Draw could not be relied on to paint everything anew, and
    // the comparison would prove nothing.
    box->Invalidate();
    box->Draw();
    EXPECT_EQ(Difference(Snapshot(), shown), "");
    d.Done();
  }
}

// The search starts after the current entry, ignores case and goes round. From "Anton", b finds
// Berta (1), Bruno (2) and then Berlin (6). Entry 6 is below the window 0 to 4, so the top becomes
// 6 - 4 = 2. The next b returns to entry 1, above the window, and the top becomes 1.
TEST_F(ListBoxTest, ALetterMovesToTheNextEntryStartingWithIt) {
  const std::vector<std::string> names = {"Anton", "Berta", "Bruno", "Cäsar", "Dora", "Emil", "Berlin", "Anna"};
  const struct {
    std::uint8_t Key;
    int Index, TopIndex;
  } steps[] = {
      {'b', 1, 0}, {'b', 2, 0}, {'B', 6, 2},  // the window moves as far as needed
      {'b', 1, 1},                            // round past the end
      {'z', 1, 1},                            // no entry: nothing moves
      {'a', 7, 3}, {'a', 0, 0},
  };
  notices.clear();
  Dialog d;
  // Open overwrites `source` with generated names, so the box is opened empty and takes its real
  // entries through Reload.
  ListBox* box = Open(d, 0);
  source = names;
  box->Reload();
  notices.clear();
  int moves = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << step.Key << " to " << step.Index);
    const int before = IndexOf(*box);
    box->HandleEvent(Key(step.Key));
    ExpectConsistent(*box);
    EXPECT_EQ(IndexOf(*box), step.Index);
    EXPECT_EQ(box->TopIndex, step.TopIndex);
    EXPECT_EQ(box->ScrollBar->Position, step.TopIndex);
    // Adds 1 only when the step should change the entry; for 'z' the index stays 1 and no notice
    // may come. `notices` is not cleared between steps, so the count is a running total.
    moves += before != step.Index;
    EXPECT_EQ(CountOf(notices, NtCurrentMoved), moves);
  }
  EXPECT_EQ(CountOf(notices, NtChosen), 0) << "a letter only moves the cursor";
  d.Done();
}

// Client points of line L of the list box opened by Open.
Event PressOn(int line, std::uint16_t time) {
  Event e = Press(30, I16(20 + 14 * line + 7));
  e.Time = time;
  return e;
}
Event ReleaseOn(int line, std::uint16_t time) {
  Event e = Release(30, I16(20 + 14 * line + 7));
  e.Time = time;
  return e;
}

// Presses at 100 and 92 are 8 ticks apart and count as a double click, 100 and 91 are not. Time
// has 16 bits, so from 2 down to 65533 is 2 - 65533 + 65536 = 5 ticks. After a double click the
// pair is used up: a third click one tick later is a single one again.
TEST_F(ListBoxTest, TwoClicksOnOneEntryWithinEightTicksAreADoubleClick) {
  // The tick counter runs down: a later click has a smaller Time.
  const struct {
    const char* Name;
    std::vector<Event> Clicks;
    int Doubles;
  } cases[] = {
      {"one click", {PressOn(1, 100), ReleaseOn(1, 100)}, 0},
      {"twice on one entry, 8 ticks apart", {PressOn(1, 100), ReleaseOn(1, 99), PressOn(1, 92), ReleaseOn(1, 92)}, 1},
      {"twice, 9 ticks apart", {PressOn(1, 100), ReleaseOn(1, 100), PressOn(1, 91), ReleaseOn(1, 91)}, 0},
      {"on two entries", {PressOn(1, 100), ReleaseOn(1, 100), PressOn(2, 99), ReleaseOn(2, 99)}, 0},
      {"the second released on another entry", {PressOn(1, 100), ReleaseOn(1, 100), PressOn(1, 99), ReleaseOn(2, 99)},
       0},
      {"across the counter's wrap", {PressOn(1, 2), ReleaseOn(1, 2), PressOn(1, 65533), ReleaseOn(1, 65533)}, 1},
      {"three clicks: one double",
       {PressOn(1, 100), ReleaseOn(1, 100), PressOn(1, 99), ReleaseOn(1, 99), PressOn(1, 98), ReleaseOn(1, 98)},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialog d;
    ListBox* box = Open(d, 10);
    for (const Event& e : c.Clicks) box->HandleEvent(e);
    EXPECT_EQ(CountOf(notices, NtDoubleChosen), c.Doubles);
    // Each click is two events, a press and a release, so half the size is the number of releases.
    EXPECT_EQ(CountOf(notices, NtChosen), static_cast<int>(c.Clicks.size() / 2)) << "every release chooses";
    // With three clicks the last notices belong to the third, single click, so the order is
    // checked only where the double click comes last.
    if (c.Doubles > 0 && c.Clicks.size() == 4) {
      EXPECT_EQ(notices.back().second, NtDoubleChosen) << "after NtChosen and NtCurrentMoved";
    }
    d.Done();
  }
}

TEST_F(ListBoxTest, APressOnAListReloadedBeneathItChoosesOnlyWhatWasUnderThePointer) {
  const struct {
    const char* Name;
    std::vector<std::string> After;  // the entries after the reload
    int Line;
    const char* Chosen;  // "" for nothing
  } cases[] = {
      {"another entry under the pointer now", {"Datei 03", "Datei 04"}, 0, ""},
      {"the same entry still there", {"Datei 00", "Datei 01"}, 1, "Datei 01"},
      {"below the last entry now", {"Datei 00"}, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialog d;
    ListBox* box = Open(d, 5);
    // As in the dialog's press sequence: the list is marked pressed, then the
    // item that loses the focus reloads it, then the press reaches it.
    box->SetPressed();
    // The order matters: the entries must change between SetPressed and the press, while the list
    // already counts as pressed.
    source = c.After;
    box->Reload();
    notices.clear();
    box->HandleEvent(PressOn(c.Line, 50));
    box->ClearPressed();
    box->HandleEvent(ReleaseOn(c.Line, 50));
    // The first character decides: an empty string stands for a click that may choose nothing.
    EXPECT_EQ(CountOf(notices, NtChosen), *c.Chosen ? 1 : 0);
    EXPECT_EQ(box->SelectedText(), c.Chosen);
    // The next click is an ordinary one.
    notices.clear();
    // Shows that a refused click leaves no lasting state behind. Time 20 is 30 ticks after 50, too
    // late for a double click.
    box->HandleEvent(PressOn(0, 20));
    box->HandleEvent(ReleaseOn(0, 20));
    EXPECT_EQ(CountOf(notices, NtChosen), 1);
    d.Done();
  }
}

TEST_F(ListBoxTest, AnEmptyListDrawsItsFrameAndABarAndIgnoresEverything) {
  Dialog d;
  // Cleared before Open, so that the search for text output below also covers the drawing Open
  // causes.
  Driver.Calls.clear();
  ListBox* box = Open(d, 0);
  EXPECT_EQ(box->Count, 0);
  EXPECT_EQ(box->Current, nullptr);
  EXPECT_EQ(box->ScrollBar->ThumbSize, 0);
  EXPECT_EQ(Pixel(d, 20, 20), RoleColour(RoleDlgItemColor)) << "frame";
  EXPECT_EQ(Pixel(d, 118, 50), RoleColour(RoleDlgItemColor)) << "separator";
  EXPECT_EQ(Pixel(d, 22, 22), RoleColour(RoleDlgItemColor)) << "the focused bar on the top line";
  EXPECT_EQ(Pixel(d, 22, 40), RoleColour(RoleDlgListBkGnd)) << "background";
  for (const std::string& call : Driver.Calls) EXPECT_EQ(call.rfind("OutText", 0), std::string::npos) << call;
  const auto before = Snapshot();
  // Covers moving, choosing, clicking and the notices of the box's own scroll bar and arrow. With
  // Current null, a handler that read the current entry without checking would fail here.
  for (const Event& e : {Ext(Down), Ext(PgDn), Ext(CtrlPgDn), Key(' '), Ctrl('m'), Press(30, 25), Release(30, 25),
                         ItemEvent(ListScrollBarId, NtScrollSet, &d), ItemEvent(ListDownArrowId, NtActivated, &d)})
    box->HandleEvent(e);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(Snapshot(), before);
  d.Done();
}

// A cursor move inside the window costs two fills, the old line without the bar and the new one
// with it. Scrolling adds one for the line that comes into view. A full repaint of five lines
// would need more, so the count shows that the rest was copied.
TEST_F(ListBoxTest, ScrollingByALineCopiesTheContentAndPaintsOneLine) {
  Dialog d;
  ListBox* box = Open(d, 10);
  // Puts the cursor on the bottom line, row 4, with the window still at the top. The steps below
  // continue from there, each from where the one before it ended.
  for (int i = 0; i < 4; ++i) box->HandleEvent(Ext(Down));
  const struct {
    const char* Name;
    std::uint8_t Key;
    int Fills;  // the plain bar, the new line (when scrolling) and the focused bar
    int TopIndex;
  } steps[] = {
      {"up inside the window", Up, 2, 0},   {"down to the bottom line", Down, 2, 0},
      {"content up", Down, 3, 1},           {"content up again", Down, 3, 2},
      {"up", Up, 2, 2},                     {"up", Up, 2, 2},
      {"up", Up, 2, 2},                     {"up to the top line", Up, 2, 2},
      {"content down", Up, 3, 1},           {"content down to the first", Up, 3, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    // The fills are counted per step, so the calls of the previous step's full redraw must go
    // first.
    Driver.Calls.clear();
    box->HandleEvent(Ext(s.Key));
    EXPECT_EQ(box->TopIndex, s.TopIndex);
    EXPECT_EQ(LineFills(), s.Fills) << "no full repaint";
    const auto scrolled = Snapshot();
    box->Invalidate();
    box->Draw();
    EXPECT_EQ(Difference(Snapshot(), scrolled), "") << "the same pixels as a full redraw";
  }
  d.Done();
}

// Unlike the keys, a drop may put the window past the last full page: position 300 is cut to 19,
// so that only the last of 20 entries is in view.
TEST_F(ListBoxTest, TheScrollBarDropSetsTheTopAndStopsAtTheLastEntry) {
  const struct {
    const char* Name;
    std::int32_t Position;
    int TopIndex;
    int CurRow;  // a drop where the window already is changes nothing
  } cases[] = {{"inside the list", 7, 7, 0},
               {"the last page", 15, 15, 0},
               {"beyond the end", 300, 19, 0},
               {"the top, where the window is", 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    notices.clear();
    Dialog d;
    ListBox* box = Open(d, 20);
    // Moves the cursor to row 1, so that a drop that sets a new top, which returns it to row 0,
    // can be told from one that changes nothing.
    box->HandleEvent(Ext(Down));
    // Stands in for the drag: the bar's position is set first, and the notice then makes the list
    // box read it.
    box->ScrollBar->Position = c.Position;
    notices.clear();
    box->HandleEvent(ItemEvent(ListScrollBarId, NtScrollSet, &d));
    EXPECT_EQ(box->TopIndex, c.TopIndex);
    EXPECT_EQ(box->CurRow, c.CurRow);
    if (c.CurRow == 0) {
      EXPECT_EQ(box->Current, box->Top);
    }
    ExpectConsistent(*box);
    EXPECT_EQ(notices, (c.CurRow == 0 ? Notices{{BoxId, NtCurrentMoved}} : Notices{}));
    Event posted{};
    // The request for the focus is posted to the event queue and not sent directly, so it has to
    // be fetched here. It comes even when the drop changed nothing.
    GetEvent(posted);
    EXPECT_EQ(posted.Kind, EvItem);
    EXPECT_EQ(+posted.Notice, NtWantFocus) << "the list box asks for the focus back";
    EXPECT_EQ(+posted.Id, BoxId);
    d.Done();
  }
}

TEST_F(ListBoxTest, DraggingTheThumbInARunningDialogScrollsTheList) {
  Dialog d;
  ListBox* box = Open(d, 50);
  // The bar: (118, 34) to (134, 76), track 42 pixels, thumb 4 pixels at the top.
  const auto at = [&](int x, int y) { return std::pair{I16(d.Client.X1 + x), I16(d.Client.Y1 + y)}; };
  // y = 36 is two pixels into the thumb, which starts at 34. The move to 56 pulls it 20 pixels
  // down.
  const auto [px, py] = at(126, 36);
  const auto [mx, my] = at(126, 56);
  // Fed before Execute, which does not return until the dialog ends; the final Esc ends it.
  Feed({Press(px, py), Move(mx, my), Release(mx, my), Key(27)});
  d.Execute();
  EXPECT_EQ(d.Focused, box) << "the focus is back at the list box";
  EXPECT_TRUE(box->Has(IfFocused));
  // The 4 pixel thumb leaves about 40 of the track to move in, and the division is in whole
  // numbers: (1000 + 8) / 40 = 25.
  EXPECT_EQ(box->ScrollBar->Position, (20 * 50 + 40 / 5) / 40);
  EXPECT_EQ(box->TopIndex, 25);
  EXPECT_EQ(box->Top->Text, Name(25));
  ExpectConsistent(*box);
  EXPECT_EQ(Pixel(d, 22, 22), RoleColour(RoleDlgItemColor)) << "the focused bar on the top line";
  d.Done();
}

TEST_F(ListBoxTest, APressMovesTheCursorAndAReleaseChoosesTheEntry) {
  // Three entries in five lines of 14 pixels from y = 20; a line's inside is
  // 20 < X < 116 and 20 + 14 L < Y < 34 + 14 L.
  const struct {
    const char* Name;
    std::vector<Event> Before;
    Event E;
    int CurRow;
    const char* Selection;
    Notices Sent;
  } cases[] = {
      {"a press on the second line moves without a notice", {}, Press(60, 40), 1, "Datei 01", {}},
      {"a release on the third line chooses", {}, Release(60, 50), 2, "Datei 02",
       {{BoxId, NtChosen}, {BoxId, NtCurrentMoved}}},
      {"a release below the last entry changes nothing", {Press(60, 40)}, Release(60, 70), 1, "Datei 01", {}},
      {"the line's top edge", {}, Press(60, 34), 0, "", {}},
      {"the left edge", {}, Press(20, 40), 0, "", {}},
      {"the right end of the text area", {}, Press(116, 40), 0, "", {}},
      {"a move with the button held", {}, Move(60, 40), 0, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialog d;
    ListBox* box = Open(d, 3);
    // These events only set up the state; what they send is dropped before the event under test.
    for (const Event& e : c.Before) box->HandleEvent(e);
    notices.clear();
    box->HandleEvent(c.E);
    EXPECT_EQ(box->CurRow, c.CurRow);
    ExpectConsistent(*box);
    EXPECT_EQ(box->SelectedText(), c.Selection);
    EXPECT_EQ(notices, c.Sent);
    d.Done();
  }
}

TEST_F(ListBoxTest, SpaceAndEnterChooseTheWholeTextWhileTheScreenShowsCols) {
  // 70 characters, with the change of letter at 40, so that each cut can be recognised: 12 columns
  // show only a's, while the selection keeps 63 characters, 40 a's and 23 b's.
  const std::string longText = std::string(40, 'a') + std::string(30, 'b');
  source = {"kurz", longText};
  Dialog d;
  d.Init(400, 300, 0, NoticeProc);
  auto* box = d.Add(std::make_unique<ListBox>(20, 20, 12, 5, BoxId, FirstEntry, NextEntry));
  Driver.Calls.clear();
  d.Draw();
  // The second line's text starts two pixels inside it: x = 20 + 2, y = 20 + 14 + 2 = 36.
  EXPECT_NE(std::find(Driver.Calls.begin(), Driver.Calls.end(), "OutText 22 36 \"" + std::string(12, 'a') + "\""),
            Driver.Calls.end())
      << "cut to 12 columns on screen";
  box->HandleEvent(Ext(Down));
  notices.clear();
  box->HandleEvent(Key(' '));
  EXPECT_EQ(box->SelectedText(), longText.substr(0, 63));
  box->HandleEvent(Ext(Up));
  box->HandleEvent(Ctrl('m'));
  EXPECT_EQ(box->SelectedText(), "kurz");
  // In order: Space on the long entry, Up, Enter on the short one. The Down before them was
  // cleared away.
  EXPECT_EQ(notices, (Notices{{BoxId, NtChosen}, {BoxId, NtCurrentMoved}, {BoxId, NtChosen}}));
  d.Done();
}

// A group that records what reaches its HandleEvent.
class RecordingGroup : public DrawingGroup {
 public:
  using DrawingGroup::DrawingGroup;
  // Does not call the base class, so an event ends here and the dialog's handler gets to see none
  // of it.
  void HandleEvent(const Event& e) override { Seen.push_back(e); }
  std::vector<Event> Seen;
};

TEST_F(ListBoxTest, InsideAGroupNoticesAndUnusedKeysGoToTheGroup) {
  source = Names(4);
  Dialog d;
  d.Init(400, 300, 0, NoticeProc);
  auto group = std::make_unique<RecordingGroup>(0, 0, 20);
  // The child goes in first, then AdoptChildren, then the group moves into the dialog. After the
  // move `group` is empty, so the test goes on with the pointer Add returns.
  auto* box = group->AddChild(std::make_unique<ListBox>(20, 20, 12, 5, BoxId, FirstEntry, NextEntry));
  group->AdoptChildren();
  auto* owner = d.Add(std::move(group));
  d.Draw();
  const struct {
    const char* Name;
    Event E;
    std::vector<std::pair<EventKind, int>> Seen;  // kind, and the notice or key code
  } cases[] = {
      {"Space chooses, the key stays", Key(' '), {{EvItem, NtChosen}}},
      {"another character is passed on", Key('x'), {{EvKey, 'x'}}},
      {"Enter chooses and is passed on", Ctrl('m'), {{EvItem, NtChosen}, {EvCtrlKey, 'm'}}},
      {"other control keys are passed on", Ctrl('i'), {{EvCtrlKey, 'i'}}},
      {"Down moves", Ext(Down), {{EvItem, NtCurrentMoved}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    owner->Seen.clear();
    box->HandleEvent(c.E);
    std::vector<std::pair<EventKind, int>> seen;
    // Reduces an event to its kind and one number: the notice for an item event, the code for a
    // key.
    for (const Event& e : owner->Seen) seen.emplace_back(e.Kind, e.Kind == EvItem ? e.Notice : e.Code);
    EXPECT_EQ(seen, c.Seen);
  }
  EXPECT_TRUE(notices.empty()) << "nothing went past the group";
  d.Done();
}

// After the first entry the box asks for another only while the largest free block is above 4096
// bytes. With 4096 + 48, three calls take 16 bytes each and bring it down to 4096, so 1 + 3 = 4
// entries are loaded.
TEST_F(ListBoxTest, LoadingStopsWhenTheLargestFreeBlockIsFourKilobytes) {
  const struct {
    const char* Name;
    std::size_t FreeBlock;  // the heap's largest free block before the load
    int Count;
  } cases[] = {
      {"4096 bytes: only the first entry", 4096, 1},
      {"one granule more: one further entry", 4096 + 16, 2},
      {"three granules more: three further entries", 4096 + 48, 4},
      {"plenty: the whole list", 100000, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    source = Names(10);
    bytesPerEntry = 16;  // every NextEntry call takes one granule
    // Takes all but FreeBlock bytes of the largest block. The ASSERT on MaxAvail below confirms
    // that the rest is exactly that size and that no larger block remains elsewhere.
    const std::size_t fill = MaxAvail() - c.FreeBlock;
    void* filler = HeapAlloc(fill);
    ASSERT_NE(filler, nullptr);
    ASSERT_EQ(MaxAvail(), c.FreeBlock);
    {
      // Lives in a scope of its own, so that it is gone before the blocks taken during its load
      // are freed.
      ListBox box(20, 20, 12, 5, BoxId, FirstEntry, NextEntry);
      EXPECT_EQ(box.Count, c.Count);
      EXPECT_EQ(box.ScrollBar->Total, c.Count);
      EXPECT_EQ(box.Current, box.First);
      box.Done();
    }
    // The entry blocks and the filler must be back before the next case, which works out its
    // filler from MaxAvail again.
    for (void* block : eaten) HeapFree(block, bytesPerEntry);
    eaten.clear();
    HeapFree(filler, fill);
  }
}

// The source has more entries than 32767, the largest signed 16-bit number, and bytesPerEntry is
// 0, so here the count and not the memory ends the load. The last page starts at 32767 - 5 =
// 32762.
TEST_F(ListBoxTest, ALongListStopsAtTheLargestCount) {
  source = Names(40000);
  ListBox box(20, 20, 12, 5, BoxId, FirstEntry, NextEntry);
  EXPECT_EQ(box.Count, 32767);
  box.HandleEvent(Ext(CtrlPgDn));
  EXPECT_EQ(box.TopIndex, 32767 - 5);
  EXPECT_EQ(box.Top->Text, Name(32762));
  EXPECT_EQ(box.ScrollBar->Position, 32767 - 5);
  box.Done();
}

TEST_F(ListBoxTest, ReloadTakesTheNewEntriesAndPutsTheCursorOnTheFirst) {
  Dialog d;
  ListBox* box = Open(d, 20);
  // Gives the box a scrolled window, a cursor below the top line and a selection, so that the
  // zeros and the empty text expected after Reload are real changes.
  box->HandleEvent(Ext(PgDn));
  box->HandleEvent(Ext(Down));
  box->HandleEvent(Key(' '));
  ASSERT_FALSE(box->SelectedText().empty());
  source = {"neu 1", "neu 2", "neu 3"};
  // Cleared so that the text found at the end must come from Reload itself; the test does not call
  // Draw afterwards. y = 50 is the third line: 20 + 2 x 14 + 2.
  Driver.Calls.clear();
  box->Reload();
  EXPECT_EQ(box->Count, 3);
  EXPECT_EQ(box->TopIndex, 0);
  EXPECT_EQ(box->CurRow, 0);
  EXPECT_EQ(box->Current->Text, "neu 1");
  EXPECT_TRUE(box->SelectedText().empty());
  EXPECT_EQ(box->ScrollBar->ThumbSize, 0) << "everything visible";
  ExpectConsistent(*box);
  EXPECT_NE(std::find(Driver.Calls.begin(), Driver.Calls.end(), "OutText 22 50 \"neu 3\""), Driver.Calls.end());
  d.Done();
}

TEST_F(ListBoxTest, HideErasesTheListAndItsArrowColumn) {
  Dialog d;
  ListBox* box = Open(d, 10);
  box->Hide();
  const std::uint8_t background = d.Background;
  // The list ends at y = 20 + 14 x 5 + 1 = 91, and its bar and arrows reach to x = 134. The ASSERT
  // stops at the first pixel left over, instead of reporting thousands.
  for (int y = 20; y <= 91; ++y)
    for (int x = 20; x <= 134; ++x) ASSERT_EQ(Pixel(d, x, y), background) << x << "," << y;
  EXPECT_TRUE(box->ScrollBar->Has(IfHidden));
  const auto hidden = Snapshot();
  box->Draw();
  box->HandleEvent(Ext(Down));
  EXPECT_EQ(Snapshot(), hidden) << "a hidden list box draws nothing and ignores keys";
  EXPECT_TRUE(notices.empty());
  d.Done();
}

// Nine ticks scroll on the 7th, 8th and 9th, and the release adds one more: index 4. With six
// ticks only the release counts. No case goes past row 4, so the window stays at the top and
// CurRow equals the index.
TEST_F(ListBoxTest, HoldingTheDownArrowScrollsOneLinePerTickAfterTheDelay) {
  InstallTimerHook();
  ASSERT_NE(StartTimer(RepeatTimerId, TimerPeriodic, 50), -1);
  const struct {
    int Ticks;  // held for
    int Index;  // cursor afterwards
  } cases[] = {{0, 1}, {6, 1}, {7, 2}, {9, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ticks);
    Dialog d;
    ListBox* box = Open(d, 10);
    // The down arrow: (118, 77) to (134, 91).
    const std::int16_t x = I16(d.Client.X1 + 126), y = I16(d.Client.Y1 + 84);
    // The ticks must be queued between the press and the release, since they count only while the
    // button is held.
    Feed({Press(x, y)});
    for (int tick = 0; tick < c.Ticks; ++tick) FeedTick();
    Feed({Release(x, y), Key(27)});
    d.Execute();
    EXPECT_EQ(IndexOf(*box), c.Index) << "one line per tick from the 7th, and one for the release";
    EXPECT_EQ(box->CurRow, c.Index);
    ExpectConsistent(*box);
    d.Done();
  }
  RemoveTimerHook();
}

// A row is two bytes. Row r of the down arrow is row 7 - r of the up arrow with its two bytes in
// the same order: down row 0 is compared with bytes 14 and 15.
TEST_F(ListBoxTest, TheArrowImagesAreATriangleOnAStemAndItsMirror) {
  const std::uint8_t up[16] = {0x01, 0x00, 0x03, 0x80, 0x07, 0xC0, 0x0F, 0xE0,
                               0x1F, 0xF0, 0x03, 0x80, 0x03, 0x80, 0x03, 0x80};
  for (int row = 0; row < 8; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(UpArrowIcon[row * 2], up[row * 2]);
    EXPECT_EQ(UpArrowIcon[row * 2 + 1], up[row * 2 + 1]);
    EXPECT_EQ(DownArrowIcon[row * 2], up[(7 - row) * 2]);
    EXPECT_EQ(DownArrowIcon[row * 2 + 1], up[(7 - row) * 2 + 1]);
  }
}

}  // namespace
}  // namespace dialog_test
