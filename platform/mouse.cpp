/*
 * Turns button states and running motion counters into a cursor position, a drawn cursor and queue
 * entries. MouseCallback is the input path: it works out the movement, clamps it to the range,
 * redraws the cursor and queues what changed. The other calls place, shape, hide or suspend the
 * cursor through the same state. Hiding and suspending are separate nested counts: hiding stops
 * the drawing while the position still follows the mouse, suspending makes the callback return at
 * once. StartMouse comes first, with both counts still above zero, and ShowCursorFirstTime then
 * clears them.
 */
#include "platform/mouse.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/events.h"
#include "platform/graphics.h"

bool MousePresent = false;
std::int16_t MouseX = 0, MouseY = 0;

namespace {

struct MouseState {
  // Where the cursor was last drawn. It can lag behind MouseX and MouseY while hidden, and erasing
  // must use this place, not the current one.
  std::int16_t DrawnX = 0, DrawnY = 0;
  std::int16_t RangeX1 = 0, RangeY1 = 0, RangeX2 = 0, RangeY2 = 0;
  std::uint16_t LastRawX = 0, LastRawY = 0;
  // Buttons as of the last entry the queue accepted; presses and releases are found by comparing
  // with it.
  std::uint16_t PrevButtons = 0;
  std::int16_t HotX = 0, HotY = 0;
  const std::uint8_t* CurrentShape = nullptr;
  // The cursor is on screen while this is 0.
  std::uint16_t HideCount = 1;
  std::uint16_t SuspendCount = 1;
  bool CallbackHooked = false;
} mouse;

using Shape = std::array<std::uint8_t, MouseShapeBytes>;

// Builds a 260-byte cursor shape from 32 rows of text: '.' leaves the screen,
// 'X' paints colour 0, 'o' the highest colour, '*' inverts.
Shape MakeShape(const std::array<std::string_view, 32>& rows, std::int16_t hotX, std::int16_t hotY) {
  Shape shape{};
  for (int row = 0; row < 32; ++row) {
    // All ones in AND and zeros in XOR leave the screen as it is, so rows that are short or empty
    // stay transparent.
    std::uint32_t andMask = 0xFFFFFFFFu, xorMask = 0;
    for (int col = 0; col < 32 && col < static_cast<int>(rows[row].size()); ++col) {
      const std::uint32_t bit = 0x80000000u >> col;
      switch (rows[row][col]) {
        case 'X': andMask &= ~bit; break;
        case 'o': andMask &= ~bit, xorMask |= bit; break;
        case '*': xorMask |= bit; break;
        default: break;
      }
    }
    // Lowest byte first: a row holding a single 'X' in column 0 has the AND mask 7FFFFFFFh, stored
    // as FF FF FF 7F.
    for (int b = 0; b < 4; ++b) {
      shape[row * 4 + b] = static_cast<std::uint8_t>(andMask >> (8 * b));
      shape[128 + row * 4 + b] = static_cast<std::uint8_t>(xorMask >> (8 * b));
    }
  }
  shape[256] = static_cast<std::uint8_t>(hotX), shape[257] = static_cast<std::uint8_t>(hotX >> 8);
  shape[258] = static_cast<std::uint8_t>(hotY), shape[259] = static_cast<std::uint8_t>(hotY >> 8);
  return shape;
}

// Crosshair: bars three pixels wide through (15, 15), a white line between
// black edges, the centre pixel inverting.
Shape MakeCrosshair() {
  std::array<std::string, 32> text;
  std::array<std::string_view, 32> rows;
  for (int row = 0; row < 32; ++row) {
    text[row].assign(32, '.');
    for (int col = 0; col < 32; ++col) {
      // Both bars stop at 30, which leaves 15 pixels on each side of the centre; row and column 31
      // stay transparent.
      const bool vertical = col >= 14 && col <= 16 && row <= 30;
      const bool horizontal = row >= 14 && row <= 16 && col <= 30;
      char ch = '.';
      if (vertical || horizontal) ch = 'X';
      // Later tests override earlier ones: row 3 gets 'X', 'o', 'X' in columns 14 to 16, and the
      // centre ends as '*'.
      if ((vertical && col == 15) || (horizontal && row == 15)) ch = 'o';
      if (col == 15 && row == 15) ch = '*';
      text[row][col] = ch;
    }
    rows[row] = text[row];
  }
  return MakeShape(rows, 15, 15);
}

constexpr std::array<std::string_view, 32> HourglassRows = {
    "",
    "",
    ".........XXXXXXXXXXXXXXX",
    ".........XXXXXXXXXXXXXXX",
    "..........XoooooooooooX",
    "..........XoXoXoXoXoXoX",
    "..........XooXoXoXoXooX",
    "...........XooXoXoXooX",
    "...........XoooXoXoooX",
    "............XoooXoooX",
    ".............XoooooX",
    "..............XoooX",
    "...............XoX",
    "...............XoX",
    "...............XoX",
    "...............XoX",
    "...............XoX",
    "...............XoX",
    "...............XoX",
    "..............XoooX",
    ".............XoooooX",
    "............XoooXoooX",
    "...........XoooXoXoooX",
    "...........XooXoXoXooX",
    "..........XooXoXoXoXooX",
    "..........XoXoXoXoXoXoX",
    "..........XoooooooooooX",
    ".........XXXXXXXXXXXXXXX",
    ".........XXXXXXXXXXXXXXX",
    "",
    "",
    "",
};

constexpr std::array<std::string_view, 32> ArrowRows = {
    "X",
    "XX",
    "XoX",
    "XooX",
    "XoooX",
    "XooooX",
    "XoooooX",
    "XooooooX",
    "XoooooooX",
    "XooooooooX",
    "XoooooooooX",
    "XooooooXXXXX",
    "XoooXooX",
    "XooXXooX",
    "XoX.XooX",
    "XX...XooX",
    "X....XooX",
    "......XooX",
    "......XooX",
    ".......XX",
};

// Built on the first call and kept to the end of the program, so the pointers StandardMouseShape
// hands out stay valid.
const Shape& Crosshair() {
  static const Shape shape = MakeCrosshair();
  return shape;
}
const Shape& Hourglass() {
  static const Shape shape = MakeShape(HourglassRows, 16, 15);
  return shape;
}
const Shape& Arrow() {
  static const Shape shape = MakeShape(ArrowRows, 0, 0);
  return shape;
}

std::int16_t Clamp(std::int16_t value, std::int16_t low, std::int16_t high) {
  if (value < low) value = low;
  if (value > high) value = high;
  return value;
}

}  // namespace

void ResetMouse() { MousePresent = HostMouseReset(); }

void HookMouseDriver() { mouse.CallbackHooked = true; }

void UnhookMouseDriver() { mouse.CallbackHooked = false; }

bool MouseDriverHooked() { return mouse.CallbackHooked; }

// Calls nest: the step from 0 to 1 erases the cursor, deeper ones just count.
void HideMouse() {
  ++mouse.HideCount;
  if (mouse.HideCount == 1) EraseCursor(mouse.DrawnX - mouse.HotX, mouse.DrawnY - mouse.HotY);
}

void ShowMouse() {
  // This call ends the last hide, so the cursor is drawn where the mouse is now; callbacks may
  // have moved it meanwhile. At 0 a further call does nothing.
  if (mouse.HideCount == 1) {
    mouse.DrawnX = MouseX;
    mouse.DrawnY = MouseY;
    DrawCursor(mouse.DrawnX - mouse.HotX, mouse.DrawnY - mouse.HotY);
  }
  if (mouse.HideCount != 0) --mouse.HideCount;
}

void SuspendMouse() { ++mouse.SuspendCount; }

void ResumeMouse() {
  if (mouse.SuspendCount > 0) --mouse.SuspendCount;
}

bool MouseSuspended() { return mouse.SuspendCount > 0; }

void SetMousePos(std::int16_t x, std::int16_t y) {
  x = Clamp(x, mouse.RangeX1, mouse.RangeX2);
  y = Clamp(y, mouse.RangeY1, mouse.RangeY2);
  // The erase needs the old drawn position, so it comes before the assignments. If the cursor was
  // hidden already, the pair just counts up and down and nothing is drawn.
  HideMouse();
  MouseX = mouse.DrawnX = x;
  MouseY = mouse.DrawnY = y;
  HostMouseWarp(x, y);  // the host's pointer follows
  ShowMouse();
}

void SetMouseRange(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  // Callbacks are held off while the range is half changed; the cursor then goes to the new
  // range's first corner.
  SuspendMouse();
  mouse.RangeX1 = x1, mouse.RangeY1 = y1, mouse.RangeX2 = x2, mouse.RangeY2 = y2;
  SetMousePos(x1, y1);
  ResumeMouse();
}

void SetMouseShape(const std::uint8_t* shape) {
  // Erases with the old hot spot, before that changes. The hide inside SetMousePos is then nested,
  // so the new shape is first drawn by the final ShowMouse.
  HideMouse();
  if (shape) {
    SetCursorShape(shape);
    const auto hotX = static_cast<std::int16_t>(shape[256] | (shape[257] << 8));
    const auto hotY = static_cast<std::int16_t>(shape[258] | (shape[259] << 8));
    mouse.HotX = static_cast<std::int16_t>(hotX % 32);
    mouse.HotY = static_cast<std::int16_t>(hotY % 32);
  } else {
    SetCursorShape(nullptr);
    mouse.HotX = mouse.HotY = 0;
  }
  SetMousePos(MouseX, MouseY);
  // The pointer itself is kept for GetMouseShape, so the caller's bytes must outlive its use.
  mouse.CurrentShape = shape;
  ShowMouse();
}

const std::uint8_t* GetMouseShape() { return mouse.CurrentShape; }

const std::uint8_t* StandardMouseShape(int number) {
  switch (number) {
    case 1: return Crosshair().data();
    case 2: return Hourglass().data();
    case 3: return Arrow().data();
    default: return nullptr;
  }
}

void MouseCallback(std::uint16_t buttons, std::uint16_t rawX, std::uint16_t rawY) {
  if (mouse.SuspendCount > 0) return;
  // The 16-bit difference survives a counter wrapping round: from 65534 to 3 gives 5.
  const auto dx = static_cast<std::int16_t>(rawX - mouse.LastRawX);
  const auto dy = static_cast<std::int16_t>(rawY - mouse.LastRawY);
  if (dx != 0) mouse.LastRawX = rawX;
  if (dy != 0) mouse.LastRawY = rawY;
  // Upper bound first here, then the lower one.
  int nx = MouseX + dx, ny = MouseY + dy;
  // The sum is an int, so it cannot overflow before it is clamped: 630 + 20 with an upper bound of
  // 639 gives 639, and pushing on against the edge no longer counts as movement.
  if (nx > mouse.RangeX2) nx = mouse.RangeX2;
  if (nx < mouse.RangeX1) nx = mouse.RangeX1;
  if (ny > mouse.RangeY2) ny = mouse.RangeY2;
  if (ny < mouse.RangeY1) ny = mouse.RangeY1;
  const bool moved = nx != MouseX || ny != MouseY;
  if (moved && mouse.HideCount == 0) {
    EraseCursor(mouse.DrawnX - mouse.HotX, mouse.DrawnY - mouse.HotY);
    DrawCursor(static_cast<std::int16_t>(nx - mouse.HotX), static_cast<std::int16_t>(ny - mouse.HotY));
    mouse.DrawnX = static_cast<std::int16_t>(nx);
    mouse.DrawnY = static_cast<std::int16_t>(ny);
  }
  std::uint16_t mask = moved ? MbMoved : 0;
  constexpr std::uint16_t Pressed[3] = {MbLeftPressed, MbRightPressed, MbMiddlePressed};
  constexpr std::uint16_t Released[3] = {MbLeftReleased, MbRightReleased, MbMiddleReleased};
  for (int button = 0; button < 3; ++button) {
    const bool down = buttons & (1u << button);
    const bool wasDown = mouse.PrevButtons & (1u << button);
    if (down && !wasDown) mask |= Pressed[button];
    if (!down && wasDown) mask |= Released[button];
  }
  MouseX = static_cast<std::int16_t>(nx);
  MouseY = static_cast<std::int16_t>(ny);
  // If the queue refuses the entry, PrevButtons stays as it was, so the next call finds the same
  // press or release again, provided the button is still in that state. The position is kept
  // either way.
  if (mask != 0 && PutMouseEntry(mask, MouseX, MouseY)) mouse.PrevButtons = buttons;
}

void StartMouse() {
  ResetMouse();
  if (MousePresent) HookMouseDriver();
  // The range must be set before centring, because SetMousePos clamps to it and the initial range
  // is the single point 0, 0. On a 640 x 480 screen the centre is 319.5, 239.5, rounded to 320,
  // 240.
  SetMouseRange(0, 0, GetMaxX(), GetMaxY());
  SetMousePos(static_cast<std::int16_t>(std::lround(GetMaxX() / 2.0)),
              static_cast<std::int16_t>(std::lround(GetMaxY() / 2.0)));
}

void ShowCursorFirstTime() {
  CursorStart(MouseX, MouseY);
  // Both counts are set outright, whatever their depth, and from here on callbacks take effect.
  mouse.HideCount = 0;
  mouse.SuspendCount = 0;
}

void StopMouse() {
  // Suspended first, so that no callback redraws the cursor while it is being taken down.
  SuspendMouse();
  CursorStop(mouse.DrawnX, mouse.DrawnY);
  mouse.HideCount = 1;
  UnhookMouseDriver();
  ResetMouse();
}

void ResetMouseState() {
  mouse = MouseState{};
  MousePresent = false;
  MouseX = MouseY = 0;
}
