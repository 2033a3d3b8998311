// SDL.VDI: the screen in a window; keyboard, mouse, clock and speaker from
// the host. Set by the environment:
//   VDI_SCALE=1..4    window pixels per screen pixel, each way (default 2)
//   VDI_KEYLOG=FILE   one line per key put into the type-ahead buffer: its
//                     character and scan code as two hex numbers ("0D 1C"),
//                     followed by " full" when the buffer had no room
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "drivers/core/cursor.h"
#include "drivers/core/screen.h"
#include "drivers/core/shown_screen.h"
#include "drivers/sdl/keyboard.h"
#include "drivers/sdl/pointer.h"
#include "drivers/sdl/speaker.h"
#include "drivers/sdl/window.h"
#include "platform/driver_api.h"

namespace vdi {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int IdleWaitMs = 10;
// Timer ticks are 18.2 a second: 182 in 10 seconds.
constexpr std::int64_t TicksPerTenSeconds = 182;

struct SdlDriver {
  Screen screen;
  Cursor cursor;
  Window window;
  KeyboardInput keyboard;
  PointerCounters pointer;
  Speaker speaker;
  VdiHost host{};
  std::uint16_t buttons = 0;  // bit 0 left, 1 right, 2 middle
  bool changed = true;        // the screen or the cursor changed since the last frame shown
  Clock::time_point start;
  std::FILE* keyLog = nullptr;
};
// On the heap: a static object with the screen would put the screen's
// initial image into the module's file.
std::unique_ptr<SdlDriver> driver;

const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

int ScaleSetting() {
  const char* value = Setting("VDI_SCALE");
  if (!value) return DefaultScale;
  if (value[0] >= '1' && value[0] <= '0' + LargestScale && value[1] == 0) return value[0] - '0';
  std::fprintf(stderr, "SDL.VDI: VDI_SCALE=%s is not 1 to %d; the window is scaled %d times\n", value,
               LargestScale, DefaultScale);
  return DefaultScale;
}

void PutKey(const KeyStroke& key) {
  const bool put = driver->host.PutKey && driver->host.PutKey(key.Character, key.Scan);
  if (!driver->keyLog) return;
  std::fprintf(driver->keyLog, put ? "%02X %02X\n" : "%02X %02X full\n", key.Character, key.Scan);
  std::fflush(driver->keyLog);
}

void MovePointer(int windowX, int windowY) {
  const int scale = driver->window.Scale();
  driver->pointer.MoveTo(ScreenPixel(windowX, scale, ScreenWidth), ScreenPixel(windowY, scale, ScreenHeight));
}

std::uint16_t ButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

// Handles one event; true when it ends the poll: a key put into the buffer or
// a button change (so that each reaches the program on a poll of its own, as
// a quick click does as a press and a release), or the end of the program.
bool Handle(const SDL_Event& event, int& result) {
  switch (event.type) {
    case SDL_QUIT:
      result = VdiPollBreak;
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        result = VdiPollBreak;
        return true;
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        driver->window.Expose();
        driver->changed = true;
      }
      return false;
    case SDL_KEYDOWN: {
      const KeyPress press = driver->keyboard.KeyDown(event.key.keysym);
      if (press.What == KeyPress::Kind::Break) {
        result = VdiPollBreak;
        return true;
      }
      if (press.What != KeyPress::Kind::Key) return false;
      PutKey(press.Key);
      return true;
    }
    case SDL_KEYUP:
      driver->keyboard.KeyUp(event.key.keysym);
      return false;
    case SDL_TEXTINPUT: {
      const std::vector<KeyStroke> keys = driver->keyboard.Text(event.text.text);
      for (const KeyStroke& key : keys) PutKey(key);
      return !keys.empty();
    }
    case SDL_MOUSEMOTION:
      MovePointer(event.motion.x, event.motion.y);
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MovePointer(event.button.x, event.button.y);
      const std::uint16_t bit = ButtonBit(event.button.button);
      const std::uint16_t before = driver->buttons;
      if (event.type == SDL_MOUSEBUTTONDOWN)
        driver->buttons |= bit;
      else
        driver->buttons &= static_cast<std::uint16_t>(~bit);
      return driver->buttons != before;
    }
    default:
      return false;
  }
}

// Handles the events waiting; false when there were none.
bool HandleWaiting(int& result) {
  SDL_Event event;
  bool any = false;
  while (SDL_PollEvent(&event)) {
    any = true;
    if (Handle(event, result)) break;
  }
  return any;
}

int DrvInit() {
  driver->screen.Reset();
  driver->cursor.Reset();
  driver->keyboard.Reset();
  driver->pointer = PointerCounters{};
  driver->buttons = 0;
  driver->changed = true;
  const int scale = ScaleSetting();
  if (!Setting("DISPLAY") && !Setting("WAYLAND_DISPLAY") && !Setting("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "SDL.VDI: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
    return 1;
  }
  // The program handles SIGINT and SIGTERM itself; a desktop compositor
  // keeps working while the window is open.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The window's surface goes to the display as it is: drawn through OpenGL
  // (a software renderer where there is no graphics card) every frame of an
  // animation would cost many times more.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::string error;
  if (!driver->window.Open(scale, error)) {
    std::fprintf(stderr, "SDL.VDI: cannot open the window: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  if (const char* path = Setting("VDI_KEYLOG")) {
    driver->keyLog = std::fopen(path, "w");
    if (!driver->keyLog)
      std::fprintf(stderr, "SDL.VDI: cannot write the key log %s: %s\n", path, std::strerror(errno));
  }
  driver->start = Clock::now();
  return 0;
}

void DrvClose() {
  driver->speaker.Close();
  driver->window.Close();
  if (driver->keyLog) std::fclose(driver->keyLog);
  driver->keyLog = nullptr;
  SDL_Quit();
}

// Shows what the program drew since the last poll, takes the input that
// came meanwhile, and when there is none (and no key waits to be read)
// waits for some for a short while, so an idle program sleeps.
int Poll() {
  if (driver->changed) {
    driver->window.Present(driver->screen, driver->cursor);
    driver->changed = false;
  }
  int result = VdiPollOk;
  if (HandleWaiting(result)) return result;
  if (driver->host.KeysWaiting && driver->host.KeysWaiting() > 0) return result;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, IdleWaitMs) && !Handle(event, result)) HandleWaiting(result);
  return result;
}

std::uint32_t TickCount() {
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - driver->start).count();
  return static_cast<std::uint32_t>(elapsed * TicksPerTenSeconds / 10'000'000);
}

std::uint8_t ShiftState() { return ShiftBits(static_cast<std::uint16_t>(SDL_GetModState())); }

int MouseReset() {
  driver->pointer.ResetCounters();
  return 1;
}

void MouseRead(std::uint16_t* rawX, std::uint16_t* rawY, std::uint16_t* buttons) {
  if (rawX) *rawX = driver->pointer.RawX();
  if (rawY) *rawY = driver->pointer.RawY();
  if (buttons) *buttons = driver->buttons;
}

void MouseWarp(std::int16_t x, std::int16_t y) {
  const int screenX = std::clamp<int>(x, 0, ScreenWidth - 1);
  const int screenY = std::clamp<int>(y, 0, ScreenHeight - 1);
  driver->pointer.WarpTo(screenX, screenY);
  driver->window.Warp(screenX, screenY);
}

void Sound(std::uint16_t hertz) { driver->speaker.Sound(hertz); }
void NoSound() { driver->speaker.NoSound(); }

const VdiOps Operations = [] {
  VdiOps ops = ShownScreen<driver>::Table();
  ops.DrvInit = DrvInit;
  ops.DrvClose = DrvClose;
  ops.Poll = Poll;
  ops.TickCount = TickCount;
  ops.ShiftState = ShiftState;
  ops.MouseReset = MouseReset;
  ops.MouseRead = MouseRead;
  ops.MouseWarp = MouseWarp;
  ops.Sound = Sound;
  ops.NoSound = NoSound;
  return ops;
}();

}  // namespace
}  // namespace vdi

extern "C" __attribute__((visibility("default"))) const VdiOps* VdiBind(const VdiHost* host) {
  if (!vdi::driver) vdi::driver = std::make_unique<vdi::SdlDriver>();
  vdi::driver->host = host ? *host : VdiHost{};
  return &vdi::Operations;
}
