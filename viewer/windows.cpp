#include "dialogs/dialog.h"
#include "dialogs/message_box.h"
#include "dxf/layers.h"
#include "dxf/reader.h"
#include "kernel/menu.h"
#include "kernel/window.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "viewer/viewer.h"

namespace {

// Window n (1..4) becomes current: frames and check marks move, nothing is
// redrawn. For a closed window the frame calls do nothing.
void MakeCurrent(int n) {
  CheckMenuItem(Viewer.ViewerMenu, Viewer.CurrentWindow, 0);
  SetFrameColour(Viewer.DrawingWindow[Viewer.CurrentWindow - CmWindow1], InactiveFrameColour);
  Viewer.CurrentWindow = static_cast<std::int16_t>(CmWindow1 + n - 1);
  SetFrameColour(Viewer.DrawingWindow[n - 1], Viewer.ActiveFrameColour);
  CheckMenuItem(Viewer.ViewerMenu, Viewer.CurrentWindow, MfChecked);
}

// The layer table as it was seeded at start-up. The table only grows while
// files are read: without this every redraw would add the same entries again,
// and once its 32 entries were taken the next drawing's layers would lose
// their colours.
void RestoreStartLayers() {
  ClearLayerTable();
  for (const LayerEntry& entry : Viewer.StartLayers)
    if (!entry.Name.empty()) AddLayer(entry.Name, entry.Colour);
}

// The file is read again on every redraw; an unreadable one is reported on
// every redraw too.
void Redraw(int n) {
  ClearView();
  const std::string& file = Viewer.DrawingFile[n - 1];
  if (file.empty()) return;
  RestoreStartLayers();
  if (DrawDxfFile(file) != DxfDrawn) ShowMessage(30, 30, Cp437Text("DXF kann nicht interpretiert werden."));
}

const char* const WindowNames[4] = {"Fenster 1", "Fenster 2", "Fenster 3", "Fenster 4"};

// A left press makes the window current whatever else the event carries: a
// press that comes with pointer motion in the same poll has the move bit set.
bool IsLeftPressEvent(const Event& e) { return e.Kind == EvMouse && (e.Buttons & MbLeftPressed) != 0; }

}  // namespace

template <int N>
void DrawingWindowHandler(Event e) {
  static_assert(N >= 1 && N <= 4);
  if (IsLeftPressEvent(e) || e.Kind == EvCommand) MakeCurrent(N);
  if (e.Kind == EvRedraw) Redraw(N);
}

template void DrawingWindowHandler<1>(Event e);
template void DrawingWindowHandler<2>(Event e);
template void DrawingWindowHandler<3>(Event e);
template void DrawingWindowHandler<4>(Event e);

const std::array<Handler, 4> DrawingWindowHandlers = {&DrawingWindowHandler<1>, &DrawingWindowHandler<2>,
                                                      &DrawingWindowHandler<3>, &DrawingWindowHandler<4>};

void TileWindows() {
  ClearView();
  std::int16_t x1, y1, x2, y2;
  GetViewport(x1, y1, x2, y2);
  const int w = (x2 - x1) / 2 - 2;
  const int h = (y2 - y1) / 2 - 4;
  const auto at = [](int value) { return static_cast<std::int16_t>(value); };
  const std::int16_t outer[4][4] = {
      {x1, at(y1 + 3), at(x1 + w), at(y1 + 3 + h)},
      {at(x2 - w), at(y1 + 3), x2, at(y1 + 3 + h)},
      {x1, at(y2 - h), at(x1 + w), y2},
      {at(x2 - w), at(y2 - h), x2, y2},
  };
  for (int i = 0; i < 4; ++i)
    Viewer.DrawingWindow[i] = OpenWindow(DrawingWindowHandlers[i], 0, WindowNames[i], outer[i][0], outer[i][1],
                                         outer[i][2], outer[i][3]);
  CoverClient(Viewer.MainClient);
  // The windows open in the frame colour of the colour table; the viewer's
  // own rule is 7 for every window but the current one.
  for (int i = 0; i < 4; ++i)
    if (i != Viewer.CurrentWindow - CmWindow1) SetFrameColour(Viewer.DrawingWindow[i], InactiveFrameColour);
  SetFrameColour(Viewer.DrawingWindow[Viewer.CurrentWindow - CmWindow1], Viewer.ActiveFrameColour);
  for (int i = 0; i < 4; ++i) SendToClient(RedrawEvent(), Viewer.DrawingWindow[i]);
  Viewer.TiledView = true;
}

void ZoomWindow() {
  for (int i = 0; i < 4; ++i) CloseWindow(Viewer.DrawingWindow[i]);
  UncoverClient(Viewer.MainClient);
  SelectClient(Viewer.MainClient);
  ClearView();
  DrawingWindowHandlers[Viewer.CurrentWindow - CmWindow1](RedrawEvent());
  Viewer.TiledView = false;
}
