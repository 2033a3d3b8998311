// An in-process driver for tests: keeps the viewport, pattern and write mode
// like a real driver and records every operation in the headless driver's
// operation-log form ("Line 0 0 315 222 15"). Queries are not recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/driver_api.h"

// A recorded Line call, as numbers.
struct RecordedLine {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0, colour = 0;
};

struct RecordingDriver {
  std::int16_t MaxX = 639;
  std::int16_t MaxY = 479;
  std::uint8_t MaxColour = 15;
  // The host side, set by tests: shift state, mouse, clock.
  std::uint8_t Shift = 0;
  bool Mouse = false;
  std::uint16_t RawX = 0, RawY = 0, Buttons = 0;
  std::uint32_t Ticks = 0;
  int PollResult = 0;
  // Writes "DrvClose" to standard output when the driver is closed (child runs).
  bool EchoClose = false;
  std::vector<std::string> Calls;

  // Binds this driver as the loaded one (UseDriverTable) with a 640 x 480
  // (MouseWarp, a host operation, is recorded too)
  // whole-screen viewport; Unbind goes back to the not-loaded table.
  void Bind();
  void Unbind();
  // The recorded calls whose name is Name (all when empty).
  std::vector<std::string> Only(const std::string& name) const;
  // The recorded Line calls, in call order.
  std::vector<RecordedLine> Lines() const;
  void Clear() { Calls.clear(); }
};

// The one recording driver of the test program.
extern RecordingDriver Recorder;
