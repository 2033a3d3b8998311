// The viewer's global state, its start-up, main loop and shut-down.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dxf/layers.h"
#include "kernel/application.h"
#include "platform/events.h"

struct ViewerState {
  bool Running = true;
  bool TiledView = true;
  std::int16_t CurrentWindow = 201;  // the window's menu command, 201..204
  std::array<std::string, 4> DrawingFile{};
  std::string DrawingDir;
  std::uint16_t ActiveFrameColour = 15;
  std::array<std::int16_t, 4> DrawingWindow{-1, -1, -1, -1};
  std::int16_t MainClient = -1;
  MenuRecord* ViewerMenu = nullptr;
  std::int16_t StartResult = 0;
  Event ViewerEvent{};
  // The layer table as seeded at start-up; every redraw starts from it.
  std::array<LayerEntry, LayerTableSize> StartLayers{};
};

extern ViewerState Viewer;

inline constexpr const char* ViewerName = "ORBANEX";

// The command line: orbanex [--help | --version | DRAWING.DXF ...]. "--"
// ends the options; a lone "-" is a file name.
struct CommandLine {
  enum Kind : std::uint8_t { Run, Help, Version, Wrong } Action = Run;
  std::vector<std::string> Files;  // host names as given
  std::string UnknownOption;
};
CommandLine ParseCommandLine(int argc, const char* const* argv);
// The usage text (UTF-8) that --help prints and a wrong call gets on
// standard error.
extern const char* const ViewerUsage;

// The program: start-up, main loop, shut-down. Returns the exit status. The
// drawings named on the command line go into windows 1 to 4, in order; with
// any of them the start-up notice is left out.
int RunViewer(int argc, const char* const* argv);

// Menu commands of the viewer; 201..204 are also the values of CurrentWindow.
enum ViewerCommands : std::int16_t {
  CmQuit = 0,
  CmLoad = 101,
  CmClear = 102,
  CmWindow1 = 201,
  CmWindow4 = 204,
  CmZoom = 205,
  CmAllWindows = 206,
  CmAbout = 399,
};

// Frame colours of the drawing windows: palette numbers, not colour roles.
inline constexpr std::uint16_t InactiveFrameColour = 7;

// An event of kind EvRedraw.
inline Event RedrawEvent() {
  Event e{};
  e.Kind = EvRedraw;
  return e;
}

// The main application's handler: the menu commands.
void ViewerCommand(Event e);

// The handler of drawing window N (1..4). A left press or a command makes the
// window current; a redraw clears the current viewport and draws the window's
// file into it.
template <int N>
void DrawingWindowHandler(Event e);
// The four handlers, for window n at index n - 1.
extern const std::array<Handler, 4> DrawingWindowHandlers;

// Opens the four windows tiled over the main area (the current viewport) and
// draws them; the main application is covered.
void TileWindows();
// Closes the windows and draws the current window's file over the main area.
void ZoomWindow();
// Takes the current window's file away and clears the window.
void ClearWindow();
// Asks for a file and shows it in the current window.
void LoadDrawing();
// Asks "Programm wirklich beenden ?"; on yes the main loop ends.
void ConfirmQuit();

// The load dialog: the full path of the chosen file, empty when cancelled.
std::string SelectFileBox(const std::string& title, const std::string& directory, const std::string& mask);
// Its dialog procedure: OK ends it only when the file opens for reading.
void SelectFileBoxHandler(Event e);
