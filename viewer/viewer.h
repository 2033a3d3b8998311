// The viewer's global state, its start-up, main loop and shut-down.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
};

extern ViewerState Viewer;

inline constexpr const char* ViewerName = "ORBANEX";

// The program: start-up, main loop, shut-down. Returns the exit status.
int RunViewer();

// The main application's handler: the menu commands.
void ViewerCommand(Event e);
// Asks "Programm wirklich beenden ?"; on yes the main loop ends.
void ConfirmQuit();
