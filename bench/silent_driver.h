// A driver table whose operations draw nothing: the benchmarks' measure of
// the system's own arithmetic without the pixel work. It keeps the viewport
// it is given, so clipping works as on a real driver.
#pragma once

#include "platform/driver_api.h"

namespace silent_driver {

// Left, top, right and bottom in screen coordinates, both corners included. The one array serves
// the whole program and neither DrvInit nor DrvClose resets it, so a viewport set in one run still
// holds in the next until SetViewport is called again.
inline std::int16_t view[4] = {0, 0, 639, 479};

// The lambdas capture nothing, which lets them convert to the table's function pointers; view is
// reachable because it has namespace scope. The designated initializers must stay in the order in
// which VdiOps declares its members. Apart from the viewport nothing is remembered:
// SetLinePattern, for one, leaves GetLinePattern's answer at 0xFF.
inline const VdiOps silent = {
    .DrvInit = [] { return 0; },
    .DrvClose = [] {},
    .GetMaxX = []() -> std::int16_t { return 639; },
    .GetMaxY = []() -> std::int16_t { return 479; },
    .GetMaxColour = []() -> std::uint8_t { return 15; },
    .GetCharWidth = []() -> std::uint8_t { return 8; },
    .GetCharHeight = []() -> std::uint8_t { return 14; },
    .GetViewMaxX = []() -> std::int16_t { return view[2] - view[0]; },
    .GetViewMaxY = []() -> std::int16_t { return view[3] - view[1]; },
    .ImageSize = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t) -> std::int32_t { return 0; },
    .SetViewport = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
      // Stored as given, neither clamped nor ordered. After (0, 22, 639, 479) GetViewMaxX gives
      // 639 and GetViewMaxY 479 - 22 = 457, the last of 458 rows.
      view[0] = x1, view[1] = y1, view[2] = x2, view[3] = y2;
    },
    .GetViewport = [](std::int16_t* c) {
      // The caller provides room for four values, filled in the order SetViewport takes them.
      for (int i = 0; i < 4; ++i) c[i] = view[i];
    },
    .SetLinePattern = [](std::uint16_t) {},
    .GetLinePattern = []() -> std::uint16_t { return 0xFF; },
    .SetWriteMode = [](std::uint8_t) {},
    .GetWriteMode = []() -> std::uint8_t { return 0; },
    .GetDriverFlags = []() -> std::uint16_t { return 1; },
    .CursorStart = [](std::int16_t, std::int16_t) {},
    .CursorStop = [](std::int16_t, std::int16_t) {},
    .EraseCursor = [](std::int16_t, std::int16_t) {},
    .DrawCursor = [](std::int16_t, std::int16_t) {},
    .OutText = [](std::int16_t, std::int16_t, const std::uint8_t*, std::uint8_t, std::uint8_t) {},
    .FillBar = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t) {},
    .GetImage = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, void*) {},
    .PutImage = [](std::int16_t, std::int16_t, const void*, std::uint8_t) {},
    .SetScreenBackground = [](std::uint8_t) {},
    .Line = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t) {},
    .InvertBar = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t) {},
    .DrawBitmap = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t, std::uint8_t,
                     const std::uint8_t*) {},
    .PutPixel = [](std::int16_t, std::int16_t, std::uint8_t) {},
    .CopyArea = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {},
    .SetCursorShape = [](const std::uint8_t*) {},
    .Poll = [] { return int{VdiPollOk}; },
    .TickCount = []() -> std::uint32_t { return 0; },
    .ShiftState = []() -> std::uint8_t { return 0; },
    .MouseReset = [] { return 0; },
    .MouseRead = [](std::uint16_t* x, std::uint16_t* y, std::uint16_t* b) { *x = 0, *y = 0, *b = 0; },
    .MouseWarp = [](std::int16_t, std::int16_t) {},
    .Sound = [](std::uint16_t) {},
    .NoSound = [] {},
};

}  // namespace silent_driver

using silent_driver::silent;
