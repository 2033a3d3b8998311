// WEB.VDI: the screen in the page's canvas; keyboard, mouse, touch, clock
// and speaker from the page (drivers/web/page.js, which queues the page's
// input for Poll and shows the frames). Linked into the program: a browser
// loads no modules.
//
// Set by the environment:
//   VDI_SCRIPT=FILE   input from a script, with the headless driver's
//                     virtual clock (drivers/memory/script.h); each shot
//                     shows the screen in the canvas and hands the canvas to
//                     the page under the shot's file name
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "drivers/core/cursor.h"
#include "drivers/core/frame.h"
#include "drivers/core/screen.h"
#include "drivers/core/shown_screen.h"
#include "drivers/memory/input.h"
#include "drivers/memory/script.h"
#include "drivers/sdl/pointer.h"
#include "drivers/web/keyboard.h"
#include "platform/driver_api.h"

// The page's side. Each call finds the page's object on the module; without
// one (a module started without the page) input stays empty and nothing is
// shown.
EM_JS(int, web_take_input, (int* numbers, char* code, char* key, int size), {
  var page = Module["orbanexPage"];
  var e = page && page.takeInput();
  if (!e) return 0;
  HEAP32[numbers >> 2] = e.a | 0;
  HEAP32[(numbers >> 2) + 1] = e.b | 0;
  HEAP32[(numbers >> 2) + 2] = e.mods | 0;
  stringToUTF8(e.code || "", code, size);
  stringToUTF8(e.key || "", key, size);
  return e.type;
});
EM_JS(void, web_present, (const unsigned char* rgba, int width, int height), {
  var page = Module["orbanexPage"];
  if (page) page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, web_shot, (const char* name), {
  var page = Module["orbanexPage"];
  if (page) page.shot(UTF8ToString(name));
});
EM_JS(void, web_sound, (int hertz), {
  var page = Module["orbanexPage"];
  if (page) page.sound(hertz);
});
// Gives the page its turn for up to Ms milliseconds; the page's next input
// ends the wait early (the page calls its wake function).
EM_JS(void, web_wait, (int ms), {
  Asyncify.handleSleep(function(wakeUp) {
    var page = Module["orbanexPage"];
    var done = false;
    var timer = 0;
    var finish = function() {
      if (done) return;
      done = true;
      clearTimeout(timer);
      if (page && page.wake === finish) page.wake = null;
      callUserCallback(wakeUp);
    };
    timer = setTimeout(finish, ms);
    if (page) {
      page.wake = finish;
      page.waits = (page.waits || 0) + 1;
    }
  });
});

namespace vdi {
namespace {

constexpr int IdleWaitMs = 10;
// A program busy with input or a script still lets the page show its frames
// and take its events this often.
constexpr double LongestBusyMs = 40;
// When nothing was drawn and no input came for this long, the idle wait
// lasts until the next timer tick, the earliest time the program can have
// something to do without input.
constexpr double QuietMs = 250;
constexpr double TicksPerMs = 18.2 / 1000;

// What the page's input records are (web_take_input's result).
enum InputKind { InputNone = 0, InputKey = 1, InputMove = 2, InputPress = 3, InputRelease = 4, InputModifiers = 5 };

struct WebDriver {
  Screen screen;
  Cursor cursor;
  PointerCounters pointer;
  ScriptInput script;
  bool scripted = false;
  VdiHost host{};
  std::uint16_t buttons = 0;  // bit 0 left, 1 right, 2 middle
  unsigned modifiers = 0;
  bool changed = true;  // the screen or the cursor changed since the last frame shown
  double start = 0;
  double lastYield = 0;
  double lastActive = 0;  // the last frame shown or input taken
  std::vector<std::uint8_t> rgba;
};
// On the heap, as the other drivers keep theirs.
std::unique_ptr<WebDriver> driver;

const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

void Present(const Screen& screen, const Cursor& cursor) {
  const std::vector<std::uint8_t> frame = ComposeFrame(screen, cursor);
  driver->rgba.resize(frame.size() * 4);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const Rgb& colour = VgaPalette[frame[i] & HighestColour];
    std::uint8_t* pixel = &driver->rgba[4 * i];
    pixel[0] = colour.Red;
    pixel[1] = colour.Green;
    pixel[2] = colour.Blue;
    pixel[3] = 0xFF;
  }
  web_present(driver->rgba.data(), ScreenWidth, ScreenHeight);
  driver->changed = false;
  driver->lastActive = emscripten_get_now();
}

// Shows what changed and gives the page its turn: for Ms milliseconds, or,
// when Ms is 0, only for the events already waiting.
void Yield(int ms) {
  if (driver->changed) Present(driver->screen, driver->cursor);
  if (ms == 0)
    emscripten_sleep(0);
  else
    web_wait(ms);
  driver->lastYield = emscripten_get_now();
}

// The idle wait: about 10 ms while the program draws or gets input; when it
// has been quiet, until the next timer tick (or the page's next input).
int IdleWait() {
  const double now = emscripten_get_now();
  if (now - driver->lastActive < QuietMs) return IdleWaitMs;
  const double ticks = (now - driver->start) * TicksPerMs;
  const double nextTick = driver->start + (static_cast<double>(static_cast<std::int64_t>(ticks)) + 1) / TicksPerMs;
  return std::clamp(static_cast<int>(nextTick - now) + 1, IdleWaitMs, 60);
}

void ScriptShot(const ScriptCommand& shot, const Screen& screen, const Cursor& cursor) {
  Present(screen, cursor);
  web_shot(shot.File.c_str());
}

void LoadScript(const char* path) {
  std::vector<std::string> errors;
  const auto commands = ReadScriptFile(path, errors);
  for (const std::string& error : errors) std::fprintf(stderr, "WEB.VDI: %s\n", error.c_str());
  if (!commands) return;
  driver->script.Load(*commands);
  driver->scripted = true;
}

void PutKey(const KeyStroke& key) {
  if (driver->host.PutKey) driver->host.PutKey(key.Character, key.Scan);
}

// Takes the page's input; true when an input ends the poll: a key put into
// the buffer or a button change (so that each reaches the program on a poll
// of its own), or Ctrl+Break.
bool TakeInput(int& result) {
  int numbers[3];
  char code[64], key[64];
  for (;;) {
    const int kind = web_take_input(numbers, code, key, sizeof code);
    if (kind == InputNone) return false;
    driver->lastActive = emscripten_get_now();
    driver->modifiers = static_cast<unsigned>(numbers[2]);
    switch (kind) {
      case InputKey: {
        const WebKeyPress press = TranslateWebKey(code, key, driver->modifiers);
        if (press.What == WebKeyPress::Kind::Break) {
          result = VdiPollBreak;
          return true;
        }
        if (press.What == WebKeyPress::Kind::Key) {
          PutKey(press.Key);
          return true;
        }
        break;
      }
      case InputMove:
        driver->pointer.MoveTo(std::clamp(numbers[0], 0, ScreenWidth - 1),
                               std::clamp(numbers[1], 0, ScreenHeight - 1));
        break;
      case InputPress:
      case InputRelease: {
        driver->pointer.MoveTo(std::clamp(numbers[0], 0, ScreenWidth - 1),
                               std::clamp(numbers[1], 0, ScreenHeight - 1));
        const std::uint16_t before = driver->buttons;
        // The page names the button: "left", "right" or "middle".
        const auto bit = static_cast<std::uint16_t>(key[0] == 'r' ? 2 : key[0] == 'm' ? 4 : 1);
        if (kind == InputPress)
          driver->buttons |= bit;
        else
          driver->buttons &= static_cast<std::uint16_t>(~bit);
        if (driver->buttons != before) return true;
        break;
      }
      default:
        break;
    }
  }
}

int DrvInit() {
  driver->screen.Reset();
  driver->cursor.Reset();
  driver->script.Reset();
  driver->script.SetShotWriter(ScriptShot);
  driver->scripted = false;
  driver->pointer = PointerCounters{};
  driver->buttons = 0;
  driver->modifiers = 0;
  driver->changed = true;
  if (const char* path = Setting("VDI_SCRIPT")) LoadScript(path);
  driver->start = driver->lastYield = driver->lastActive = emscripten_get_now();
  return 0;
}

void DrvClose() {
  if (driver->changed) Present(driver->screen, driver->cursor);
  web_sound(0);
}

// Scripted: the script's next input, paced by the program's polls as on the
// headless driver; the page still gets its turn now and then. Otherwise the
// page's input that came meanwhile; when there is none (and no key waits to
// be read) the page has its turn for a short while, so an idle program
// sleeps and the canvas shows what was drawn.
int Poll() {
  if (driver->scripted) {
    if (emscripten_get_now() - driver->lastYield > LongestBusyMs) Yield(0);
    return driver->script.Poll(driver->host, driver->screen, driver->cursor);
  }
  int result = VdiPollOk;
  if (TakeInput(result)) {
    if (emscripten_get_now() - driver->lastYield > LongestBusyMs) Yield(0);
    return result;
  }
  if (driver->host.KeysWaiting && driver->host.KeysWaiting() > 0) return result;
  Yield(IdleWait());
  TakeInput(result);
  return result;
}

std::uint32_t TickCount() {
  if (driver->scripted) return driver->script.TickCount();
  return static_cast<std::uint32_t>((emscripten_get_now() - driver->start) * TicksPerMs);
}

std::uint8_t ShiftState() {
  return driver->scripted ? driver->script.ShiftState() : WebShiftBits(driver->modifiers);
}

int MouseReset() {
  if (driver->scripted) return driver->script.MouseReset();
  driver->pointer.ResetCounters();
  return 1;
}

void MouseRead(std::uint16_t* rawX, std::uint16_t* rawY, std::uint16_t* buttons) {
  if (driver->scripted) return driver->script.MouseRead(rawX, rawY, buttons);
  if (rawX) *rawX = driver->pointer.RawX();
  if (rawY) *rawY = driver->pointer.RawY();
  if (buttons) *buttons = driver->buttons;
}

// The page cannot move the host's pointer: the drawn cursor goes where the
// program put it and follows the host's pointer from there on its next move.
void MouseWarp(std::int16_t x, std::int16_t y) {
  if (driver->scripted) return driver->script.MouseWarp(x, y);
  driver->pointer.WarpTo(std::clamp<int>(x, 0, ScreenWidth - 1), std::clamp<int>(y, 0, ScreenHeight - 1));
}

void Sound(std::uint16_t hertz) { web_sound(hertz); }
void NoSound() { web_sound(0); }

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

extern "C" const VdiOps* WebVdiBind(const VdiHost* host) {
  if (!vdi::driver) vdi::driver = std::make_unique<vdi::WebDriver>();
  vdi::driver->host = host ? *host : VdiHost{};
  return &vdi::Operations;
}
