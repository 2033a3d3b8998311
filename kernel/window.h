// Windows: clients of the client table with an optional one-pixel frame.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/application.h"

enum WindowFlags : std::uint16_t {
  WfNoFrame = 4,  // the given rectangle is the client area; no frame is drawn
};

// X1..Y2 is the outer rectangle in screen pixels: the frame, or the client
// area itself with WfNoFrame. Returns the client id, or -1 when the table is
// full (the frame is drawn all the same).
std::int16_t OpenWindow(Handler handler, std::uint16_t flags, const std::string& name, std::int16_t x1,
                        std::int16_t y1, std::int16_t x2, std::int16_t y2);
// Redraws the frame of the window in slot Id; the low 8 bits of Colour are used.
void SetFrameColour(std::int16_t id, std::uint16_t colour);
// Clears the client area and frees the slot; the frame stays on the screen.
void CloseWindow(std::int16_t id);
