// MEMORY.VDI: the screen in memory, input from a script, PNG screenshots and
// an operation log, set by the environment:
//   VDI_SCRIPT=FILE    the input script (drivers/memory/script.h)
//   VDI_SHOT=FILE.png  a screenshot when the driver closes
//   VDI_OPLOG=FILE     one line per operation, queries and host calls left out
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "drivers/core/cursor.h"
#include "drivers/core/frame.h"
#include "drivers/core/screen.h"
#include "drivers/memory/input.h"
#include "drivers/memory/memory_driver.h"
#include "drivers/memory/oplog.h"
#include "drivers/memory/script.h"
#include "platform/driver_api.h"

namespace vdi {
namespace {

// The one instance that the functions below work on, since the operation table holds plain
// function pointers with no object to pass. Its state outlives DrvClose, so the pixels can still
// be read after the driver has closed.
struct MemoryDriver {
  // Made in its size at DrvInit: a program that asks for a small screen
  // never fills the pixels of a large one.
  Screen screen{1, 1};
  // Kept apart from the screen, which starts at 1 x 1, so that a size chosen before DrvInit is
  // still known when DrvInit makes the pixels.
  int width = ScreenWidth, height = ScreenHeight;
  Cursor cursor;
  ScriptInput input;
  OpLog log;
  // A copy of the table given to VdiBind; Poll hands it on to the script input.
  VdiHost host{};
  // Empty when no screenshot is wanted at close.
  std::string shotPath;
} driver;

// A variable set to nothing counts as not set, so callers have just one null test to make.
const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// Malformed lines are reported and the remaining commands still run. If the file cannot be opened,
// nothing is loaded and the input stays as Reset left it, so idle polls end in Ctrl+Break.
void LoadScript(const char* path) {
  std::vector<std::string> errors;
  const auto commands = ReadScriptFile(path, errors);
  for (const std::string& error : errors) std::fprintf(stderr, "MEMORY.VDI: %s\n", error.c_str());
  if (!commands) return;
  driver.input.Load(*commands);
}

// The order matters: the input is reset before the script is loaded, since Reset would drop the
// commands, and the log is opened before the first Write, which does nothing without a file. A log
// or script that cannot be opened is reported on stderr, but DrvInit still returns 0.
int DrvInit() {
  driver.screen.Resize(driver.width, driver.height);
  driver.cursor.Reset();
  driver.input.Reset();
  driver.input.SetShotWriter(WritePngShot);
  // Forgets the path of an earlier run, in case VDI_SHOT is no longer set.
  driver.shotPath.clear();
  if (const char* path = Setting("VDI_OPLOG")) {
    std::string error;
    if (!driver.log.Open(path, error))
      std::fprintf(stderr, "MEMORY.VDI: cannot write the operation log %s: %s\n", path, error.c_str());
  }
  driver.log.Write("DrvInit", {});
  if (const char* path = Setting("VDI_SCRIPT")) LoadScript(path);
  if (const char* path = Setting("VDI_SHOT")) driver.shotPath = path;
  return 0;
}

// The last line has to be written before Close, as Write does nothing afterwards. The screenshot
// shows the screen as the program left it, with the cursor.
void DrvClose() {
  driver.log.Write("DrvClose", {});
  driver.log.Close();
  if (driver.shotPath.empty()) return;
  std::string error;
  if (!WriteScreenPng(driver.shotPath, driver.screen, driver.cursor, error))
    std::fprintf(stderr, "MEMORY.VDI: cannot write %s: %s\n", driver.shotPath.c_str(), error.c_str());
}

// The highest coordinate, not the size: a width of 640 gives 639.
std::int16_t GetMaxX() { return static_cast<std::int16_t>(driver.screen.Width() - 1); }
std::int16_t GetMaxY() { return static_cast<std::int16_t>(driver.screen.Height() - 1); }
std::uint8_t GetMaxColour() { return HighestColour; }
std::uint8_t GetCharWidth() { return CellWidth; }
std::uint8_t GetCharHeight() { return CellHeight; }
std::int16_t GetViewMaxX() { return driver.screen.GetViewMaxX(); }
std::int16_t GetViewMaxY() { return driver.screen.GetViewMaxY(); }
std::int32_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return driver.screen.ImageSize(x1, y1, x2, y2);
}

// Like the other logged operations, this writes its line first and then draws, so the log keeps
// the order of the calls and shows the arguments as the program passed them.
void SetViewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  driver.log.Write("SetViewport", {x1, y1, x2, y2});
  driver.screen.SetViewport(x1, y1, x2, y2);
}

// A query, so it leaves no line in the log.
void GetViewport(std::int16_t* corners) { driver.screen.GetViewport(corners); }

// The operations that drawings call most take the way with a log line only
// when a log was asked for; it is a function of its own, so that the other
// way only passes the call on.
__attribute__((noinline)) void LoggedSetLinePattern(std::uint16_t pattern) {
  driver.log.Write("SetLinePattern", {pattern});
  driver.screen.SetLinePattern(pattern);
}

// Tests the log once and passes the call on; LoggedSetLinePattern does the same work plus the
// line, so a change to one has to be made in both.
void SetLinePattern(std::uint16_t pattern) {
  if (driver.log.IsOpen()) return LoggedSetLinePattern(pattern);
  driver.screen.SetLinePattern(pattern);
}

std::uint16_t GetLinePattern() { return driver.screen.GetLinePattern(); }

void SetWriteMode(std::uint8_t mode) {
  driver.log.Write("SetWriteMode", {mode});
  driver.screen.SetWriteMode(mode);
}

std::uint8_t GetWriteMode() { return driver.screen.GetWriteMode(); }
std::uint16_t GetDriverFlags() { return 1; }  // CopyArea works

// CursorStart shows the cursor where the program's cursor starts: the
// program counts it as visible from then on.
void CursorStart(std::int16_t x, std::int16_t y) {
  driver.log.Write("CursorStart", {x, y});
  driver.cursor.Draw(x, y);
}

// The position goes to the log only; Erase takes no coordinates.
void CursorStop(std::int16_t x, std::int16_t y) {
  driver.log.Write("CursorStop", {x, y});
  driver.cursor.Erase();
}

void EraseCursor(std::int16_t x, std::int16_t y) {
  driver.log.Write("EraseCursor", {x, y});
  driver.cursor.Erase();
}

void DrawCursor(std::int16_t x, std::int16_t y) {
  driver.log.Write("DrawCursor", {x, y});
  driver.cursor.Draw(x, y);
}

// Uses WriteText because the text is logged by its content, while other pointer arguments are left
// out.
void OutText(std::int16_t x, std::int16_t y, const std::uint8_t* text, std::uint8_t colour, std::uint8_t mark) {
  driver.log.WriteText(x, y, text, colour, mark);
  driver.screen.OutText(x, y, text, colour, mark);
}

void FillBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  driver.log.Write("FillBar", {x1, y1, x2, y2, colour});
  driver.screen.FillBar(x1, y1, x2, y2, colour);
}

// Logged by its corners only; the buffer is a pointer and would differ from run to run.
void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* buffer) {
  driver.log.Write("GetImage", {x1, y1, x2, y2});
  driver.screen.GetImage(x1, y1, x2, y2, buffer);
}

void PutImage(std::int16_t x, std::int16_t y, const void* buffer, std::uint8_t mode) {
  driver.log.Write("PutImage", {x, y, mode});
  driver.screen.PutImage(x, y, buffer, mode);
}

void SetScreenBackground(std::uint8_t colour) {
  driver.log.Write("SetScreenBackground", {colour});
  driver.screen.SetScreenBackground(colour);
}

__attribute__((noinline)) void LoggedLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                                          std::uint8_t colour) {
  driver.log.Write("Line", {x1, y1, x2, y2, colour});
  driver.screen.Line(x1, y1, x2, y2, colour);
}

// Split like SetLinePattern, with LoggedLine as the way that writes a line.
void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  if (driver.log.IsOpen()) return LoggedLine(x1, y1, x2, y2, colour);
  driver.screen.Line(x1, y1, x2, y2, colour);
}

void InvertBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  driver.log.Write("InvertBar", {x1, y1, x2, y2});
  driver.screen.InvertBar(x1, y1, x2, y2);
}

void DrawBitmap(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height, std::uint8_t colour1,
                std::uint8_t colour2, const std::uint8_t* bitmap) {
  driver.log.Write("DrawBitmap", {x, y, width, height, colour1, colour2});
  driver.screen.DrawBitmap(x, y, width, height, colour1, colour2, bitmap);
}

__attribute__((noinline)) void LoggedPutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour) {
  driver.log.Write("PutPixel", {x, y, colour});
  driver.screen.PutPixel(x, y, colour);
}

// Split like SetLinePattern, with LoggedPutPixel as the way that writes a line.
void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour) {
  if (driver.log.IsOpen()) return LoggedPutPixel(x, y, colour);
  driver.screen.PutPixel(x, y, colour);
}

// Logs the source corner, the target corner and then the size, in the order of the parameters.
void CopyArea(std::int16_t sx, std::int16_t sy, std::int16_t tx, std::int16_t ty, std::int16_t width,
              std::int16_t height) {
  driver.log.Write("CopyArea", {sx, sy, tx, ty, width, height});
  driver.screen.CopyArea(sx, sy, tx, ty, width, height);
}

// The shape is a pointer, so the log line is the bare name.
void SetCursorShape(const std::uint8_t* shape) {
  driver.log.Write("SetCursorShape", {});
  driver.cursor.SetShape(shape);
}

// Flushing first puts the operations since the last poll into the file before the script goes on,
// so a run that dies later still shows what it drew up to here.
int Poll() {
  driver.log.Flush();
  return driver.input.Poll(driver.host, driver.screen, driver.cursor);
}

// Script time, not real time: the count grows by one for each poll that a wait command uses, and
// stands still otherwise.
std::uint32_t TickCount() { return driver.input.TickCount(); }
std::uint8_t ShiftState() { return driver.input.ShiftState(); }
int MouseReset() { return driver.input.MouseReset(); }
void MouseRead(std::uint16_t* rawX, std::uint16_t* rawY, std::uint16_t* buttons) {
  driver.input.MouseRead(rawX, rawY, buttons);
}
void MouseWarp(std::int16_t x, std::int16_t y) { driver.input.MouseWarp(x, y); }

// Makes no noise; the log line is the whole effect.
void Sound(std::uint16_t hertz) { driver.log.Write("Sound", {hertz}); }
void NoSound() { driver.log.Write("NoSound", {}); }

// Designated initializers have to follow the order in which VdiOps declares its members, and a
// member left out would be a null pointer.
const VdiOps Operations = {
    .DrvInit = DrvInit,
    .DrvClose = DrvClose,
    .GetMaxX = GetMaxX,
    .GetMaxY = GetMaxY,
    .GetMaxColour = GetMaxColour,
    .GetCharWidth = GetCharWidth,
    .GetCharHeight = GetCharHeight,
    .GetViewMaxX = GetViewMaxX,
    .GetViewMaxY = GetViewMaxY,
    .ImageSize = ImageSize,
    .SetViewport = SetViewport,
    .GetViewport = GetViewport,
    .SetLinePattern = SetLinePattern,
    .GetLinePattern = GetLinePattern,
    .SetWriteMode = SetWriteMode,
    .GetWriteMode = GetWriteMode,
    .GetDriverFlags = GetDriverFlags,
    .CursorStart = CursorStart,
    .CursorStop = CursorStop,
    .EraseCursor = EraseCursor,
    .DrawCursor = DrawCursor,
    .OutText = OutText,
    .FillBar = FillBar,
    .GetImage = GetImage,
    .PutImage = PutImage,
    .SetScreenBackground = SetScreenBackground,
    .Line = Line,
    .InvertBar = InvertBar,
    .DrawBitmap = DrawBitmap,
    .PutPixel = PutPixel,
    .CopyArea = CopyArea,
    .SetCursorShape = SetCursorShape,
    .Poll = Poll,
    .TickCount = TickCount,
    .ShiftState = ShiftState,
    .MouseReset = MouseReset,
    .MouseRead = MouseRead,
    .MouseWarp = MouseWarp,
    .Sound = Sound,
    .NoSound = NoSound,
};

}  // namespace

// Stored for DrvInit, which resizes to these values, and applied at once as well, so that
// MemoryScreen already has the new size before DrvInit runs.
void SetMemoryScreenSize(int width, int height) {
  driver.width = width, driver.height = height;
  driver.screen.Resize(width, height);
}
// Refers to the driver's own screen, so later drawing and resizing show through the reference.
const Screen& MemoryScreen() { return driver.screen; }

}  // namespace vdi

// Has C linkage and default visibility so that a loader can find it by its plain name. The host
// table is copied, so the caller's need not outlive the call. A null host gives an empty table,
// which the script input allows for by testing each callback before calling it.
extern "C" __attribute__((visibility("default"))) const VdiOps* VdiBind(const VdiHost* host) {
  vdi::driver.host = host ? *host : VdiHost{};
  return &vdi::Operations;
}
