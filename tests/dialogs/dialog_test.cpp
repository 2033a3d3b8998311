/*
 * Plays scripted input into dialogs and checks the notices, pixels and geometry that come out.
 * Feed, FeedCheck and FeedTick queue events and checks before Execute is called, so the modal loop
 * runs a whole session by itself, and a queued check sees the state at its place in the script.
 * RecordingProc writes what reaches the procedure to the shared procLog and hands it on to
 * StdDialogProc, which ends the dialog. The log outlives a dialog, so it has to be cleared before
 * a session whose notices are compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/item.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

using Notices = std::vector<std::pair<int, int>>;  // (Id, Notice) in arrival order

// RecordingProc is a free function that gets nothing but the event, so its findings leave through
// this global. Assigning ProcLog{} clears all four fields at once.
struct ProcLog {
  Notices Items;
  // Stored whole, so that a test can compare the coordinates as the procedure saw them: relative
  // to the client area, not to the screen.
  std::vector<Event> Presses;  // left presses that reached the procedure
  int Keys = 0;                // EvKey events
  std::vector<std::uint16_t> EndTimes;  // Time of the dialog's own NtOk / NtCancel
} procLog;

// Records what the dialog procedure receives, then acts as the standard one.
void RecordingProc(Event e) {
  if (e.Kind == EvItem) procLog.Items.emplace_back(+e.Id, +e.Notice);
  // The static text of BuildQuestion has Id 0 too, so the Id alone would let in its focus notices.
  // The ending notice of a button carries the button's Id, as in (1, 998), and stays out.
  if (e.Kind == EvItem && e.Id == 0 && (e.Notice == NtOk || e.Notice == NtCancel)) procLog.EndTimes.push_back(e.Time);
  if (IsLeftPress(e)) procLog.Presses.push_back(e);
  if (e.Kind == EvKey) ++procLog.Keys;
  StdDialogProc(e);
}

// An item that records the kinds of the events it is given.
class ProbeItem : public DlgItem {
 public:
  // The base constructor gets no size, so Bounds are set here. ProbeItem(40, 0, 10, 10, 5) reaches
  // from (40, 0) to (50, 10), and x 40 already counts as border in a hit test.
  ProbeItem(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t id) : DlgItem(x, y, id) {
    Bounds = Rect16{x, y, static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)};
  }
  // Paints no pixels of its own: a shown probe just validates itself, a hidden one returns before
  // that.
  void Draw() override {
    if (Has(IfHidden)) return;
    Validate();
  }
  // The event is not handed on to DlgItem, so a probe has no reaction beyond the record.
  void HandleEvent(const Event& e) override { Seen.push_back(e.Kind); }
  std::vector<EventKind> Seen;
};

// Adds the recording procedure's log, the yes/no box and the conversion to screen coordinates.
// SetUp runs once per test, so a test that compares the log over several cases clears it again in
// its loop.
class DialogLoopTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    procLog = ProcLog{};
  }
  // The three items of a yes/no box: a static text, an OK and a cancel button.
  void BuildQuestion(Dialog& d) {
    d.Init(320, 95, 0, RecordingProc);
    // The order of the Add calls is the Tab order. The text comes first and takes the initial
    // focus, (0, 1001); the first Tab leads to item 1, the second to item 2.
    d.Add(std::make_unique<StaticText>(10, 5, 0, "Frage"));
    // With an ending set, a press sends two notices: (1, 3) for the press itself, then (1, 998)
    // that ends the dialog.
    d.Add(std::make_unique<PushButton>(10, 40, 80, 30, 1, "Ja"))->SetEndsOk();
    d.Add(std::make_unique<PushButton>(100, 40, 80, 30, 2, "Nein"))->SetEndsCancel();
  }
  // Screen coordinates of a client-area point of D.
  static std::int16_t SX(const Dialog& d, int x) { return static_cast<std::int16_t>(d.Client.X1 + x); }
  // Client must be final when this is called, because a queued event keeps the value computed
  // here; the tests therefore draw the dialog first.
  static std::int16_t SY(const Dialog& d, int y) { return static_cast<std::int16_t>(d.Client.Y1 + y); }
};

// The expected X follows (639 - W) / 2, cut to a whole number: 320 gives 159.5 and so 159, 321
// gives exactly 159. Y follows 217 - H / 2 with the height before the caption is added: 95 gives
// 217 - 47 = 170, 100 gives 167. A height of 460 gives -13, which is kept without a caption but
// raised to 16 with one.
TEST_F(DialogTest, InitCentresThePanelAndCaptionsStayOnTheDesktop) {
  const struct {
    const char* Name;
    std::int16_t W, H;
    std::uint16_t Flags;
    // Height is what the dialog ends up with: H, plus 16 for a caption, so 100 becomes 116.
    std::int16_t X, Y, Height;
  } cases[] = {
      {"even width", 320, 95, 0, 159, 170, 95},
      {"odd width truncates", 321, 95, 0, 159, 170, 95},
      {"caption adds a text line", 200, 100, DfCaption, 219, 167, 116},
      {"tall with caption is raised to the bar", 300, 460, DfCaption, 169, 16, 476},
      {"tall without caption", 300, 460, 0, 169, -13, 460},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialog d;
    d.Init(c.W, c.H, c.Flags, StdDialogProc);
    EXPECT_EQ(d.X, c.X);
    EXPECT_EQ(d.Y, c.Y);
    EXPECT_EQ(d.Height, c.Height);
    EXPECT_EQ(d.Client.X1, c.X + 1);
    EXPECT_EQ(d.Client.Y1, c.Y + 24);
    EXPECT_EQ(d.Client.X2, c.X + 1 + c.W);
    EXPECT_EQ(d.Client.Y2, c.Y + 24 + c.Height);
    EXPECT_EQ(d.Background, RoleColour(RoleDlgBkGnd));
  }
}

// At (20, 30) with 100 by 50 the computed edges are 20 + 1 + 100 = 121 and 30 + 24 + 50 = 104.
// Drawing with a saved screen replaces them by the panel's interior, 119 and 102; with DfNoSave
// they stay.
TEST_F(DialogTest, DrawnClientIsThePanelInteriorButNoSaveKeepsTheComputedOne) {
  Dialog saved;
  saved.Init(100, 50, 0, StdDialogProc);
  saved.MoveTo(20, 30);
  saved.Draw();
  EXPECT_EQ((std::vector<int>{saved.Client.X1, saved.Client.Y1, saved.Client.X2, saved.Client.Y2}),
            (std::vector<int>{21, 54, 119, 102}));
  saved.Done();
  Dialog unsaved;
  unsaved.Init(100, 50, DfNoSave, StdDialogProc);
  unsaved.MoveTo(20, 30);
  unsaved.Draw();
  EXPECT_EQ((std::vector<int>{unsaved.Client.X1, unsaved.Client.Y1, unsaved.Client.X2, unsaved.Client.Y2}),
            (std::vector<int>{21, 54, 121, 104}));
  EXPECT_EQ(PanelLevel(), 1) << "nothing saved";
  unsaved.Done();
}

TEST_F(DialogTest, NestedDialogsRestoreTheScreenInReverseOrder) {
  PaintPattern();
  const auto before = Snapshot();
  Dialog outer;
  outer.Init(300, 200, DfCaption, StdDialogProc);
  outer.SetTitle("Aussen");
  outer.Add(std::make_unique<PushButton>(10, 10, 80, 30, 1, "OK"));
  outer.Draw();
  EXPECT_EQ(PanelLevel(), 3) << "caption and main panel";
  EXPECT_NE(Snapshot(), before);
  const auto withOuter = Snapshot();
  Dialog inner;
  inner.Init(200, 60, 0, StdDialogProc);
  // Inner now starts at x 150 and outer at 169, so inner lies partly on outer and partly on the
  // pattern. Its Done has to bring back both.
  inner.MoveTo(150, 150);
  inner.Add(std::make_unique<StaticText>(5, 5, 0, "Innen"));
  inner.Draw();
  inner.Done();
  EXPECT_EQ(Snapshot(), withOuter);
  outer.Done();
  EXPECT_EQ(Snapshot(), before);
  // Equal pixels would not show a Done that restores the screen but keeps its memory.
  EXPECT_EQ(MemAvail(), arenaAtStart);
}

TEST_F(DialogTest, DoneOfAnUndrawnDialogLeavesOtherPanelsAlone) {
  Dialog drawn, never;
  drawn.Init(100, 50, 0, StdDialogProc);
  never.Init(100, 50, 0, StdDialogProc);
  drawn.Draw();
  never.Done();
  // The level is 1 with nothing saved, so 2 means that the panel of drawn is still open. A Done
  // that closed the topmost panel regardless would leave 1.
  EXPECT_EQ(PanelLevel(), 2);
  drawn.Done();
}

TEST_F(DialogLoopTest, EnterEscTabAndSpaceEndTheQuestion) {
  const struct {
    const char* Name;
    std::vector<Event> Input;
    // In these pairs 1001 and 1002 are focus gained and lost, 3 is a press, 998 and 999 are NtOk
    // and NtCancel, and (-1, 1003) comes last. While the text has the focus, Enter speaks for the
    // dialog, (0, 998); on a button it presses that button, so Enter on item 2 cancels with (2,
    // 999).
    Notices Expected;
    bool Cancelled;
  } cases[] = {
      {"Enter is OK", {Ctrl('m')}, {{0, 1001}, {0, 998}, {-1, 1003}}, false},
      {"Esc cancels", {Key(27)}, {{0, 1001}, {0, 999}, {-1, 1003}}, true},
      {"Enter presses the first button when it has the focus",
       {Ctrl('i'), Ctrl('m')},
       {{0, 1001}, {0, 1002}, {1, 1001}, {1, 3}, {1, 998}, {-1, 1003}},
       false},
      {"Enter presses the second button when it has the focus",
       {Ctrl('i'), Ctrl('i'), Ctrl('m')},
       {{0, 1001}, {0, 1002}, {1, 1001}, {1, 1002}, {2, 1001}, {2, 3}, {2, 999}, {-1, 1003}},
       true},
      {"Space on the first button",
       {Ctrl('i'), Key(' ')},
       {{0, 1001}, {0, 1002}, {1, 1001}, {1, 3}, {1, 998}, {-1, 1003}},
       false},
      {"Space on the second button",
       {Ctrl('i'), Ctrl('i'), Key(' ')},
       {{0, 1001}, {0, 1002}, {1, 1001}, {1, 1002}, {2, 1001}, {2, 3}, {2, 999}, {-1, 1003}},
       true},
      {"Tab wraps past the passive text",
       {Ctrl('i'), Ctrl('i'), Ctrl('i'), Key(' ')},
       {{0, 1001}, {0, 1002}, {1, 1001}, {1, 1002}, {2, 1001}, {2, 1002}, {1, 1001}, {1, 3}, {1, 998}, {-1, 1003}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    procLog = ProcLog{};
    Dialog d;
    BuildQuestion(d);
    d.Draw();
    for (const Event& e : c.Input) Feed({e});
    d.Execute();
    EXPECT_EQ(procLog.Items, c.Expected);
    EXPECT_EQ((d.Flags & DfCancelled) != 0, c.Cancelled);
    d.Done();
  }
}

TEST_F(DialogLoopTest, EnterAndEscBecomeNoticesThatKeepTheKeysTime) {
  for (const Event& key : {Ctrl('m'), Key(27)}) {
    SCOPED_TRACE(+key.Kind);
    procLog = ProcLog{};
    // Installed anew for each key, because both passes expect the 16-bit time to start from 0 and
    // to wrap to 65535 with one tick.
    InstallTimerHook();
    Dialog d;
    BuildQuestion(d);
    d.Draw();
    // The tick goes in ahead of the key, so the key carries a time other than 0 and a notice that
    // failed to take it over would be noticed.
    FeedTick();
    Feed({key});
    d.Execute();
    EXPECT_EQ(procLog.EndTimes, std::vector<std::uint16_t>{65535}) << "one tick after the hook: 0 counted down";
    d.Done();
    RemoveTimerHook();
  }
}

// Ends its dialog as soon as an item gains the focus; counts the other events.
int eventsAfterTheEnd = 0;
// StdDialogProc is not called, so the focus notice is the one thing here that ends the dialog. The
// counter takes in every event that is not an item notice; it stands for those after the end
// because the focus notice comes first.
void EndOnFocusProc(Event e) {
  if (e.Kind != EvItem) ++eventsAfterTheEnd;
  if (e.Kind == EvItem && e.Notice == NtGotFocus)
    if (Dialog* d = DialogOf(e)) d->EndModal();
}

TEST_F(DialogLoopTest, ADialogEndedByItsFirstFocusStillHandlesOneEvent) {
  eventsAfterTheEnd = 0;
  Dialog d;
  d.Init(200, 80, 0, EndOnFocusProc);
  d.Add(std::make_unique<ProbeItem>(10, 10, 50, 20, 5));
  d.Draw();
  // No input is queued. A loop that looked at Ending before reading would leave the counter at 0.
  d.Execute();
  EXPECT_TRUE(d.Ending);
  EXPECT_EQ(eventsAfterTheEnd, 1) << "the loop reads and handles once before it looks at Ending";
  d.Done();
}

// The x counts twice, once handed on by the text and once by the dialog. Esc counts once, since
// the dialog turns it into its cancel notice instead of passing the key on: 2 + 1 = 3.
TEST_F(DialogLoopTest, AFocusedStaticTextPassesKeysToTheProcedureAsWell) {
  Dialog d;
  BuildQuestion(d);
  d.Draw();
  Feed({Key('x'), Key(27)});
  d.Execute();
  EXPECT_EQ(procLog.Keys, 3) << "x twice (from the text and the dialog), Esc once from the text";
  d.Done();
}

// None of the items is a normal stop for Tab, yet the search has to come to an end. It ends at the
// head of the list, which is a text without IfFocused in one case and the disabled button with
// IfFocused in the other.
TEST_F(DialogLoopTest, TabOverPassiveAndDisabledItemsStopsAfterTwoWraps) {
  const struct {
    const char* Name;
    bool WithTexts;
    bool Focused;  // whether the item reached ends with IfFocused
  } cases[] = {
      {"texts and a disabled button: the first text is reached, unfocused", true, false},
      {"a disabled button alone gains the focus", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialog d;
    d.Init(320, 95, 0, RecordingProc);
    if (c.WithTexts) d.Add(std::make_unique<StaticText>(10, 5, 0, "eins"));
    auto* button = d.Add(std::make_unique<PushButton>(10, 40, 80, 30, 1, "Aus"));
    button->Flags |= IfDisabled;
    if (c.WithTexts) d.Add(std::make_unique<StaticText>(10, 20, 3, "zwei"));
    d.Draw();
    Feed({Ctrl('i')});
    FeedCheck([&] {
      EXPECT_EQ(d.Focused, d.Items);
      EXPECT_EQ(d.Items->Has(IfFocused), c.Focused);
    });
    // Esc must still work from this state, as nothing else in the script ends the dialog.
    Feed({Key(27)});
    d.Execute();
    d.Done();
  }
}

TEST_F(DialogLoopTest, AButtonsLookFollowsThePointerWhileHeld) {
  const struct {
    const char* Name;
    bool ReleaseInside;
    // A click reports the focus differently from Tab: (1, 1001) arrives before the text's (0,
    // 1002) and again after it. Esc later gives (0, 999), the dialog's own notice, although the
    // button has the focus.
    Notices Expected;
  } cases[] = {
      {"released inside", true, {{0, 1001}, {1, 1001}, {0, 1002}, {1, 1001}, {1, 3}, {1, 998}, {-1, 1003}}},
      {"released outside does nothing", false, {{0, 1001}, {1, 1001}, {0, 1002}, {1, 1001}, {0, 999}, {-1, 1003}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    procLog = ProcLog{};
    Dialog d;
    BuildQuestion(d);
    d.Draw();
    DlgItem* yes = d.FindItem(1);
    // (11, 41) is the first pixel inside the frame: light when raised, shadow when pressed.
    const auto lookIs = [&](ColourRole role, bool pressed) {
      // Role and pressed are captured by value because the check runs inside Execute, long after
      // lookIs has returned.
      return [&d, yes, role, pressed] {
        EXPECT_EQ(Driver.Screen.At(SX(d, 11), SY(d, 41)), RoleColour(role));
        EXPECT_EQ(yes->Has(IfPressed), pressed);
      };
    };
    Feed({Press(SX(d, 50), SY(d, 55))});
    FeedCheck(lookIs(RoleDlgButtonShadow, true));
    Feed({Move(SX(d, 200), SY(d, 55))});
    FeedCheck(lookIs(RoleDlgItemBkGnd, false));
    Feed({Move(SX(d, 60), SY(d, 60))});
    FeedCheck(lookIs(RoleDlgButtonShadow, true));
    if (c.ReleaseInside) {
      Feed({Release(SX(d, 60), SY(d, 60))});
    } else {
      // The release outside ends the hold without a notice, so the dialog is still open and needs
      // the Esc below.
      Feed({Move(SX(d, 300), SY(d, 5)), Release(SX(d, 300), SY(d, 5))});
      FeedCheck(lookIs(RoleDlgItemBkGnd, false));
      Feed({Key(27)});
    }
    d.Execute();
    EXPECT_EQ(procLog.Items, c.Expected);
    d.Done();
  }
}

TEST_F(DialogLoopTest, PressesThatHitNoItemStillReachTheProcedure) {
  const struct {
    const char* Name;
    // Client coordinates. Item 1 spans 10 to 90 and 40 to 70, and its outermost pixels do not
    // count as a hit; (140, 55) lies in the middle of item 2, which is disabled below.
    int X, Y;
  } cases[] = {
      {"left border pixel", 10, 55}, {"right border pixel", 90, 55}, {"top border pixel", 50, 40},
      {"bottom border pixel", 50, 70}, {"empty client area", 250, 80}, {"the static text", 12, 8},
      {"a disabled button", 140, 55},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    procLog = ProcLog{};
    Dialog d;
    BuildQuestion(d);
    d.FindItem(2)->Flags |= IfDisabled;
    d.Draw();
    Feed({Press(SX(d, c.X), SY(d, c.Y)), Release(SX(d, c.X), SY(d, c.Y)), Key(27)});
    d.Execute();
    // An assertion that stops the test, because the next lines index the vector.
    ASSERT_EQ(procLog.Presses.size(), 1u);
    EXPECT_EQ(+procLog.Presses[0].X, c.X);
    EXPECT_EQ(+procLog.Presses[0].Y, c.Y);
    EXPECT_EQ(procLog.Items, (Notices{{0, 1001}, {0, 999}, {-1, 1003}})) << "no item was pressed or focused";
    d.Done();
  }
}

TEST_F(DialogLoopTest, MouseEventsAreTranslatedToTheClientArea) {
  Dialog d;
  d.Init(200, 100, DfCaption, StdDialogProc);
  d.Draw();
  // Taken after Draw, which may change Client.
  const Rect16 c = d.Client;
  const struct {
    const char* Name;
    Event In;
    EventKind Kind;
    // Expected position in the client area. The edges X2 and Y2 still belong to it. The caption is
    // the 16 rows above: a press there becomes EvCaption with y counted from the caption's top, so
    // Y1 - 16 gives 0, while a mere move there is reported as (0, 0), like a point outside.
    int X, Y;
  } cases[] = {
      {"inside", Move(static_cast<std::int16_t>(c.X1 + 5), static_cast<std::int16_t>(c.Y1 + 7)), EvMouse, 5, 7},
      {"bottom right corner", Move(c.X2, c.Y2), EvMouse, c.X2 - c.X1, c.Y2 - c.Y1},
      {"press on the caption", Press(static_cast<std::int16_t>(c.X1 + 3), static_cast<std::int16_t>(c.Y1 - 16)),
       EvCaption, 3, 0},
      {"move over the caption", Move(static_cast<std::int16_t>(c.X1 + 3), static_cast<std::int16_t>(c.Y1 - 1)),
       EvMouse, 0, 0},
      {"outside", Press(5, 5), EvMouse, 0, 0},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.Name);
    PutEvent(t.In);
    Event e{};
    d.GetEvent(e);
    EXPECT_EQ(+e.Kind, t.Kind);
    EXPECT_EQ(+e.X, t.X);
    EXPECT_EQ(+e.Y, t.Y);
  }
  // A key has to come through the same translation unchanged.
  PutEvent(Key('q'));
  Event key{};
  d.GetEvent(key);
  EXPECT_EQ(+key.Kind, EvKey);
  EXPECT_EQ(+key.Code, 'q');
  d.Done();
}

TEST_F(DialogLoopTest, FocusRequestsMoveTheFocusAndAnUnknownIdLeavesNone) {
  Dialog d;
  BuildQuestion(d);
  EXPECT_EQ(d.FindItem(-1), nullptr);
  d.Draw();
  DlgItem* no = d.FindItem(2);
  // The request travels through the queue as (2, 1000), so its effect shows only in the next
  // queued check.
  FeedCheck([no] { no->RequestFocus(); });
  FeedCheck([&d, no] {
    EXPECT_EQ(d.Focused, no);
    EXPECT_TRUE(no->Has(IfFocused));
    // No item has the Id 77. The old item loses the focus all the same and nobody gets it.
    Event lost = ItemEvent(77, NtWantFocus, &d);
    PutEvent(lost);
  });
  FeedCheck([&d, no] {
    EXPECT_EQ(d.Focused, nullptr);
    EXPECT_FALSE(no->Has(IfFocused));
  });
  Feed({Key(' '), Ctrl('m')});
  d.Execute();
  // The focus moves before the procedure hears of the request: (2, 1001) precedes (2, 1000), and
  // (2, 1002) precedes (77, 1000).
  EXPECT_EQ(procLog.Items,
            (Notices{{0, 1001}, {0, 1002}, {2, 1001}, {2, 1000}, {2, 1002}, {77, 1000}, {0, 998}, {-1, 1003}}))
      << "Space reached no item; Enter still ends the dialog";
  d.Done();
}

TEST_F(DialogLoopTest, F1GoesToTheHelpWhenTheDialogHasATopic) {
  for (const char* topic : {"", "Laden"}) {
    SCOPED_TRACE(topic);
    Dialog d;
    d.Init(200, 80, 0, RecordingProc);
    d.HelpTopic = topic;
    auto* probe = d.Add(std::make_unique<ProbeItem>(10, 10, 50, 20, 5));
    d.Draw();
    // F1, F2 and Esc. With a topic the dialog keeps F1 for itself, so the probe sees one extended
    // key less; F2 and Esc reach it either way.
    Feed({Ext(0x3B), Ext(0x3C), Key(27)});
    d.Execute();
    const std::vector<EventKind> expected =
        *topic ? std::vector<EventKind>{EvExtKey, EvKey} : std::vector<EventKind>{EvExtKey, EvExtKey, EvKey};
    EXPECT_EQ(probe->Seen, expected);
    d.Done();
  }
}

TEST_F(DialogLoopTest, AHeldIconButtonRepeatsOnTheTimerWhileThePointerIsInside) {
  InstallTimerHook();
  // The test starts the repeat timer itself and stops at once if it gets none (-1), since the
  // count below depends on it.
  ASSERT_NE(StartTimer(RepeatTimerId, TimerPeriodic, 50), -1);
  Dialog d;
  d.Init(200, 80, 0, RecordingProc);
  // Added first so that the initial focus goes to the text and the icon is reached by the click
  // alone.
  d.Add(std::make_unique<StaticText>(100, 5, 0, "Wiederholen"));
  auto* icon = d.Add(std::make_unique<IconButton>(20, 10, 30, 30, 8, 8, 4, 'U', nullptr));
  icon->SetAutoRepeat();
  d.Draw();
  Feed({Press(SX(d, 30), SY(d, 20))});
  // The repeat waits RepeatDelayTicks (7) after the press: ticks 7 and 8 act.
  for (int tick = 1; tick <= 8; ++tick) FeedTick();
  // X 150 is outside the icon, which spans 20 to 50, so tick 9 does nothing. Tick 10, after the
  // return, acts at once without a new delay.
  Feed({Move(SX(d, 150), SY(d, 20))});
  FeedTick();
  Feed({Move(SX(d, 30), SY(d, 25))});
  FeedTick();
  Feed({Release(SX(d, 30), SY(d, 25)), Key(27)});
  d.Execute();
  int activations = 0;
  for (const auto& [id, notice] : procLog.Items)
    if (id == 4 && notice == NtActivated) ++activations;
  EXPECT_EQ(activations, 4) << "two ticks inside after the delay, none outside, one after re-entering, and the release";
  EXPECT_FALSE(icon->Has(IfFocused)) << "a click does not focus a passive item";
  // The Focused pointer and the IfFocused flag are separate: the click moves the pointer to the
  // icon while the flag stays off.
  EXPECT_EQ(d.Focused, icon);
  d.Done();
  RemoveTimerHook();
}

TEST_F(DialogTest, TheTreeWalkVisitsChildrenAfterTheirGroupAndEndsEarlyAfterANestedLastGroup) {
  Dialog d;
  d.Init(300, 100, 0, StdDialogProc);
  d.Add(std::make_unique<ProbeItem>(0, 0, 10, 10, 1));
  auto group = std::make_unique<DrawingGroup>(0, 0, 2);
  group->AddChild(std::make_unique<ProbeItem>(20, 0, 10, 10, 3));
  auto inner = std::make_unique<DrawingGroup>(0, 0, 4);
  inner->AddChild(std::make_unique<ProbeItem>(40, 0, 10, 10, 5));
  // Has to happen before inner is moved into the group, because the pointer is null afterwards.
  inner->AdoptChildren();
  group->AddChild(std::move(inner));
  group->AdoptChildren();
  d.Add(std::move(group));
  d.Add(std::make_unique<ProbeItem>(60, 0, 10, 10, 6));
  std::vector<int> order;
  for (DlgItem* item = d.Items; item != nullptr; item = item->NextInTree()) order.push_back(item->Id);
  // Item 5 is the last child of group 4, and group 4 the last of group 2. The walk ends there, so
  // item 6 is neither listed here nor found by its Id below.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(d.FindItem(5)->Owner, d.FindItem(4));
  EXPECT_EQ(d.FindItem(3)->Dlg, &d);
  EXPECT_EQ(d.FindItem(6), nullptr);
  EXPECT_EQ(d.ItemAt(MouseEvent(45, 5))->Id, 5);
  EXPECT_EQ(d.ItemAt(MouseEvent(40, 5)), nullptr) << "border pixel";
  d.Done();
}

TEST(StdDialogProc, EndsOnlyTheDialogTheNoticeNames) {
  Dialog a, b;
  // Init is not called: the procedure is tried directly, and the test looks at nothing but Ending
  // and Flags.
  a.Proc = b.Proc = nullptr;
  StdDialogProc(ItemEvent(1, NtCancel, &b));
  EXPECT_FALSE(a.Ending);
  EXPECT_TRUE(b.Ending);
  EXPECT_TRUE(b.Flags & DfCancelled);
  // The notice names dialog a but is not an ending one, so a stays open.
  StdDialogProc(ItemEvent(1, NtActivated, &a));
  EXPECT_FALSE(a.Ending);
  Event stale{};
  {
    // The block destroys the dialog while the event still names it, as when a notice is read after
    // its dialog has gone. DialogOf has to recognise this and return null.
    Dialog gone;
    stale = ItemEvent(0, NtOk, &gone);
  }
  StdDialogProc(stale);  // refers to no live dialog: nothing happens
  EXPECT_EQ(DialogOf(stale), nullptr);
}

}  // namespace
}  // namespace dialog_test
