#include "viewer/viewer.h"

#include <cstdio>

#include "dxf/layers.h"
#include "platform/bios.h"
#include "platform/config.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "viewer/about.h"

ViewerState Viewer;

namespace {

void WriteLine(const std::string& cp437) {
  std::printf("%s\n", ToUtf8(cp437).c_str());
  std::fflush(stdout);
}

}  // namespace

int RunViewer() {
  InitPlatform();
  SuppressErrorReport();
  Viewer.Running = true;
  Viewer.TiledView = true;
  Viewer.CurrentWindow = 201;
  Viewer.DrawingFile = {};
  Viewer.StartResult = OpenApplication(ViewerCommand, 0, ViewerName);
  Viewer.MainClient = MainClientId();
  if (Viewer.StartResult != 0) {
    WriteLine(Cp437Text("Programm kann nicht gestartet werden. Fehler: ") + std::to_string(Viewer.StartResult));
    WriteLine(ErrorText(Viewer.StartResult));
    if (ScreenStartFailed()) ReportNoScreen();
    CheckBreak();  // a signal during the start still ends with 255
    return 0;
  }
  IniReadString("PATHS", "DXFDir", Viewer.DrawingDir);
  LoadLayerDefaults();
  Viewer.StartLayers = LayerTable();
  Viewer.ActiveFrameColour = 15;
  Viewer.ViewerMenu = GetMenuTree();
  ShowStartupNotice();
  TileWindows();
  while (Viewer.Running) {
    GetEvent(Viewer.ViewerEvent);
    DispatchEvent(Viewer.ViewerEvent);
  }
  CloseApplication();
  CheckBreak();
  WriteLine(Cp437Text("Programm beendet."));
  return 0;
}
