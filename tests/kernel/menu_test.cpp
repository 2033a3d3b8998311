/*
 * Drives the menu manager on a recording driver and checks it by what it draws, saves and sends.
 * Start writes a menu file, loads it and draws the bar; Send and Click then pass events through
 * DispatchEvent. Calls and Fills read the recorder's call list, MenuState tells which title and
 * item are current, and received holds what reached the main client or a window. This state is
 * global, so SetUp resets it, and several tests compare free memory to see that saved areas were
 * given back. Cells are 8 x 14 pixels, from which the coordinates below follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "kernel/application.h"
#include "kernel/menu.h"
#include "kernel/menu_resource.h"
#include "platform/config.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "platform/text.h"
#include "saveunder/store.h"
#include "tests/support/child.h"
#include "tests/support/events.h"
#include "tests/support/menu_records.h"
#include "tests/support/recording_driver.h"
#include "tests/support/temp_dir.h"

namespace {

// The colour defaults of a 16-colour driver.
constexpr int MenueFrame = 9, MenueBkGnd = 11, MenueText = 1, HighText = 15, HighBkGnd = 4, DisableText = 7;

struct Received {
  EventKind Kind;
  std::int16_t Id, X, Y;
};
std::vector<Received> received;

void MainHandler(Event e) { received.push_back({e.Kind, e.Id, e.X, e.Y}); }

// The Enter key arrives as Ctrl+M, the carriage return.
Event Enter() { return CtrlKeyEvent('m'); }

constexpr std::uint8_t F1 = 59, Up = 72, Left = 75, Right = 77, Down = 80;

// Datei: 1 Laden, 2 Entfernen, 3 separator, 4 Beenden.
// Fenster: 1 Fenster 1 (checked), 2 Fenster 2, 3 and 4 separators, 5 Zoom,
// 6 Aus (disabled). Leer: no items.
MenuRecords ViewerLikeMenu() {
  MenuRecords file;
  file.Title('D', "&Datei")
      .Item(0, 'L', 101, "&Laden ...")
      .Item(0, 'E', 102, "&Entfernen")
      .Separator()
      .Item(0, 'B', 0, "&Beenden")
      .Title('F', "&Fenster")
      .Item(128, '1', 201, "Fenster &1")
      .Item(0, '2', 202, "Fenster &2")
      .Separator()
      .Separator()
      .Item(0, 'Z', 205, "&Zoom")
      .Item(64, 'A', 206, "&Aus")
      .Title('L', "&Leer");
  return file;
}

// The menu manager and a main client on the recording driver, as
// OpenApplication leaves them: menu bar slot 0, main area slot 1.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder.Bind();
    ResetApplicationState();
    ResetMenuState();
    ResetMouseState();
    // A fresh heap has HeapArenaSize bytes free, the value several tests expect at their end.
    HeapReset();
    // Every limit set: the store keeps a limit whose key is missing.
    UseConfiguration(dir, "[memory]\r\nHeapMin=262144\r\nDiskMin=262144\r\nEMSPagesMin=4\r\n");
    // VmDone drops what an earlier test left; VmSetLimits comes after UseConfiguration because it
    // takes its limits from there.
    VmDone();  // an empty block table
    VmInit();
    VmSetLimits();
    LoadColourTable();
    CharWidth = 8;
    CharHeight = 14;
    received.clear();
  }
  void TearDown() override {
    // An open box is closed with Esc while the recorder is still bound, since restoring the area
    // draws.
    if (MenuState().OpenIndex != 0) DispatchEvent(KeyEvent(27));
    ReleaseEvents();
    Recorder.Unbind();
  }
  void Start(const MenuRecords& file, std::uint16_t flags = 0) {
    dir.Write("ORBANEX.rsc", file.Bytes());
    SetApplicationFlags(flags);
    ASSERT_TRUE(StartMenuManager("ORBANEX"));
    // The menu manager has taken slot 0, so the main client must get 1; a different answer means
    // state left over from before.
    ASSERT_EQ(RegisterClient(MainHandler, RoleMain, flags, "ORBANEX", 0, 22, 639, 479), 1);
    SetAppClient(1);
    DrawMenuBar(MenuTree);
    Recorder.Clear();
  }
  static void Send(const Event& e) { DispatchEvent(e); }
  static void Click(int x, int y, std::uint8_t buttons = MbLeftPressed) { DispatchEvent(MouseEvent(x, y, buttons)); }
  TempDir dir;
};

std::vector<std::string> Calls(const std::string& name) { return Recorder.Only(name); }

// The FillBar calls in one colour as "x1 y1 x2 y2".
std::vector<std::string> Fills(int colour) {
  std::vector<std::string> out;
  for (const std::string& call : Calls("FillBar")) {
    std::istringstream in(call.substr(8));
    int x1, y1, x2, y2, c;
    in >> x1 >> y1 >> x2 >> y2 >> c;
    if (c == colour) out.push_back(std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
                                   std::to_string(y2));
  }
  return out;
}

TEST_F(MenuTest, TheBarPlacesTitlesAndTheHelpEntryByColumns) {
  dir.Write("ORBANEX.rsc", ViewerLikeMenu().Bytes());
  ASSERT_TRUE(StartMenuManager("ORBANEX"));
  Recorder.Clear();
  DrawMenuBar(MenuTree);
  EXPECT_EQ(MenuState().HelpIndex, 4);
  // "Datei" from column 2, "Fenster" from column 9, "F1=Hilfe" over columns 70..77.
  const std::vector<std::string> texts = Calls("OutText");
  // Each title takes its visible length and two blanks: Datei at column 2, Fenster at 2 + 5 + 2 =
  // 9, Leer at 9 + 7 + 2 = 18, x 144. The last title is padded up to column 70: "eer" starts at
  // column 19, and 19 + 3 + 48 = 70. The last number of a call is 1 for a hot-key letter, and each
  // "&" starts a new call.
  const std::vector<std::string> expected = {
      "OutText 0 4 \"  \" 1 0",   "OutText 16 4 \"D\" 1 1",  "OutText 24 4 \"atei  \" 1 0",
      "OutText 72 4 \"F\" 1 1",   "OutText 80 4 \"enster  \" 1 0", "OutText 144 4 \"L\" 1 1",
      "OutText 152 4 \"eer" + std::string(48, ' ') + "\" 1 0",
      "OutText 560 4 \"F\" 1 1",  "OutText 568 4 \"\" 1 0",   "OutText 568 4 \"1\" 1 1",
      "OutText 576 4 \"=Hilfe  \" 1 0"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(Calls("Line"), (std::vector<std::string>{"Line 0 0 639 0 9", "Line 0 1 639 1 9", "Line 0 20 639 20 9",
                                                      "Line 0 21 639 21 9"}));
  EXPECT_EQ(Fills(MenueBkGnd), (std::vector<std::string>{"0 2 639 19"}));
}

TEST_F(MenuTest, TitlesThatFillTheBarLeaveNoBlanksBeforeTheHelpEntry) {
  MenuRecords file;
  for (char key : std::string("ABC")) file.Title(key, std::string(19, key));
  file.Title('D', "DDDDD");  // 2 + 3 * 21 + 7 columns: two more than leave room
  Start(file);
  Recorder.Clear();
  DrawMenuBar(MenuTree);
  const std::vector<std::string> texts = Calls("OutText");
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "OutText 0 4 \"  AAAAAAAAAAAAAAAAAAA  BBBBBBBBBBBBBBBBBBB  CCCCCCCCCCCCCCCCCCC  "
                      "DDDDD  \" 1 0");
  EXPECT_EQ(texts[1], "OutText 576 4 \"F\" 1 1") << "the help entry follows at column 72";
  // A press on it opens the help entry, highlighted where it is drawn.
  Click(580, 10);
  EXPECT_EQ(MenuState().OpenIndex, 0) << "the help index ran and closed again";
  // The highlight runs from 3 pixels left of the text to one past it: 576 - 3 = 573 and 576 + 8 *
  // 8 + 1 = 641. The recorder shows the values as asked for, though the screen ends at 639.
  EXPECT_EQ(Fills(HighBkGnd), (std::vector<std::string>{"573 2 641 19"}));
}

TEST_F(MenuTest, AKeyOpensTitlesOnlyWhenTheyHaveIt) {
  Start(ViewerLikeMenu(), AfNoHelpKey);
  EXPECT_EQ(MenuTitleForKey(MenuTree, AltKeyEvent('F')), 2);
  EXPECT_EQ(MenuTitleForKey(MenuTree, AltKeyEvent('X')), -1);
  EXPECT_EQ(MenuTitleForKey(MenuTree, ExtKeyEvent(F1)), -1) << "AfNoHelpKey";
  // The letter alone is not enough; it must come with Alt.
  EXPECT_EQ(MenuTitleForKey(MenuTree, KeyEvent('D')), -1);
  Recorder.Clear();
  DrawMenuBar(MenuTree);
  for (const std::string& text : Calls("OutText")) EXPECT_EQ(text.find("Hilfe"), std::string::npos);
  Send(ExtKeyEvent(F1));
  EXPECT_EQ(MenuState().OpenIndex, 0);
  ASSERT_EQ(received.size(), 1u) << "F1 goes to the main application";
  EXPECT_EQ(received[0].Kind, EvExtKey);

  ResetMenuState();
  DrawMenuBar(nullptr);
  EXPECT_EQ(MenuTitleForKey(nullptr, AltKeyEvent('D')), -1);
  EXPECT_EQ(MenuState().HelpIndex, 1);
}

TEST_F(MenuTest, TheBoxSavesDrawsAndRestoresItsArea) {
  Start(ViewerLikeMenu());
  const std::size_t free = MemAvail();
  Send(AltKeyEvent('D'));
  ASSERT_EQ(MenuState().OpenIndex, 1);
  EXPECT_EQ(GrabClientId(), 0);
  // Box columns 2..15 (width 9), five rows: the frame (12, 22)-(120, 100).
  EXPECT_EQ(Calls("GetImage"), (std::vector<std::string>{"GetImage 12 22 120 86"}));
  EXPECT_LT(MemAvail(), free) << "the area lies in the store";
  EXPECT_EQ(Fills(MenueBkGnd).front(), "13 23 120 85");
  // The frame starts 4 pixels left of the title's column, 16 - 4 = 12, and ends at 8 * (2 + 9 + 4)
  // = 120, 9 being the visible length of "Laden ...". Four rows of 14 pixels put its bottom at 30
  // + 4 * 14 = 86.
  const std::vector<std::string> frame = {"Line 12 22 120 22 9", "Line 12 22 12 86 9", "Line 120 22 120 86 9",
                                          "Line 12 86 120 86 9"};
  const std::vector<std::string> lines = Calls("Line");
  EXPECT_NE(std::search(lines.begin(), lines.end(), frame.begin(), frame.end()), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Line 13 60 120 60 1"), lines.end()) << "separator of row 3";
  // The title highlighted, item 1 highlighted across the box's width.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Line 12 2 12 19 9"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Line 58 2 58 19 9"), lines.end());
  // The title's bar spans 16 - 3 = 13 to 16 + 5 * 8 + 1 = 57. The item's bar keeps 4 pixels from
  // the frame on both sides, 16 to 116, and row 1 is y 14 + 12 = 26 to 40.
  EXPECT_EQ(Fills(HighBkGnd), (std::vector<std::string>{"13 2 57 19", "16 26 116 40"}));
  const std::vector<std::string> texts = Calls("OutText");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "OutText 48 27 \"aden ... \" 15 0"), texts.end());

  Recorder.Clear();
  Send(KeyEvent(27));
  EXPECT_EQ(Calls("PutImage"), (std::vector<std::string>{"PutImage 12 22 0"}));
  EXPECT_EQ(MemAvail(), free) << "the block is freed";
  EXPECT_EQ(Fills(MenueBkGnd).front(), "13 2 57 19") << "the title is unhighlighted";
  EXPECT_EQ(MenuState().OpenIndex, 0);
  EXPECT_EQ(MenuState().SavedArea, -1);
  EXPECT_EQ(GrabClientId(), -1);
  EXPECT_TRUE(received.empty());
}

TEST_F(MenuTest, ArrowKeysWrapSkipOneSeparatorAndMoveBetweenTitles) {
  Start(ViewerLikeMenu());
  const struct {
    const char* Name;
    char Title;
    std::vector<std::uint8_t> Keys;
    int Open, Item;
  } cases[] = {
      {"down over a separator", 'D', {Down, Down}, 1, 4},
      {"up over a separator", 'D', {Down, Down, Up}, 1, 2},
      {"up on the first wraps", 'D', {Up}, 1, 4},
      {"down on the last wraps", 'D', {Up, Down}, 1, 1},
      {"two separators: one step over", 'F', {Down, Down}, 2, 4},
      {"and on", 'F', {Down, Down, Down}, 2, 5},
      {"a disabled item is highlighted", 'F', {Up}, 2, 6},
      {"left on the first opens the last", 'D', {Left}, 3, 0},
      {"right on the last opens the first", 'L', {Right}, 1, 1},
      {"right", 'D', {Down, Right}, 2, 1},
      {"an empty box ignores up and down", 'L', {Up, Down}, 3, 0},
  };
  // Moving steps over one separator and no more. In Fenster, Down goes from 1 to 2, then past
  // separator 3 to 4, itself a separator that becomes the highlighted row; one more Down reaches
  // 5. A title without items has highlighted item 0, and Left and Right wrap around the three
  // titles without stopping at the help entry.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Send(AltKeyEvent(c.Title));
    for (std::uint8_t key : c.Keys) Send(ExtKeyEvent(key));
    EXPECT_EQ(MenuState().OpenIndex, c.Open);
    EXPECT_EQ(MenuState().HighlightedItem, c.Item);
    EXPECT_EQ(GrabClientId(), 0);
    Send(KeyEvent(27));
    EXPECT_EQ(MenuState().OpenIndex, 0);
  }
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(MemAvail(), HeapArenaSize);
}

TEST_F(MenuTest, ItemsAreChosenByLetterEnterAndPress) {
  Start(ViewerLikeMenu());
  const auto open = [] { DispatchEvent(AltKeyEvent('F')); };
  const struct {
    const char* Name;
    std::vector<Event> Events;
    std::int16_t Command;
  } cases[] = {
      {"letter", {KeyEvent('z')}, 205},
      {"enter", {ExtKeyEvent(Down), Enter()}, 202},
      {"press", {MouseEvent(100, 41, MbLeftPressed | MbMoved)}, 202},  // the row items 1 and 2 share
      {"press on Zoom", {MouseEvent(80, 90, MbLeftPressed)}, 205},
      {"letter with the check mark", {KeyEvent('1')}, 201},
  };
  // Item i's bar covers y 14 i + 12 to 14 i + 26, so the press at y 41 falls in item 2, 40 to 54,
  // and the one at y 90 in item 5, 82 to 96. Letters are matched without regard to case: z finds
  // the key Z.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    received.clear();
    open();
    for (const Event& e : c.Events) Send(e);
    // Exactly one event arrives: the key or press that chose the item is used up by the menu.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Kind, EvCommand);
    EXPECT_EQ(received[0].Id, c.Command);
    EXPECT_EQ(MenuState().OpenIndex, 0);
    EXPECT_EQ(GrabClientId(), -1);
  }
  EXPECT_EQ(MemAvail(), HeapArenaSize);
}

TEST_F(MenuTest, DisabledItemsAndSeparatorsAreNotChosen) {
  Start(ViewerLikeMenu());
  Send(AltKeyEvent('F'));
  const struct {
    const char* Name;
    Event E;
    int Item;
  } cases[] = {
      {"letter of a disabled item", KeyEvent('a'), 6},
      {"press on a disabled item", MouseEvent(80, 100, MbLeftPressed), 6},
      {"enter on a disabled item", Enter(), 6},
      {"press on a separator", MouseEvent(80, 60, MbLeftPressed), 6},
      {"a letter of no item", KeyEvent('q'), 6},
      {"a mouse move", MouseEvent(80, 34), 6},
  };
  // The cases share one open box and depend on their order: the first moves the highlight from 1
  // to the disabled item 6, and the rest must leave it there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Recorder.Clear();
    Send(c.E);
    EXPECT_EQ(MenuState().OpenIndex, 2);
    EXPECT_EQ(MenuState().HighlightedItem, c.Item);
    EXPECT_TRUE(received.empty());
  }
  Recorder.Clear();
  // Item 6 is highlighted already, yet the letter draws it again, in its row y 14 * 6 + 12 = 96 to
  // 110.
  Send(KeyEvent('a'));
  // Highlighted in DisableText on the highlight colour.
  EXPECT_EQ(Fills(HighBkGnd), (std::vector<std::string>{"72 96 172 110"}));
  const std::vector<std::string> texts = Calls("OutText");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "OutText 96 97 \"A\" 7 1"), texts.end());
}

TEST_F(MenuTest, PressesOutsideAndRightPressesClose) {
  Start(ViewerLikeMenu());
  ASSERT_EQ(RegisterClient(MainHandler, RoleWindow, 0, "Fenster 1", 300, 200, 400, 300), 2);
  CoverClient(1);  // as under the viewer's windows
  const struct {
    const char* Name;
    Event E;
    std::size_t Deliveries;
    EventKind Kind;
    std::int16_t X, Y;
  } cases[] = {
      {"left press in the main area", MouseEvent(500, 400, MbLeftPressed), 1, EvMouse, 500, 400},
      {"left press in a window", MouseEvent(310, 220, MbLeftPressed), 1, EvMouse, 10, 20},
      {"left press on the bar beside the titles", MouseEvent(400, 10, MbLeftPressed), 0, EvMouse, 0, 0},
      {"left press just outside the box's frame", MouseEvent(121, 40, MbLeftPressed), 1, EvMouse, 121, 40},
      {"right press on an item", MouseEvent(50, 34, MbRightPressed), 0, EvMouse, 0, 0},
  };
  // A left press outside closes the box and still reaches the client under it: the covered main
  // area gets 500,400 in screen coordinates, the window gets 310,220 less its corner 300,200, so
  // 10,20. A press on the bar beside the titles and a right press are used up by the closing. The
  // frame's last column is 120, so 121 is the nearest place outside.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    received.clear();
    Send(AltKeyEvent('D'));
    Send(c.E);
    EXPECT_EQ(MenuState().OpenIndex, 0);
    EXPECT_EQ(GrabClientId(), -1);
    ASSERT_EQ(received.size(), c.Deliveries);
    if (c.Deliveries == 0) continue;
    EXPECT_EQ(received[0].Kind, c.Kind);
    EXPECT_EQ(received[0].X, c.X);
    EXPECT_EQ(received[0].Y, c.Y);
  }
  EXPECT_EQ(MemAvail(), HeapArenaSize);
}

TEST_F(MenuTest, AnItemIsHitOnItsDrawnBarAndTheRestOfTheBoxChoosesNothing) {
  Start(ViewerLikeMenu());
  // This window lies under the box from y 25 down, so a press leaking through would show up in
  // received.
  ASSERT_EQ(RegisterClient(MainHandler, RoleWindow, 0, "Fenster 1", 0, 25, 317, 249), 2);
  CoverClient(1);  // as under the viewer's windows: the box lies over window 1
  // "Fenster": the box's frame from x 68 to 176, y 22 to 114; item i's bar
  // from x 72 to 172, y 14 i + 12 to 14 i + 26 (the row it shares with the
  // next bar belongs to the next item).
  const struct {
    const char* Name;
    Event E;
    std::int16_t Command;  // -1: nothing chosen, the box stays open
  } cases[] = {
      {"the bar's left end", MouseEvent(72, 34, MbLeftPressed), 201},
      {"the bar's left end while moving", MouseEvent(75, 48, MbLeftPressed | MbMoved), 202},
      {"the bar's right end", MouseEvent(172, 34, MbLeftPressed), 201},
      {"the bar's top row", MouseEvent(100, 26, MbLeftPressed), 201},
      {"the row two bars share", MouseEvent(100, 40, MbLeftPressed), 202},
      {"the padding left of the bars", MouseEvent(70, 34, MbLeftPressed), -1},
      {"the padding right of the bars", MouseEvent(174, 34, MbLeftPressed), -1},
      {"the padding above the first bar", MouseEvent(100, 24, MbLeftPressed), -1},
      {"the padding below the last bar", MouseEvent(100, 112, MbLeftPressed), -1},
      {"the frame", MouseEvent(68, 60, MbLeftPressed), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    received.clear();
    Send(AltKeyEvent('F'));
    Send(c.E);
    if (c.Command == -1) {
      EXPECT_TRUE(received.empty()) << "nothing reaches the window beneath the box";
      EXPECT_EQ(MenuState().OpenIndex, 2);
      EXPECT_EQ(MenuState().HighlightedItem, 1);
      EXPECT_EQ(GrabClientId(), 0);
      Send(KeyEvent(27));
      continue;
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Kind, EvCommand);
    EXPECT_EQ(received[0].Id, c.Command);
    EXPECT_EQ(MenuState().OpenIndex, 0);
  }
  EXPECT_EQ(MemAvail(), HeapArenaSize);
}

TEST_F(MenuTest, PressesOnTitlesOpenAndSwitchBoxes) {
  Start(ViewerLikeMenu());
  const struct {
    int X;
    int Open;
  } titles[] = {{16, 1}, {56, 1}, {57, 0}, {72, 2}, {128, 2}, {144, 3}, {15, 0}};
  // A title is hit on its letters: Datei from x 16 to 16 + 5 * 8 = 56, so 57 and 15 open nothing
  // and close what is open.
  for (const auto& t : titles) {
    SCOPED_TRACE(t.X);
    Click(t.X, 10);
    EXPECT_EQ(MenuState().OpenIndex, t.Open);
    EXPECT_EQ(GrabClientId(), t.Open ? 0 : -1);
  }
  Click(72, 4);
  Click(16, 18);  // another title while one is open: one box at a time
  EXPECT_EQ(MenuState().OpenIndex, 1);
  // Each opening saves one area and each closing puts one back, so with one box open the
  // difference is 1.
  EXPECT_EQ(Calls("GetImage").size(), Calls("PutImage").size() + 1);
  Send(AltKeyEvent('F'));
  EXPECT_EQ(MenuState().OpenIndex, 2);
  // The titles are drawn from y 4, and 4 + 14 = 18 still hit one above; 19 does not.
  Click(72, 19);  // below the titles' rows
  EXPECT_EQ(MenuState().OpenIndex, 0);
  EXPECT_EQ(MemAvail(), HeapArenaSize);
}

TEST_F(MenuTest, TheHelpEntryOpensAndClosesWithoutABox) {
  Start(ViewerLikeMenu());
  Send(ExtKeyEvent(F1));
  Click(600, 10);
  EXPECT_EQ(MenuState().OpenIndex, 0);
  EXPECT_EQ(GrabClientId(), -1);
  // The help entry has no box, so no area is saved. F1 and the click each highlight it once, from
  // 560 - 3 = 557 to 560 + 64 + 1 = 625.
  EXPECT_TRUE(Calls("GetImage").empty());
  // Highlighted over columns 70..79 and back.
  EXPECT_EQ(Fills(HighBkGnd), (std::vector<std::string>{"557 2 625 19", "557 2 625 19"}));
  EXPECT_TRUE(received.empty());
  // F1 in an open box asks for context help and leaves the box open.
  Send(AltKeyEvent('D'));
  Send(ExtKeyEvent(F1));
  EXPECT_EQ(MenuState().OpenIndex, 1);
}

// Titles without hot keys that fill the bar up to Column, then "&C".
MenuRecords TitleAtColumn(int column) {
  MenuRecords file;
  char key = 'a';
  // A title takes at most 19 letters and two blanks, 21 columns. Taking no more than rest - 3
  // leaves room for a last title of one letter: column 66 gives 21 + 21 + 19 + 3 = 64, where three
  // full ones would leave 1. Column 2 adds none; otherwise it must be at least 5.
  for (int rest = column - 2; rest > 0; ++key) {
    const int take = rest > 21 ? std::min(21, rest - 3) : rest;  // a title and its two blanks
    file.Title(key, std::string(static_cast<std::size_t>(take - 2), key));
    rest -= take;
  }
  return file.Title('C', "&C");
}

TEST_F(MenuTest, BoxesAtTheRightEdgeAreShiftedOntoTheScreen) {
  const struct {
    const char* Name;
    int Column;  // of the title "&C"
    int Width;   // of its one item
    int FrameLeft, FrameRight;
  } cases[] = {
      {"inside", 64, 10, 8 * 64 - 4, 8 * 78},
      {"frame on column 80: moved by one", 66, 10, 8 * 65 - 4, 8 * 79},
      {"far beyond", 70, 23, 8 * 52 - 4, 8 * 79},
  };
  // The frame's right edge belongs at column c + width + 4. For 64 and 10 that is 78 and fits; for
  // 66 it is 80, so the box moves left by one to end at 79; for 70 and 23 it is 97, and a shift of
  // 18 puts the left column at 52.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Start registers the main client and expects slot 1, so the tables must be empty again for
    // each case.
    ResetApplicationState();
    ResetMenuState();
    Start(TitleAtColumn(c.Column).Item(0, 'X', 1, std::string(static_cast<std::size_t>(c.Width), 'w')));
    Recorder.Clear();
    DrawMenuBar(MenuTree);
    const std::vector<std::string> bar = Calls("OutText");
    EXPECT_NE(std::find(bar.begin(), bar.end(), "OutText " + std::to_string(8 * c.Column) + " 4 \"C\" 1 1"),
              bar.end());
    Send(AltKeyEvent('C'));
    const std::vector<std::string> images = Calls("GetImage");
    ASSERT_EQ(images.size(), 1u);
    int x1, y1, x2, y2;
    std::istringstream(images[0].substr(9)) >> x1 >> y1 >> x2 >> y2;
    EXPECT_EQ(x1, c.FrameLeft);
    EXPECT_EQ(x2, c.FrameRight);
    Send(KeyEvent(27));
  }
}

TEST_F(MenuTest, ItemsAreFoundCheckedAndChangedByCommand) {
  MenuRecords file;
  file.Title('E', "&Empty").Title('D', "&Datei").Item(0, 'A', 7, "&Alpha").Item(0, 'B', 7, "&Beta");
  file.Title('F', "&F").Item(0, 'Z', 205, "&Zoom").Item(129, 'Y', 300, std::string(23, 'y'));
  Start(file);
  EXPECT_EQ(GetMenuItemText(MenuTree, 7), "&Alpha") << "the first item with the command";
  EXPECT_EQ(GetMenuItemText(MenuTree, 8), "");
  EXPECT_EQ(FindMenuItem(MenuTree, 99), nullptr);

  CheckMenuItem(MenuTree, 99, 128);  // no such item: nothing changes
  // The call takes 0 or 128 as the mark; with 64, the value of a disabled item, the flags stay as
  // they are.
  CheckMenuItem(MenuTree, 205, 64);  // not a mark value
  EXPECT_EQ(FindMenuItem(MenuTree, 205)->ItemFlags(), 0);
  CheckMenuItem(MenuTree, 205, 128);
  EXPECT_EQ(FindMenuItem(MenuTree, 205)->ItemFlags(), MfChecked);
  EXPECT_TRUE(Calls("OutText").empty()) << "nothing is redrawn";
  Send(AltKeyEvent('F'));
  const std::vector<std::string> texts = Calls("OutText");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "OutText 136 27 \"\\xFB \" 15 0"), texts.end())
      << "the mark shows when the box opens";
  Send(KeyEvent(27));
  CheckMenuItem(MenuTree, 205, 0);
  EXPECT_EQ(FindMenuItem(MenuTree, 205)->ItemFlags(), 0);

  ChangeMenuItem(MenuTree, 205, Cp437Text("&Alle Fenster"), 206, 'A');
  EXPECT_EQ(FindMenuItem(MenuTree, 205), nullptr);
  EXPECT_EQ(GetMenuItemText(MenuTree, 206), "&Alle Fenster");
  EXPECT_EQ(FindMenuItem(MenuTree, 206)->HotKey(), 'A');
  ChangeMenuItem(MenuTree, 206, std::string(30, 'x'), 206, 'X');
  EXPECT_EQ(GetMenuItemText(MenuTree, 206), std::string(23, 'x'));
  // Flags 129 less the check mark leave 1, the value of a title record in
  // the file: the item stays an item and keeps all 23 characters.
  CheckMenuItem(MenuTree, 300, 0);
  EXPECT_EQ(FindMenuItem(MenuTree, 300)->ItemFlags(), 1);
  EXPECT_EQ(GetMenuItemText(MenuTree, 300), std::string(23, 'y'));
  received.clear();
  Send(AltKeyEvent('F'));
  // The changed hot key is in force at once: a small x finds the new key X.
  Send(KeyEvent('x'));
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].Id, 206);
}

TEST_F(MenuTest, HotKeyTextsMarkTheLetterAfterEachAmpersand) {
  const struct {
    std::string Text;
    int Visible;
    std::vector<std::string> Calls;
  } cases[] = {
      {"Plain", 5, {"OutText 10 4 \"Plain\" 2 0"}},
      {"&F&1=Hilfe", 8,
       {"OutText 10 4 \"\" 2 0", "OutText 10 4 \"F\" 2 1", "OutText 18 4 \"\" 2 0", "OutText 18 4 \"1\" 2 1",
        "OutText 26 4 \"=Hilfe\" 2 0"}},
      {"Ab&", 2, {"OutText 10 4 \"Ab\" 2 0", "OutText 26 4 \"\" 2 1", "OutText 34 4 \"\" 2 0"}},
  };
  // Each "&" ends the run before it, even an empty one, and the next character is drawn as a run
  // of its own. A final "&" marks nothing, yet the position moves on one cell, from 26 to 34,
  // while VisibleLength counts 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(VisibleLength(c.Text), c.Visible);
    Recorder.Clear();
    DrawHotKeyText(10, 4, c.Text, 2);
    EXPECT_EQ(Calls("OutText"), c.Calls);
  }
}

// The menu reports the full store in a message box, which cannot save the
// screen below it either: the program ends with 40.
TEST_F(MenuTest, WithoutRoomInTheStoreTheMessageEndsTheProgram) {
  Start(ViewerLikeMenu());
  // Runs in a child because the program ends inside Send; the parent reads the status.
  const ChildResult run = RunInChild([this] {
    std::vector<std::int16_t> taken;
    // Small blocks use up the table's VmBlocks entries, so the opening box finds no block for its
    // saved area.
    for (std::int16_t h; (h = VmAlloc(16)) != -1;) taken.push_back(h);
    if (taken.size() != static_cast<std::size_t>(VmBlocks)) return;
    Send(AltKeyEvent('D'));
  });
  EXPECT_EQ(run.Status, 40);
}

TEST_F(MenuTest, EveryDrawingKeepsTheWriteModeAndHidesTheCursor) {
  Start(ViewerLikeMenu());
  // A mode other than 0 on entry shows whether the menu sets its own and gives the caller's back.
  SetWriteMode(1);
  ShowMouse();  // the cursor on the screen, as in the running program
  Recorder.Clear();
  Send(AltKeyEvent('D'));
  Send(ExtKeyEvent(Down));
  Click(80, 10);      // another title
  Click(600, 10);     // the help entry
  Send(ExtKeyEvent(F1));   // the help entry by key
  Send(AltKeyEvent('D'));
  Click(80, 41);      // an item
  Send(AltKeyEvent('D'));
  Send(KeyEvent('b'));  // chosen: the command is dispatched in the caller's mode
  EXPECT_EQ(GetWriteMode(), 1);
  const std::vector<std::string> modes = Calls("SetWriteMode");
  ASSERT_FALSE(modes.empty());
  EXPECT_EQ(modes.front(), "SetWriteMode 0");
  EXPECT_EQ(modes.back(), "SetWriteMode 1");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].Id, 102);
  EXPECT_EQ(received[1].Id, 0);
  // Nothing is drawn or saved while the cursor is on the screen.
  bool shown = true;
  // Goes through the calls in order and keeps track of whether the cursor is visible: erasing is
  // allowed just when it is, drawing it just when it is not, and the drawing and saving calls need
  // it erased. shown starts as true because ShowMouse came before the record was cleared.
  for (const std::string& call : Recorder.Calls) {
    const std::string name = call.substr(0, call.find(' '));
    if (name == "EraseCursor" || name == "DrawCursor") {
      EXPECT_EQ(shown, name == "EraseCursor") << call;
      shown = name == "DrawCursor";
    } else if (name == "Line" || name == "FillBar" || name == "OutText" || name == "GetImage" || name == "PutImage") {
      EXPECT_FALSE(shown) << call;
    }
  }
  EXPECT_TRUE(shown);
  HideMouse();
}

}  // namespace
