/*
 * Checks the arithmetic, drawing and mouse handling of the scroll bars, running most tests on a
 * vertical and a horizontal bar through the same table of axes. Open puts one bar into a drawn
 * dialog whose procedure is NoticeProc; the tests then send mouse events straight to the bar, or
 * feed them to a running dialog, and compare its fields, the screen and the notices. The notices
 * and tracked positions are collected in globals, so they have to be cleared before a test or loop
 * pass that compares them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/scroll_bar.h"
#include "tests/dialogs/dialog_fixture.h"

namespace dialog_test {
namespace {

using Notices = std::vector<std::pair<int, int>>;  // (Id, Notice)
// Filled by NoticeProc in order of arrival. The bars made from axes have Id 7, so {7, NtScrollSet}
// is a notice from the bar; the 7 that Pixel is compared with is a colour.
Notices notices;
std::vector<std::int32_t> trackedPositions;  // Position of the bar at each NtScrollTrack
// Set by Open after the first draw. It points into a dialog local to a test, so it must not be
// used once that dialog is gone.
DlgScrollBar* watched = nullptr;

// Reads the bar's Position at the moment of the notice, which shows that the bar updates the field
// before it reports a track. Item events are passed on to StdDialogProc after they are recorded;
// other kinds are dropped here.
void NoticeProc(Event e) {
  if (e.Kind != EvItem) return;
  notices.emplace_back(+e.Id, +e.Notice);  // copies: the record is packed
  if (e.Notice == NtScrollTrack && watched != nullptr) trackedPositions.push_back(watched->Position);
  StdDialogProc(e);
}

std::int16_t I16(int v) { return static_cast<std::int16_t>(v); }

// A bar of either axis with the same numbers: Length 102 (so that the thumb
// offset of position P is P pixels), Page 10, Total 100, thumb 10 pixels.
struct Axis {
  const char* Name;
  // The arguments keep the order length, page, total for both axes; place and Id are fixed in the
  // table below.
  std::function<std::unique_ptr<DlgScrollBar>(std::int16_t length, std::int16_t page, std::int16_t total)> Make;
  // A client point at Along pixels from the bar's start edge, Across from its side edge.
  std::function<std::pair<int, int>(const DlgScrollBar&, int along, int across)> At;
};

// The two rows differ in the class they make and in which coordinate Along is added to: Y for the
// vertical bar, X for the horizontal one. A test written with Along and Across therefore holds for
// both.
const Axis axes[] = {
    {"vertical",
     [](std::int16_t l, std::int16_t p, std::int16_t t) { return std::make_unique<VScrollBar>(10, 10, l, p, t, 7); },
     [](const DlgScrollBar& b, int along, int across) { return std::pair{b.Bounds.X1 + across, b.Bounds.Y1 + along}; }},
    {"horizontal",
     [](std::int16_t l, std::int16_t p, std::int16_t t) { return std::make_unique<HScrollBar>(10, 10, l, p, t, 7); },
     [](const DlgScrollBar& b, int along, int across) { return std::pair{b.Bounds.X1 + along, b.Bounds.Y1 + across}; }},
};

class ScrollBarTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The globals outlive a test, so what an earlier one left behind would otherwise show up in
    // the comparisons of the next.
    notices.clear();
    trackedPositions.clear();
    watched = nullptr;
  }
  void TearDown() override {
    // The dialog was a local of the test body and is gone by now, so the pointer is cleared before
    // the base class tears down.
    watched = nullptr;
    DialogTest::TearDown();
  }
  // A drawn dialog holding one bar; the viewport is its client area.
  DlgScrollBar* Open(Dialog& d, const Axis& axis, std::int16_t length = 102, std::int16_t page = 10,
                     std::int16_t total = 100) {
    d.Init(300, 200, 0, NoticeProc);
    d.MoveTo(50, 50);
    // The bar is handed over to the dialog, and the caller gets a plain pointer that it must not
    // delete.
    auto* bar = d.Add(axis.Make(length, page, total));
    d.Draw();
    watched = bar;
    return bar;
  }
  // The screen colour at a client point of D.
  static std::uint8_t Pixel(const Dialog& d, std::pair<int, int> p) {
    // Client points become screen points by adding the client area's origin. Mouse adds nothing,
    // because HandleEvent takes client coordinates.
    return Driver.Screen.At(d.Client.X1 + p.first, d.Client.Y1 + p.second);
  }
  // The default Across of 8 lies on the bar; tests pass 100 to point beside it at the same
  // distance along.
  static Event Mouse(const DlgScrollBar& bar, const Axis& axis, int along, std::uint8_t buttons, int across = 8) {
    const auto [x, y] = axis.At(bar, along, across);
    return MouseEvent(I16(x), I16(y), buttons);
  }
};

TEST_F(ScrollBarTest, ThumbSizeAfterConstructionAndAfterSetTotal) {
  // The size is about Length * Page / Total: 102 * 10 / 100 = 10.2 gives 10. When Total is no
  // larger than Page there is no thumb and the size is 0. For a tiny quotient such as 102 * 1 /
  // 30000 the constructor and SetTotal apply different minimums, 3 and 2, and on a bar of length 3
  // the constructor gives 0.
  const struct {
    const char* Name;
    std::int16_t Length, Page, Total;
    std::int32_t AtInit, AfterSetTotal;
  } cases[] = {
      {"rounded to the nearest pixel", 102, 10, 100, 10, 10},
      {"everything visible", 102, 10, 10, 0, 0},
      {"less than a page", 102, 10, 5, 0, 0},
      {"empty range", 102, 10, 0, 0, 0},
      {"a very large range: 3 pixels, then 2", 102, 1, 30000, 3, 2},
      {"a track of 3 pixels takes no 3-pixel minimum", 3, 1, 30000, 0, 2},
  };
  for (const Axis& axis : axes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << axis.Name << ": " << c.Name);
      auto bar = axis.Make(c.Length, c.Page, c.Total);
      EXPECT_EQ(bar->ThumbSize, c.AtInit);
      // Built with an empty range, so the size read below comes from SetTotal alone.
      auto later = axis.Make(c.Length, c.Page, 0);
      later->SetTotal(c.Total);
      EXPECT_EQ(later->ThumbSize, c.AfterSetTotal);
    }
  }
}

TEST_F(ScrollBarTest, PositionIsClampedToTheLastPageThenToZero) {
  auto bar = std::make_unique<VScrollBar>(0, 0, 102, 10, 100, 1);
  // The steps share one bar, so each starts from the position the last one left, and their order
  // matters. The upper limit is Total - Page, here 100 - 10 = 90, then 50 - 10 = 40 and 5 - 10 =
  // -5. SetPosition applies that limit first and 0 second, so in the last step 0 becomes -5 and
  // then 0 again.
  const struct {
    const char* Name;
    std::function<void(DlgScrollBar&)> Do;
    std::int32_t Position;
  } steps[] = {
      {"inside the range", [](DlgScrollBar& b) { b.SetPosition(50); }, 50},
      {"the last page", [](DlgScrollBar& b) { b.SetPosition(90); }, 90},
      {"beyond the end", [](DlgScrollBar& b) { b.SetPosition(95); }, 90},
      {"below 0", [](DlgScrollBar& b) { b.SetPosition(-5); }, 0},
      {"the largest argument", [](DlgScrollBar& b) { b.SetPosition(32767); }, 90},
      {"a smaller total pulls the position back", [](DlgScrollBar& b) { b.SetTotal(50); }, 40},
      {"a total below the page leaves it negative", [](DlgScrollBar& b) { b.SetTotal(5); }, -5},
      {"until SetPosition makes it 0", [](DlgScrollBar& b) { b.SetPosition(0); }, 0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Do(*bar);
    EXPECT_EQ(bar->Position, s.Position);
    EXPECT_EQ(bar->GetPosition(), s.Position);
  }
}

TEST_F(ScrollBarTest, ThePartialRedrawLeavesTheSamePixelsAsAFullOne) {
  for (const Axis& axis : axes) {
    SCOPED_TRACE(axis.Name);
    Dialog d;
    DlgScrollBar* bar = Open(d, axis);
    // The 10-pixel thumb moves by one pixel in both directions (30 to 31, 45 to 44), where old and
    // new places overlap, and by long jumps such as 31 to 90, where they do not.
    for (std::int16_t p : {30, 31, 90, 45, 44, 0, 89, 1}) {
      SCOPED_TRACE(p);
      bar->SetPosition(p);
      // SetPosition has already drawn by itself. Invalidate then makes Draw paint the whole bar,
      // and any pixel the partial redraw left stale would differ.
      const auto partial = Snapshot();
      bar->Invalidate();
      bar->Draw();
      EXPECT_EQ(Snapshot(), partial);
      // The thumb covers the pixels T + 1 .. T + 10 with T = P here.
      EXPECT_EQ(Pixel(d, axis.At(*bar, p + 5, 8)), 7) << "body";
      // At position 0 the pixel before the thumb belongs to the frame, not to the track.
      if (p > 0) {
        EXPECT_EQ(Pixel(d, axis.At(*bar, p, 8)), RoleColour(RoleDlgButtonArea)) << "track before the thumb";
      }
      EXPECT_EQ(Pixel(d, axis.At(*bar, p + 11, 8)), RoleColour(RoleDlgButtonArea)) << "track after the thumb";
      EXPECT_EQ(Pixel(d, axis.At(*bar, p + 1, 1)), 15) << "light edge";
      EXPECT_EQ(Pixel(d, axis.At(*bar, p + 9, 1)), 15) << "light edge";
      EXPECT_EQ(Pixel(d, axis.At(*bar, p + 10, 8)), 0) << "dark edge";
    }
    d.Done();
  }
}

TEST_F(ScrollBarTest, WithEverythingVisibleOnlyFrameAndTrackAreDrawnAndEventsAreIgnored) {
  for (const Axis& axis : axes) {
    SCOPED_TRACE(axis.Name);
    Dialog d;
    // Page and Total are both 10, so the bar has no thumb.
    DlgScrollBar* bar = Open(d, axis, 102, 10, 10);
    EXPECT_EQ(Pixel(d, axis.At(*bar, 5, 8)), RoleColour(RoleDlgButtonArea));
    EXPECT_EQ(Pixel(d, axis.At(*bar, 0, 8)), RoleColour(RoleDlgItemColor)) << "frame";
    const auto before = Snapshot();
    bar->HandleEvent(Mouse(*bar, axis, 5, MbLeftPressed));
    // On a bar with a thumb even an idle move sends NtScrollTrack; here it must send nothing.
    bar->HandleEvent(Mouse(*bar, axis, 40, MbMoved));
    bar->HandleEvent(Mouse(*bar, axis, 40, MbLeftReleased));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(Snapshot(), before);
    d.Done();
  }
}

TEST_F(ScrollBarTest, APressOnTheThumbDragsAndAPressOnTheTrackPages) {
  // Thumb at position 40: T = 40, pixels 41..50; the grab offset is Along - 1 - T.
  // Page 10: a press on the track moves the position one page towards it.
  const struct {
    // With T = 40, Along 41 gives grab offset 0 and 50 gives 9. Along 51 gives 10, equal to the
    // thumb size, and still counts as a grab though the pixel lies just past the thumb; 52 gives
    // 11 and pages. A press at 90 moves by one page to 50 and does not jump to the pointer.
    const char* Name;
    int Along;
    bool Drags;
    std::int32_t After;  // Position after press and release
  } cases[] = {
      {"the track just before the thumb", 40, false, 30}, {"the thumb's first pixel", 41, true, 40},
      {"the thumb's last pixel", 50, true, 40},           {"grab offset equal to the thumb size", 51, true, 40},
      {"the track after that", 52, false, 50},             {"far down the track", 90, false, 50},
  };
  for (const Axis& axis : axes) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << axis.Name << ": " << c.Name);
      notices.clear();
      Dialog d;
      DlgScrollBar* bar = Open(d, axis);
      bar->SetPosition(40);
      const auto before = Snapshot();
      bar->HandleEvent(Mouse(*bar, axis, c.Along, MbLeftPressed));
      EXPECT_EQ(bar->Dragging(), c.Drags);
      EXPECT_EQ(notices, (c.Drags ? Notices{{7, NtScrollTrack}} : Notices{})) << "a track press pages at the release";
      EXPECT_EQ(Snapshot() != before, c.Drags) << "only a drag shows an outline";
      bar->HandleEvent(Mouse(*bar, axis, c.Along, MbLeftReleased));
      EXPECT_FALSE(bar->Dragging());
      EXPECT_EQ(bar->Position, c.After);
      if (c.Drags) {
        EXPECT_EQ(Snapshot(), before) << "a thumb put down where it was picked up changes nothing";
        // One track notice comes from the press and one from the release, which reports the final
        // position before NtScrollSet.
        EXPECT_EQ(notices, (Notices{{7, NtScrollTrack}, {7, NtScrollTrack}, {7, NtScrollSet}}));
      } else {
        EXPECT_NE(Snapshot(), before) << "the thumb a page on";
        EXPECT_EQ(notices, (Notices{{7, NtScrollSet}}));
      }
      d.Done();
    }
  }
}

TEST_F(ScrollBarTest, TrackClicksStopAtTheEndsAndNeedTheReleaseOverTheBar) {
  for (const Axis& axis : axes) {
    SCOPED_TRACE(axis.Name);
    notices.clear();
    Dialog d;
    DlgScrollBar* bar = Open(d, axis);
    // One page on would be 95, which is held at 90. Further down, one page back from 4 would be
    // -6, which is held at 0.
    bar->SetPosition(85);  // T = 85, thumb 86..95
    bar->HandleEvent(Mouse(*bar, axis, 98, MbLeftPressed));
    bar->HandleEvent(Mouse(*bar, axis, 98, MbLeftReleased));
    EXPECT_EQ(bar->Position, 90) << "Total - Page";
    bar->SetPosition(4);
    bar->HandleEvent(Mouse(*bar, axis, 1, MbLeftPressed));
    bar->HandleEvent(Mouse(*bar, axis, 1, MbLeftReleased));
    EXPECT_EQ(bar->Position, 0);
    // Released off the bar: no page.
    bar->SetPosition(40);
    notices.clear();
    bar->HandleEvent(Mouse(*bar, axis, 90, MbLeftPressed));
    // The release is level with the press but 100 pixels across, so it misses the bar and the page
    // is not taken.
    bar->HandleEvent(Mouse(*bar, axis, 90, MbLeftReleased, 100));
    EXPECT_EQ(bar->Position, 40);
    EXPECT_TRUE(notices.empty());
    d.Done();
  }
}

TEST_F(ScrollBarTest, TheOutlineFollowsTheDragAndTheDropMovesTheThumb) {
  for (const Axis& axis : axes) {
    SCOPED_TRACE(axis.Name);
    notices.clear();
    trackedPositions.clear();
    Dialog d;
    DlgScrollBar* bar = Open(d, axis);
    const std::uint8_t face = RoleColour(RoleDlgButtonArea);
    const auto idle = Snapshot();
    // Moving over the idle bar reports an unchanged position.
    bar->HandleEvent(Mouse(*bar, axis, 60, MbMoved));
    // Grab the thumb (pixels 1..10) 4 pixels into it and pull it 30 pixels on.
    bar->HandleEvent(Mouse(*bar, axis, 5, MbLeftPressed));
    EXPECT_EQ(bar->GrabOffset, 4);
    // The outline's offset is Along - 1 - GrabOffset, here 35 - 1 - 4 = 30, so the thumb keeps its
    // place under the pointer.
    bar->HandleEvent(Mouse(*bar, axis, 35, MbMoved));
    EXPECT_EQ(bar->DragPos, 30);
    EXPECT_EQ(bar->Position, 30);
    // The outline is inverted track at 31..40, two pixels in from the sides;
    // the real thumb stays where it was.
    EXPECT_EQ(Pixel(d, axis.At(*bar, 31, 2)), face ^ 15);
    EXPECT_EQ(Pixel(d, axis.At(*bar, 40, 8)), face ^ 15);
    EXPECT_EQ(Pixel(d, axis.At(*bar, 35, 8)), face) << "a frame one pixel thick";
    EXPECT_EQ(Pixel(d, axis.At(*bar, 31, 1)), face) << "two pixels in from the side";
    EXPECT_EQ(Pixel(d, axis.At(*bar, 5, 8)), 7) << "the thumb has not moved";
    // Off the bar sideways the outline keeps following along it; beyond the
    // bar's end it is held at the track's end.
    bar->HandleEvent(Mouse(*bar, axis, 60, MbMoved, 100));
    EXPECT_EQ(bar->DragPos, 55);
    // 300 - 1 - 4 = 295 is cut to the largest offset, 102 - 1 - 10 = 91. The move to 101 gives 96
    // and is cut in the same way.
    bar->HandleEvent(Mouse(*bar, axis, 300, MbMoved));
    EXPECT_EQ(bar->DragPos, 91);
    bar->HandleEvent(Mouse(*bar, axis, 101, MbMoved));
    EXPECT_EQ(bar->DragPos, 91) << "TrackLength - 1 - ThumbSize";
    EXPECT_EQ(bar->Position, 91) << "beyond Total - Page while dragging";
    // The release ends the drag wherever it happens.
    bar->HandleEvent(Mouse(*bar, axis, 300, MbLeftReleased));
    EXPECT_FALSE(bar->Dragging());
    // Integer division: 9110 / 100 = 91. The drop keeps this value and does not pull it back to
    // Total - Page, which is 90.
    EXPECT_EQ(bar->Position, (91 * 100 + 100 / 10) / 100);
    // Seven track notices: the idle move, the press, the four moves of the drag and the release.
    // NtScrollSet comes once, last.
    EXPECT_EQ(notices, (Notices{{7, NtScrollTrack},
                                {7, NtScrollTrack},
                                {7, NtScrollTrack},
                                {7, NtScrollTrack},
                                {7, NtScrollTrack},
                                {7, NtScrollTrack},
                                {7, NtScrollTrack},
                                {7, NtScrollSet}}));
    EXPECT_EQ(trackedPositions, (std::vector<std::int32_t>{0, 0, 30, 55, 91, 91, 91}));
    // No inverted pixel is left: the screen is that of the bar drawn afresh.
    const auto dropped = Snapshot();
    EXPECT_NE(dropped, idle);
    EXPECT_EQ(Pixel(d, axis.At(*bar, 96, 8)), 7) << "the thumb at T = 91";
    // A full redraw must change nothing; a leftover of the inverted outline would show up as a
    // difference.
    bar->Invalidate();
    bar->Draw();
    EXPECT_EQ(Snapshot(), dropped);
    d.Done();
  }
}

TEST_F(ScrollBarTest, RedrawsWaitForTheDrop) {
  Dialog d;
  DlgScrollBar* bar = Open(d, axes[0]);
  bar->HandleEvent(Mouse(*bar, axes[0], 5, MbLeftPressed));
  const auto dragging = Snapshot();
  // During a drag this must not reach the screen, as the outline is made by inverting pixels and
  // drawing beneath it would spoil its removal.
  bar->SetPosition(60);
  bar->Invalidate();
  bar->Draw();
  EXPECT_EQ(Snapshot(), dragging) << "no drawing over the outline";
  bar->HandleEvent(Mouse(*bar, axes[0], 5, MbLeftReleased));
  // The release at Along 5 puts the thumb back at offset 0, pixels 1 to 10. Had the 60 set during
  // the drag won, this pixel would be track.
  EXPECT_EQ(Pixel(d, axes[0].At(*bar, 5, 8)), 7);
  // Two pixels in from the side is where the outline's long edge ran.
  EXPECT_EQ(Pixel(d, axes[0].At(*bar, 2, 2)), 7) << "no outline left";
  d.Done();
}

TEST_F(ScrollBarTest, InARunningDialogTheDragFollowsThePointerOffTheBarAndTheDialog) {
  Dialog d;
  DlgScrollBar* bar = Open(d, axes[0]);
  // Feed takes screen coordinates, unlike HandleEvent, so the client origin is added here.
  const auto at = [&](int along, int across) {
    const auto [x, y] = axes[0].At(*bar, along, across);
    return std::pair<std::int16_t, std::int16_t>{I16(d.Client.X1 + x), I16(d.Client.Y1 + y)};
  };
  const auto [px, py] = at(5, 8);
  const auto [mx, my] = at(55, 8);
  const auto [bx, by] = at(65, 100);  // beside the bar
  const auto [ox, oy] = at(75, -40);  // beside the bar, outside the dialog
  // The press has grab offset 4, so Along 55, 65 and 75 give offsets 50, 60 and 70. The closing
  // Esc is needed to make Execute return.
  Feed({Press(px, py), Move(mx, my), Move(bx, by), Move(ox, oy), Release(ox, oy), Key(27)});
  d.Execute();
  EXPECT_EQ(bar->Position, (70 * 100 + 10) / 100);
  EXPECT_FALSE(bar->Dragging());
  EXPECT_EQ(d.Focused, bar);
  // The focus notice comes before the first track notice. The release repeats the last position,
  // so 70 is tracked twice, and Esc accounts for the final two notices.
  EXPECT_EQ(notices, (Notices{{7, NtGotFocus}, {7, NtScrollTrack}, {7, NtScrollTrack}, {7, NtScrollTrack},
                              {7, NtScrollTrack}, {7, NtScrollTrack}, {7, NtScrollSet}, {0, NtCancel},
                              {-1, NtClosed}}));
  EXPECT_EQ(trackedPositions, (std::vector<std::int32_t>{0, 50, 60, 70, 70}));
  d.Done();
}

}  // namespace
}  // namespace dialog_test
