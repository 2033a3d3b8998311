// The mouse: raw motion from the host turned into the system's own cursor
// position, drawn cursor and mouse-queue entries.
#pragma once

#include <cstdint>

// Cursor shape: 32 rows of AND mask, 32 rows of XOR mask (32-bit little-endian
// each, most significant bit leftmost), hot spot x and y.
inline constexpr int MouseShapeBytes = 260;

extern bool MousePresent;
extern std::int16_t MouseX, MouseY;

void ResetMouse();
void HookMouseDriver();
void UnhookMouseDriver();
bool MouseDriverHooked();
void HideMouse();
void ShowMouse();
void SuspendMouse();
void ResumeMouse();
bool MouseSuspended();
void SetMousePos(std::int16_t x, std::int16_t y);
void SetMouseRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void SetMouseShape(const std::uint8_t* shape);
const std::uint8_t* GetMouseShape();
const std::uint8_t* StandardMouseShape(int number);

// The driver's event callback: button state (bit 0 left, 1 right, 2 middle)
// and the running motion counters in mickeys.
void MouseCallback(std::uint16_t buttons, std::uint16_t rawX, std::uint16_t rawY);

// The mouse steps of OpenGraphics (reset, hook, range, centre) and of
// CloseGraphics.
void StartMouse();
void ShowCursorFirstTime();
void StopMouse();

// Start-up state: suspended once, hidden once, no driver, counters 0.
void ResetMouseState();
