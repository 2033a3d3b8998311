/*
 * Stands in for a graphics driver through a table of small functions that log the operations they
 * receive as lines of text in Recorder.Calls. Bind resets the recorder and hands the table to the
 * platform layer; from then on calls through the table append to the log in call order, and Only
 * and Lines read it back. Queries answer from two places: the file-level state, which earlier
 * setter calls changed, and the public fields of Recorder, which a test sets. The text is the sole
 * record, so Lines has to parse its numbers out of it again.
 */
#include "tests/support/recording_driver.h"

#include <cstdio>

#include "platform/graphics.h"

RecordingDriver Recorder;

namespace {

// What is set through the table and can be queried again. The view holds x1, y1, x2, y2 with both
// corners inside, so the default covers 640 x 480 pixels. Bind assigns a fresh State, which makes
// these initial values the reset values too.
struct State {
  std::int16_t view[4] = {0, 0, 639, 479};
  std::uint16_t pattern = 0xFF;
  std::uint8_t mode = 0;
} state;

void Record(const char* name, std::initializer_list<long> args) {
  std::string line = name;
  for (long a : args) line += " " + std::to_string(a);
  Recorder.Calls.push_back(line);
}

// Takes a length-prefixed string: text[0] is the number of characters and they start at text[1],
// with no terminator needed. Quotes, backslashes and bytes outside 32 to 126 become \xNN, so the
// closing quote stays unambiguous in the log. The bytes 2, 'A', 13 give "A\x0D" in quotes.
std::string Quote(const std::uint8_t* text) {
  std::string out = "\"";
  for (int i = 1; i <= text[0]; ++i) {
    const std::uint8_t c = text[i];
    if (c < 32 || c > 126 || c == '"' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The functions capture nothing, which is why their state lives at file level. Designated
// initializers must follow the order in which VdiOps declares its members, so a new entry goes in
// at its declared place.
const VdiOps ops = {
    .DrvInit = [] { Record("DrvInit", {}); return 0; },
    .DrvClose = [] {
      Record("DrvClose", {});
      if (Recorder.EchoClose) std::printf("DrvClose\n");
    },
    .GetMaxX = [] { return Recorder.MaxX; },
    .GetMaxY = [] { return Recorder.MaxY; },
    .GetMaxColour = [] { return Recorder.MaxColour; },
    .GetCharWidth = []() -> std::uint8_t { return 8; },
    .GetCharHeight = []() -> std::uint8_t { return 14; },
    .GetViewMaxX = []() -> std::int16_t { return state.view[2] - state.view[0]; },
    .GetViewMaxY = []() -> std::int16_t { return state.view[3] - state.view[1]; },
    .ImageSize = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) -> std::int32_t {
      // Both corners belong to the image, hence the + 1 on each side: 0, 0 to 9, 4 gives 4 + 10 *
      // 5 = 54.
      return 4 + (x2 - x1 + 1) * (y2 - y1 + 1);
    },
    .SetViewport = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
      Record("SetViewport", {x1, y1, x2, y2});
      state.view[0] = x1, state.view[1] = y1, state.view[2] = x2, state.view[3] = y2;
    },
    .GetViewport = [](std::int16_t* c) {
      for (int i = 0; i < 4; ++i) c[i] = state.view[i];
    },
    .SetLinePattern = [](std::uint16_t p) { Record("SetLinePattern", {p}); state.pattern = p; },
    .GetLinePattern = [] { return state.pattern; },
    .SetWriteMode = [](std::uint8_t m) { Record("SetWriteMode", {m}); state.mode = m; },
    .GetWriteMode = [] { return state.mode; },
    .GetDriverFlags = []() -> std::uint16_t { return 1; },
    .CursorStart = [](std::int16_t x, std::int16_t y) { Record("CursorStart", {x, y}); },
    .CursorStop = [](std::int16_t x, std::int16_t y) { Record("CursorStop", {x, y}); },
    .EraseCursor = [](std::int16_t x, std::int16_t y) { Record("EraseCursor", {x, y}); },
    .DrawCursor = [](std::int16_t x, std::int16_t y) { Record("DrawCursor", {x, y}); },
    .OutText = [](std::int16_t x, std::int16_t y, const std::uint8_t* t, std::uint8_t c, std::uint8_t m) {
      // Built by hand because Record takes numbers alone and the text has to go through Quote.
      Recorder.Calls.push_back("OutText " + std::to_string(x) + " " + std::to_string(y) + " " + Quote(t) +
                               " " + std::to_string(c) + " " + std::to_string(m));
    },
    .FillBar = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t c) {
      Record("FillBar", {x1, y1, x2, y2, c});
    },
    .GetImage = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void*) {
      // The caller's buffer is left untouched; a test can check which area was fetched, but not
      // its pixels.
      Record("GetImage", {x1, y1, x2, y2});
    },
    .PutImage = [](std::int16_t x, std::int16_t y, const void*, std::uint8_t m) { Record("PutImage", {x, y, m}); },
    .SetScreenBackground = [](std::uint8_t c) { Record("SetScreenBackground", {c}); },
    .Line = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t c) {
      Record("Line", {x1, y1, x2, y2, c});
    },
    .InvertBar = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
      Record("InvertBar", {x1, y1, x2, y2});
    },
    .DrawBitmap = [](std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::uint8_t c1,
                     std::uint8_t c2, const std::uint8_t*) { Record("DrawBitmap", {x, y, w, h, c1, c2}); },
    .PutPixel = [](std::int16_t x, std::int16_t y, std::uint8_t c) { Record("PutPixel", {x, y, c}); },
    .CopyArea = [](std::int16_t sx, std::int16_t sy, std::int16_t tx, std::int16_t ty, std::int16_t w,
                   std::int16_t h) { Record("CopyArea", {sx, sy, tx, ty, w, h}); },
    .SetCursorShape = [](const std::uint8_t*) { Record("SetCursorShape", {}); },
    .Poll = [] { return Recorder.PollResult; },
    .TickCount = [] { return Recorder.Ticks; },
    .ShiftState = [] { return Recorder.Shift; },
    .MouseReset = [] { return Recorder.Mouse ? 1 : 0; },
    .MouseRead = [](std::uint16_t* x, std::uint16_t* y, std::uint16_t* b) {
      *x = Recorder.RawX, *y = Recorder.RawY, *b = Recorder.Buttons;
    },
    .MouseWarp = [](std::int16_t x, std::int16_t y) { Record("MouseWarp", {x, y}); },
    .Sound = [](std::uint16_t hz) { Record("Sound", {hz}); },
    .NoSound = [] { Record("NoSound", {}); },
};

}  // namespace

// Puts back the state, the log and the host fields, so nothing from an earlier test shows. MaxX,
// MaxY and MaxColour are not among them: a test's change to these outlasts the next Bind.
void RecordingDriver::Bind() {
  state = State{};
  Calls.clear();
  Shift = 0, Mouse = false, RawX = RawY = Buttons = 0, Ticks = 0, PollResult = 0;
  EchoClose = false;
  UseDriverTable(&ops);
}

void RecordingDriver::Unbind() { UnloadDriverTable(); }

// Compares with the name plus a space, so that a name which merely begins another one does not
// match it; the test for equality catches calls logged without arguments, such as "NoSound".
std::vector<std::string> RecordingDriver::Only(const std::string& name) const {
  std::vector<std::string> out;
  for (const auto& c : Calls)
    if (name.empty() || c.compare(0, name.size() + 1, name + " ") == 0 || c == name) out.push_back(c);
  return out;
}

std::vector<RecordedLine> RecordingDriver::Lines() const {
  std::vector<RecordedLine> out;
  for (const auto& call : Only("Line")) {
    RecordedLine line;
    // The format mirrors what the Line entry records: four coordinates, then the colour. A change
    // to one needs the same change in the other.
    std::sscanf(call.c_str(), "Line %d %d %d %d %d", &line.x1, &line.y1, &line.x2, &line.y2, &line.colour);
    out.push_back(line);
  }
  return out;
}
