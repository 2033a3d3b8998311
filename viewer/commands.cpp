#include "dialogs/message_box.h"
#include "kernel/menu.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/text.h"
#include "viewer/about.h"
#include "viewer/viewer.h"

namespace {

// Index 0..3 of the current window.
int Current() { return Viewer.CurrentWindow - CmWindow1; }

}  // namespace

void ConfirmQuit() {
  Question q;
  q.Text = Cp437Text("Programm wirklich beenden ?");
  q.X = 60;
  q.Y = 60;
  q.Title = Cp437Text("Programm beenden");
  if (AskYesNo(q)) Viewer.Running = false;
}

void ClearWindow() {
  const int n = Current();
  Viewer.DrawingFile[n].clear();
  SelectClient(Viewer.DrawingWindow[n]);
  DrawingWindowHandlers[n](RedrawEvent());
}

// The load dialog's start: DrawingDir with a "\" appended whatever it ends
// with (empty gives the root); the program's directory when DrawingDir names
// no directory, so that the dialog has a way on.
std::string LoadStartDir() {
  std::uint8_t attributes = 0;
  const std::string dir = CutTo(Viewer.DrawingDir + "\\", MaxLine);
  if (Viewer.DrawingDir.empty() || (GetFileAttr(dir, attributes) && (attributes & FaDirectory))) return dir;
  std::string programDir;
  GetApplicationDir(programDir);
  return programDir;
}

void LoadDrawing() {
  const std::string path = SelectFileBox(Cp437Text("DXF-Datei laden"), LoadStartDir(), Cp437Text("*.DXF"));
  if (path.empty()) return;
  const int n = Current();
  Viewer.DrawingFile[n] = path;
  SelectClient(Viewer.DrawingWindow[n]);
  DrawingWindowHandlers[n](RedrawEvent());
}

void ViewerCommand(Event e) {
  if (e.Kind != EvCommand) return;
  switch (e.Id) {
    case CmQuit:
      ConfirmQuit();
      return;
    case CmLoad:
      LoadDrawing();
      return;
    case CmClear:
      ClearWindow();
      return;
    case CmZoom:
      ChangeMenuItem(Viewer.ViewerMenu, CmZoom, Cp437Text("&Alle Fenster"), CmAllWindows, 'A');
      ZoomWindow();
      return;
    case CmAllWindows:
      ChangeMenuItem(Viewer.ViewerMenu, CmAllWindows, Cp437Text("&Zoom"), CmZoom, 'Z');
      TileWindows();
      return;
    case CmAbout:
      ShowAboutBox();
      return;
    default:
      break;
  }
  if (e.Id < CmWindow1 || e.Id > CmWindow4) return;
  // The window becomes current; the enlarged view also shows its drawing.
  const Handler handler = DrawingWindowHandlers[e.Id - CmWindow1];
  handler(e);
  e.Kind = EvRedraw;
  if (!Viewer.TiledView) handler(e);
}
