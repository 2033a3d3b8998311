#include "viewer/viewer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "dxf/layers.h"
#include "dialogs/message_box.h"
#include "platform/bios.h"
#include "platform/config.h"
#include "platform/cp437.h"
#include "platform/dos.h"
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

const char* const ViewerUsage =
    "Aufruf: orbanex [ZEICHNUNG.DXF ...]\n"
    "Zeigt bis zu vier DXF-Zeichnungen in den Fenstern 1 bis 4; ohne Datei\n"
    "beginnt das Programm mit seinem Begrüßungsbild und leeren Fenstern.\n"
    "  --help     diese Hilfe\n"
    "  --version  Name und Version\n";

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (options && word == "--") {
      options = false;
    } else if (options && word == "--help") {
      line.Action = CommandLine::Help;
      return line;
    } else if (options && word == "--version") {
      line.Action = CommandLine::Version;
      return line;
    } else if (options && word.size() > 1 && word[0] == '-') {
      line.Action = CommandLine::Wrong;
      line.UnknownOption = word;
      return line;
    } else {
      line.Files.push_back(word);
    }
  }
  return line;
}

namespace {

// A host file name from the command line as the program's own path: made
// absolute against the working directory, in code page 437, whole: a drawing
// may lie deeper than 255 characters.
std::string DrawingPath(const std::string& host) {
  std::string absolute = host;
  if (absolute.empty() || absolute.front() != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) absolute = std::string(cwd) + "/" + absolute;
  }
  return DosPathOfHost(absolute);
}

// A relative "DXFDir" (the installed copy's ".") names a directory under the
// one the program is started in; the load dialog shows it whole.
void MakeDrawingDirAbsolute(std::string& dir) {
  if (dir.empty() || dir[0] == '\\' || dir[0] == '/' || (dir.size() >= 2 && dir[1] == ':')) return;
  const auto host = ExistingHostPath(dir);
  char real[PATH_MAX];
  if (host && realpath(host->c_str(), real)) dir = CutTo(DosPathOfHost(real), MaxLine);
}

// A file manager shows no standard error: the files left out are told in
// the program.
void TellFilesLeftOut(std::size_t count) {
  const std::string number = std::to_string(count);
  const std::string text = count == 1 ? "1 Datei nicht geladen: es gibt nur 4 Fenster."
                                      : number + " Dateien nicht geladen: es gibt nur 4 Fenster.";
  ShowMessage(30, 30, Cp437Text(text));
}

}  // namespace

int RunViewer(int argc, const char* const* argv) {
  const CommandLine line = ParseCommandLine(argc, argv);
  switch (line.Action) {
    case CommandLine::Help:
      std::fputs(ViewerUsage, stdout);
      return 0;
    case CommandLine::Version:
      std::printf("orbanex %s\n", ORBANEX_VERSION);
      return 0;
    case CommandLine::Wrong:
      std::fprintf(stderr, "orbanex: unbekannte Option %s\n%s", line.UnknownOption.c_str(), ViewerUsage);
      return 2;
    case CommandLine::Run:
      break;
  }
  InitPlatform();
  SuppressErrorReport();
  Viewer.Running = true;
  Viewer.TiledView = true;
  Viewer.CurrentWindow = 201;
  Viewer.DrawingFile = {};
  const std::size_t loaded = std::min<std::size_t>(line.Files.size(), Viewer.DrawingFile.size());
  for (std::size_t i = 0; i < loaded; ++i) Viewer.DrawingFile[i] = DrawingPath(line.Files[i]);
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
  MakeDrawingDirAbsolute(Viewer.DrawingDir);
  LoadLayerDefaults();
  Viewer.StartLayers = LayerTable();
  Viewer.ActiveFrameColour = 15;
  Viewer.ViewerMenu = GetMenuTree();
  // Drawings named on the command line are what the user asked for: the
  // notice would only stand in front of them.
  if (line.Files.empty()) ShowStartupNotice();
  TileWindows();
  if (line.Files.size() > loaded) TellFilesLeftOut(line.Files.size() - loaded);
  while (Viewer.Running) {
    GetEvent(Viewer.ViewerEvent);
    DispatchEvent(Viewer.ViewerEvent);
  }
  CloseApplication();
  CheckBreak();
  WriteLine(Cp437Text("Programm beendet."));
  return 0;
}
