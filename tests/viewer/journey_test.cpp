#include <gtest/gtest.h>

#include <algorithm>

#include "tests/viewer/viewer_screen.h"

// A user's whole session with the viewer, through the real program on the
// headless driver: loading by name and from the list, choosing windows,
// zooming, clearing, a file that is no drawing, a cancelled dialog, quitting.
namespace viewer_test {
namespace {

// The script: each step ends with the pointer on a marker place of the menu
// bar and a shot named after the step.
class Script {
 public:
  void Add(const std::string& lines) { text_ += lines + "\n"; }
  void Step(int marker, const std::string& shot) {
    text_ += MarkerLines(marker) + "shot @DIR@/" + shot + ".png\n";
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

const Area Client[4] = {Outer[0].Inside(), Outer[1].Inside(), Outer[2].Inside(), Outer[3].Inside()};
constexpr int White = 15, Grey = 7, Black = 0;

// No drawing window drew a line in the step.
void ExpectNothingDrawn(const std::vector<std::string>& step) {
  for (const Area& area : Client) EXPECT_EQ(LinesIn(step, area), std::vector<std::string>{});
  EXPECT_EQ(LinesIn(step, MainArea), std::vector<std::string>{});
}

// The screens are the same below the menu bar (where the pointer is not).
bool SameBelowTheBar(const Picture& a, const Picture& b) {
  const std::size_t bar = static_cast<std::size_t>(MainArea.Y1) * a.Width * 3;
  return a.Rgb.size() == b.Rgb.size() && a.Rgb.size() > bar && std::equal(a.Rgb.begin() + bar, a.Rgb.end(), b.Rgb.begin() + bar);
}

// The drawing Sample fills Area exactly as dxfshot draws it at that size, on
// the screen and in the log's Line records of the step.
void ExpectDrawing(const Picture& shot, const std::vector<std::string>& step, const Area& area,
                   const std::string& sample) {
  SCOPED_TRACE(sample);
  const Reference& reference = DxfShot(sample, area.Width(), area.Height());
  EXPECT_EQ(DifferentPixels(shot, area, reference.Image), 0);
  EXPECT_EQ(LinesIn(step, area), reference.Lines);
}

TEST(ViewerJourney, LoadChooseZoomClearFailCancelAndQuit) {
  const ViewerDir viewer;
  Script s;
  s.Add("wait 2");
  s.Step(1, "start");
  s.Add("key Alt+F");
  s.Step(2, "start-menu");
  s.Add("key Esc");
  // Window 1: the name typed and confirmed with Enter.
  s.Add(TypeInLoadDialog("FLANGE.DXF") + "key Enter");
  s.Step(3, "typed");
  // Window 3 chosen by a click; the next load goes there, chosen from the
  // list after a visit to TEILE and back through "..".
  s.Add("click 100 350");
  s.Step(4, "click3");
  s.Add("key Alt+F");
  s.Step(5, "click3-menu");
  s.Add("key Esc\nkey Alt+D\nkey L");
  s.Add("click " + At(DirListX, FirstDirY + 14));  // TEILE
  s.Step(6, "teile");
  s.Add("click " + At(DirListX, FirstDirY));         // ..
  s.Add("click " + At(FileListX, FirstFileY + 14));  // FLOORPLN.DXF
  s.Add("click " + At(OkX, OkY));
  s.Step(7, "listed");
  // Window 1 by the menu, zoomed; window 3 by the menu in the zoomed view.
  s.Add("key Alt+F\nkey 1");
  s.Step(8, "menu1");
  s.Add("key Alt+F\nkey Z");
  s.Step(9, "zoom1");
  s.Add("key Alt+F");
  s.Step(10, "zoom-menu");
  s.Add("key 3");
  s.Step(11, "zoom3");
  s.Add("key Alt+F\nkey A");
  s.Step(12, "back");
  s.Add("key Alt+F");
  s.Step(13, "back-menu");
  s.Add("key Esc");
  // Window 3 cleared; it stays empty through a zoom and back.
  s.Add("key Alt+D\nkey E");
  s.Step(14, "cleared");
  s.Add("key Alt+F\nkey Z");
  s.Step(15, "cleared-zoom");
  s.Add("key Alt+F\nkey A");
  s.Step(16, "cleared-back");
  // A file that is no drawing in window 4: the message on every redraw.
  s.Add("click 480 350");
  s.Add(TypeInLoadDialog("KAPUTT.DXF") + "key Enter");
  s.Step(17, "message-load");
  s.Add("key Enter");
  s.Step(18, "message-gone");
  // A cancelled dialog with a name typed changes nothing.
  s.Add(TypeInLoadDialog("FLANGE.DXF") + "click " + At(CancelX, CancelY));
  s.Step(19, "cancelled");
  s.Add("key Alt+F\nkey Z");
  s.Step(20, "message-zoom");
  s.Add("key Enter\nkey Alt+F\nkey A");
  s.Step(21, "message-back");
  s.Add("key Enter");
  s.Step(22, "end");
  // Quitting: "Nein" goes on, "Ja" ends.
  s.Add("key Alt+D\nkey B\nclick 200 139");
  s.Step(23, "not-quit");
  s.Add("key Alt+D\nkey B\nkey Enter");

  const ProgramResult run = viewer.Run(s.Text());
  ASSERT_EQ(run.Status, 0) << run.Errors;
  EXPECT_EQ(run.Output, "Programm beendet.\n");
  const auto step = [&](int marker) { return Between(run.OpLog, marker, marker + 1); };

  {
    SCOPED_TRACE("start: tiled, window 1 current, all empty");
    const Picture shot = viewer.Shot("start");
    EXPECT_EQ(FrameColours(shot), (std::vector<int>{White, Grey, Grey, Grey}));
    for (const Area& area : Client) EXPECT_EQ(PixelsNotOf(shot, area, Black), 0);
    EXPECT_EQ(CheckedWindows(viewer.Shot("start-menu")), std::vector<int>{1});
  }
  {
    SCOPED_TRACE("loaded into window 1 by its name");
    const Picture shot = viewer.Shot("typed");
    ExpectDrawing(shot, step(2), Client[0], "FLANGE.DXF");
    for (int n : {1, 2, 3}) EXPECT_EQ(PixelsNotOf(shot, Client[n], Black), 0);
    EXPECT_EQ(FrameColours(shot), (std::vector<int>{White, Grey, Grey, Grey}));
  }
  {
    SCOPED_TRACE("window 3 chosen by a click: frames and marks move, nothing is redrawn");
    const Picture shot = viewer.Shot("click3");
    EXPECT_EQ(FrameColours(shot), (std::vector<int>{Grey, Grey, White, Grey}));
    EXPECT_EQ(DifferentPixels(shot, Client[0], DxfShot("FLANGE.DXF", 316, 223).Image), 0);
    ExpectNothingDrawn(step(3));
    EXPECT_EQ(CheckedWindows(viewer.Shot("click3-menu")), std::vector<int>{3});
  }
  {
    SCOPED_TRACE("loaded into window 3 from the list");
    EXPECT_EQ(Count(step(4), "\"ALLKINDS.DXF\""), 0);
    EXPECT_GT(Count(step(5), "\"ALLKINDS.DXF\""), 0) << "the list of TEILE was shown";
    const Picture shot = viewer.Shot("listed");
    ExpectDrawing(shot, step(6), Client[2], "FLOORPLN.DXF");
    EXPECT_EQ(DifferentPixels(shot, Client[0], DxfShot("FLANGE.DXF", 316, 223).Image), 0);
    EXPECT_EQ(FrameColours(shot), (std::vector<int>{Grey, Grey, White, Grey}));
  }
  {
    SCOPED_TRACE("window 1 by the menu, then zoomed");
    EXPECT_EQ(FrameColours(viewer.Shot("menu1")), (std::vector<int>{White, Grey, Grey, Grey}));
    ExpectNothingDrawn(step(7));
    ExpectDrawing(viewer.Shot("zoom1"), step(8), MainArea, "FLANGE.DXF");
    const Picture menu = viewer.Shot("zoom-menu");
    EXPECT_EQ(CheckedWindows(menu), std::vector<int>{1});
    EXPECT_EQ(Count(step(9), "\"lle Fenster\""), 1) << "the item reads \"Alle Fenster\"";
    EXPECT_EQ(Count(step(9), "\"oom\""), 0);
  }
  {
    SCOPED_TRACE("window 3 by the menu in the zoomed view shows its drawing");
    ExpectDrawing(viewer.Shot("zoom3"), step(10), MainArea, "FLOORPLN.DXF");
  }
  {
    SCOPED_TRACE("back to all windows");
    const Picture shot = viewer.Shot("back");
    EXPECT_EQ(FrameColours(shot), (std::vector<int>{Grey, Grey, White, Grey}));
    ExpectDrawing(shot, step(11), Client[0], "FLANGE.DXF");
    ExpectDrawing(shot, step(11), Client[2], "FLOORPLN.DXF");
    for (int n : {1, 3}) EXPECT_EQ(PixelsNotOf(shot, Client[n], Black), 0);
    EXPECT_EQ(CheckedWindows(viewer.Shot("back-menu")), std::vector<int>{3});
    EXPECT_EQ(Count(step(12), "\"oom\""), 1) << "the item reads \"Zoom\" again";
  }
  {
    SCOPED_TRACE("window 3 cleared");
    const Picture shot = viewer.Shot("cleared");
    EXPECT_EQ(PixelsNotOf(shot, Client[2], Black), 0);
    EXPECT_EQ(DifferentPixels(shot, Client[0], DxfShot("FLANGE.DXF", 316, 223).Image), 0);
    EXPECT_EQ(PixelsNotOf(viewer.Shot("cleared-zoom"), MainArea, Black), 0);
    const Picture back = viewer.Shot("cleared-back");
    EXPECT_EQ(PixelsNotOf(back, Client[2], Black), 0);
    ExpectDrawing(back, step(15), Client[0], "FLANGE.DXF");
  }
  {
    SCOPED_TRACE("a file that is no drawing: the message at (30, 30) on every redraw");
    const std::string message = "\"DXF kann nicht interpretiert werden.\"";
    // The box's client area on the screen starts at desktop (31, 30 + 14 + 10).
    const std::string box = "SetViewport 31 54 ";
    const std::string warning = "DrawBitmap 30 35 37 35 0 0";
    constexpr int ErrorBkGnd = 12;
    for (const char* name : {"message-load", "message-zoom", "message-back"}) {
      SCOPED_TRACE(name);
      EXPECT_EQ(viewer.Shot(name).At(331, 139), VgaColour(ErrorBkGnd));
    }
    // One box: its warning sign, drawn once, and the text.
    const auto boxes = [&](const std::vector<std::string>& records) {
      EXPECT_EQ(Count(records, message) > 0, Count(records, warning) > 0);
      return Count(records, warning);
    };
    EXPECT_EQ(boxes(step(16)), 1);
    EXPECT_GT(Count(step(16), box), 0);
    EXPECT_EQ(boxes(step(19)), 1) << "zoomed";
    EXPECT_EQ(boxes(step(20)), 1) << "tiled again";
    EXPECT_EQ(boxes(run.OpLog), 3) << "and never for the windows with a drawing or none";
    const Picture gone = viewer.Shot("message-gone");
    EXPECT_EQ(FrameColours(gone), (std::vector<int>{Grey, Grey, Grey, White}));
    EXPECT_EQ(PixelsNotOf(gone, Client[3], Black), 0);
    const Picture end = viewer.Shot("end");
    EXPECT_EQ(PixelsNotOf(end, Client[3], Black), 0);
    ExpectDrawing(end, step(20), Client[0], "FLANGE.DXF");
  }
  {
    SCOPED_TRACE("the cancelled dialog changed nothing");
    EXPECT_TRUE(SameBelowTheBar(viewer.Shot("cancelled"), viewer.Shot("message-gone")));
    ExpectNothingDrawn(step(18));
    EXPECT_EQ(Count(step(18), "DrawBitmap 30 35 37 35 0 0"), 0) << "no message";
  }
  {
    SCOPED_TRACE("the quit question, answered \"Nein\"");
    // Its box at desktop (60, 60): the inside starts at screen (61, 84).
    EXPECT_GT(Count(step(22), "SetViewport 61 84 "), 0);
    EXPECT_GT(Count(step(22), "\"Programm wirklich beenden ?\""), 0);
    EXPECT_TRUE(SameBelowTheBar(viewer.Shot("not-quit"), viewer.Shot("end"))) << "\"Nein\" goes on";
  }
}

}  // namespace
}  // namespace viewer_test
