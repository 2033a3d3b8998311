// The video operations of a driver that shows the shared screen to a person
// (the window, the canvas): each one goes to the driver's screen or cursor,
// and those that change what is shown mark it for the next frame. Driver is
// the module's pointer to its state, which has members screen, cursor and
// changed; Table gives the operation table with these entries set, for the
// module to add its own.
#pragma once

#include <cstdint>

#include "drivers/core/screen.h"
#include "platform/driver_api.h"

namespace vdi {

// Turns calls through a table of plain function pointers into calls on one driver's state. Driver
// is a reference to the module's pointer, so the pointer is read anew at each call: the module may
// fill in the table first and set the pointer later, but it must be set before an operation that
// uses the screen or cursor runs. Queries and drawing settings pass straight through, while
// operations that can alter the picture also set changed after their work. The drawing ones do so
// even when clipping left nothing painted, since the screen does not report that.
template <auto& Driver>
struct ShownScreen {
  // The size queries answer from constants, 639 and 479 here, without touching Driver. They
  // therefore agree with the screen only while it keeps its default size.
  static std::int16_t GetMaxX() { return ScreenWidth - 1; }
  static std::int16_t GetMaxY() { return ScreenHeight - 1; }
  static std::uint8_t GetMaxColour() { return HighestColour; }
  static std::uint8_t GetCharWidth() { return CellWidth; }
  static std::uint8_t GetCharHeight() { return CellHeight; }
  // Follows the last SetViewport: corners 100 and 299 give 199. The value is worked out when the
  // viewport is set, not here.
  static std::int16_t GetViewMaxX() { return Driver->screen.GetViewMaxX(); }
  static std::int16_t GetViewMaxY() { return Driver->screen.GetViewMaxY(); }
  // The size depends on the viewport and on what part lies on the screen. A 10 x 3 rectangle
  // wholly on the screen takes 12 + 5 * 3 = 27 bytes.
  static std::int32_t ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    return Driver->screen.ImageSize(x1, y1, x2, y2);
  }
  // Moves the origin and clip of later drawing but alters no pixel, so changed stays as it is; the
  // same goes for the pattern and write mode.
  static void SetViewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    Driver->screen.SetViewport(x1, y1, x2, y2);
  }
  // Writes four values, x1, y1, x2, y2, as they were set and not clipped; a null pointer is
  // ignored.
  static void GetViewport(std::int16_t* corners) { Driver->screen.GetViewport(corners); }
  // Only the value 0xFF takes the quick way for solid lines. 0xFFFF paints the same pixels, but
  // through the slower loop that looks at the pattern.
  static void SetLinePattern(std::uint16_t pattern) { Driver->screen.SetLinePattern(pattern); }
  static std::uint16_t GetLinePattern() { return Driver->screen.GetLinePattern(); }
  static void SetWriteMode(std::uint8_t mode) { Driver->screen.SetWriteMode(mode); }
  static std::uint8_t GetWriteMode() { return Driver->screen.GetWriteMode(); }
  static std::uint16_t GetDriverFlags() { return 1; }  // CopyArea works

  // The operations below change what is shown.

  // CursorStart shows the cursor where the program's cursor starts: the
  // program counts it as visible from then on.
  static void CursorStart(std::int16_t x, std::int16_t y) {
    Driver->cursor.Draw(x, y);
    Driver->changed = true;
  }
  // The coordinates are unused and stay only to fit the table's signature.
  static void CursorStop(std::int16_t, std::int16_t) {
    Driver->cursor.Erase();
    Driver->changed = true;
  }
  static void EraseCursor(std::int16_t, std::int16_t) {
    Driver->cursor.Erase();
    Driver->changed = true;
  }
  static void DrawCursor(std::int16_t x, std::int16_t y) {
    Driver->cursor.Draw(x, y);
    Driver->changed = true;
  }
  static void OutText(std::int16_t x, std::int16_t y, const std::uint8_t* text, std::uint8_t colour,
                      std::uint8_t mark) {
    Driver->screen.OutText(x, y, text, colour, mark);
    Driver->changed = true;
  }
  static void FillBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
    Driver->screen.FillBar(x1, y1, x2, y2, colour);
    Driver->changed = true;
  }
  // Only reads the screen, so no new frame is needed. The buffer must hold what ImageSize gives
  // for the same corners under the same viewport.
  static void GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* buffer) {
    Driver->screen.GetImage(x1, y1, x2, y2, buffer);
  }
  // The mode argument alone decides how pixels combine; the one from SetWriteMode plays no part.
  static void PutImage(std::int16_t x, std::int16_t y, const void* buffer, std::uint8_t mode) {
    Driver->screen.PutImage(x, y, buffer, mode);
    Driver->changed = true;
  }
  // Overwrites the pixels even while the write mode is exclusive-or.
  static void SetScreenBackground(std::uint8_t colour) {
    Driver->screen.SetScreenBackground(colour);
    Driver->changed = true;
  }
  static void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
    Driver->screen.Line(x1, y1, x2, y2, colour);
    Driver->changed = true;
  }
  // Ignores the write mode: colour 3 becomes 12, and a second call makes it 3 again.
  static void InvertBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    Driver->screen.InvertBar(x1, y1, x2, y2);
    Driver->changed = true;
  }
  static void DrawBitmap(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                         std::uint8_t colour1, std::uint8_t colour2, const std::uint8_t* bitmap) {
    Driver->screen.DrawBitmap(x, y, width, height, colour1, colour2, bitmap);
    Driver->changed = true;
  }
  static void PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour) {
    Driver->screen.PutPixel(x, y, colour);
    Driver->changed = true;
  }
  static void CopyArea(std::int16_t sx, std::int16_t sy, std::int16_t tx, std::int16_t ty, std::int16_t width,
                       std::int16_t height) {
    Driver->screen.CopyArea(sx, sy, tx, ty, width, height);
    Driver->changed = true;
  }
  static void SetCursorShape(const std::uint8_t* shape) {
    Driver->cursor.SetShape(shape);
    Driver->changed = true;
  }

  // Takes only the functions' addresses, so it can run before Driver points to anything.
  static VdiOps Table() {
    // Entries not assigned below keep their initial value until the module sets them.
    VdiOps ops{};
    ops.GetMaxX = GetMaxX;
    ops.GetMaxY = GetMaxY;
    ops.GetMaxColour = GetMaxColour;
    ops.GetCharWidth = GetCharWidth;
    ops.GetCharHeight = GetCharHeight;
    ops.GetViewMaxX = GetViewMaxX;
    ops.GetViewMaxY = GetViewMaxY;
    ops.ImageSize = ImageSize;
    ops.SetViewport = SetViewport;
    ops.GetViewport = GetViewport;
    ops.SetLinePattern = SetLinePattern;
    ops.GetLinePattern = GetLinePattern;
    ops.SetWriteMode = SetWriteMode;
    ops.GetWriteMode = GetWriteMode;
    ops.GetDriverFlags = GetDriverFlags;
    ops.CursorStart = CursorStart;
    ops.CursorStop = CursorStop;
    ops.EraseCursor = EraseCursor;
    ops.DrawCursor = DrawCursor;
    ops.OutText = OutText;
    ops.FillBar = FillBar;
    ops.GetImage = GetImage;
    ops.PutImage = PutImage;
    ops.SetScreenBackground = SetScreenBackground;
    ops.Line = Line;
    ops.InvertBar = InvertBar;
    ops.DrawBitmap = DrawBitmap;
    ops.PutPixel = PutPixel;
    ops.CopyArea = CopyArea;
    ops.SetCursorShape = SetCursorShape;
    return ops;
  }
};

}  // namespace vdi
