/*
 * Draws framed panels on the desktop and keeps the pixels beneath them so that they can be put
 * back. OpenPanelEx copies that area in chunks into Vm blocks, notes each chunk on one shared
 * stack, paints the panel and leaves the viewport on its inside. ClosePanel takes the chunks of
 * the topmost saved panel off again and returns to the viewport noted with them, so panels close
 * in the reverse order of opening.
 */
#include <algorithm>
#include <array>

#include "dialogs/dialog.h"
#include "platform/draw.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/text.h"
#include "saveunder/store.h"

namespace {

constexpr std::int16_t NoBlockCode = 40, NoAddressCode = 41, StackFullCode = 43, BlockLostCode = 44;
constexpr std::int64_t ChunkData = 65512;  // pixel bytes of one chunk stay below this
constexpr std::int64_t HeaderBytes = 4;    // image header per started 64 KB
constexpr std::int64_t LargestBlock = 65535;

struct PanelStack {
  std::array<PanelEntry, PanelStackSize + 1> Entry{};  // entries 1..16
  std::uint8_t Level = 1;                              // the next free entry
} panels;

std::int16_t I16(std::int64_t value) { return static_cast<std::int16_t>(value); }

}  // namespace

void SelectDesktop() { SetViewport(0, I16(CharHeight + 9), GetMaxX(), GetMaxY()); }

void OpenPanelEx(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint16_t mode,
                 std::uint8_t colour) {
  Rect16 v;
  GetViewport(v.X1, v.Y1, v.X2, v.Y2);
  SelectDesktop();
  const std::int64_t size = ImageSize(x1, y1, x2, y2);
  const std::int64_t rows = std::max<std::int64_t>(std::int64_t(y2) - y1 + 1, 1);
  const std::int64_t data = size - HeaderBytes * (size / 65536 + 1);
  const std::int64_t bytesPerRow = std::max<std::int64_t>((data + rows - 1) / rows, 1);
  // Rows are kept whole and a chunk stays below ChunkData: at 320 bytes a row 204 rows fit, so 450
  // rows make chunks of 204, 204 and 42. An exact fit gives one row back: at 152 bytes a row 431
  // rows would fill all 65512 bytes, so 430 are taken.
  std::int64_t rowsPerChunk = ChunkData / bytesPerRow;
  if (ChunkData % bytesPerRow == 0) --rowsPerChunk;
  rowsPerChunk = std::max<std::int64_t>(rowsPerChunk, 1);
  const std::int64_t chunks = (rows + rowsPerChunk - 1) / rowsPerChunk;
  HideMouse();
  if (mode & PanelSaveBelow) {
    std::int64_t offset = 0, left = rows;
    for (std::int64_t chunk = 0; chunk < chunks; ++chunk) {
      const std::int64_t n = std::min(left, rowsPerChunk);
      const std::int16_t top = I16(y1 + offset), bottom = I16(y1 + offset + n - 1);
      // The driver's image header may be larger than the 4 bytes the rows
      // were reckoned with, and rows off the screen are not kept: the block
      // holds whichever is more, so GetImage never writes past it.
      const std::int64_t bytes = std::max<std::int64_t>(n * bytesPerRow + HeaderBytes, ImageSize(x1, top, x2, bottom));
      // VmAlloc is given a 16-bit size, so a larger block takes the failure value here instead of
      // being cut to its low 16 bits.
      const std::int16_t handle = bytes > LargestBlock ? -1 : VmAlloc(static_cast<std::uint16_t>(bytes));
      if (handle == -1) Fail(NoBlockCode);
      void* p = VmLock(handle);
      if (p == nullptr) Fail(NoAddressCode);
      PanelEntry& entry = panels.Entry[panels.Level];
      entry.Viewport = v;
      GetImage(x1, top, x2, bottom, p);
      entry.X = x1;
      entry.Y = top;
      entry.TotalBytes = static_cast<std::int32_t>(rows * bytesPerRow);
      entry.Handle = handle;
      entry.Chunk = static_cast<std::uint16_t>(chunk);
      left -= n;
      offset += rowsPerChunk;
      if (panels.Level == PanelStackSize) Fail(StackFullCode);
      ++panels.Level;
    }
  }
  FillBar(x1, y1, x2, y2, (mode & PanelFillDialogColour) ? RoleColour(RoleDlgBkGnd) : colour);
  const std::uint8_t writeMode = GetWriteMode();
  SetWriteMode(0);
  DrawFrame(x1, y1, x2, y2, RoleColour(RoleDlgFrame2));
  SetWriteMode(writeMode);
  // SetViewport counts from the top of the screen, the panel from the desktop's top, CharHeight +
  // 9 lower; one pixel inside the frame makes that + 10 above and + 8 below.
  SetViewport(I16(x1 + 1), I16(y1 + CharHeight + 10), I16(x2 - 1), I16(y2 + CharHeight + 8));
  ShowMouse();
}

void OpenPanel(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  OpenPanelEx(x1, y1, x2, y2, PanelSaveBelow | PanelFillDialogColour, 0);
}

// Chunks come off last first, down to number 0, the panel's first. A panel opened without
// PanelSaveBelow has no entries, so a call for it would take off the saved panel beneath.
void ClosePanel() {
  HideMouse();
  bool last = false;
  while (!last && panels.Level > 1) {
    --panels.Level;
    const PanelEntry& entry = panels.Entry[panels.Level];
    last = entry.Chunk == 0;
    // Needed in each round: the round before ended on the saved viewport, while entry.Y counts
    // from the desktop's top.
    SelectDesktop();
    const void* p = VmLock(entry.Handle);
    if (p == nullptr) Fail(BlockLostCode);
    PutImage(entry.X, entry.Y, p, 0);
    SetViewport(entry.Viewport.X1, entry.Viewport.Y1, entry.Viewport.X2, entry.Viewport.Y2);
    VmFree(entry.Handle);
  }
  ShowMouse();
}

void TextAtCell(const std::string& text, std::int16_t column, std::int16_t row, std::uint8_t colour) {
  HideMouse();
  OutText(I16(column * CharWidth + 8), I16(row * CharHeight + 2), CutTo(text, MaxLine), colour, 0);
  ShowMouse();
}

void ClearView() {
  HideMouse();
  Rect16 v;
  GetViewport(v.X1, v.Y1, v.X2, v.Y2);
  // The corners in v are screen coordinates, so they can be filled as they stand only while the
  // viewport is the whole screen.
  SetViewport(0, 0, GetMaxX(), GetMaxY());
  FillBar(v.X1, v.Y1, v.X2, v.Y2, RoleColour(RoleScrnBkGnd));
  SetViewport(v.X1, v.Y1, v.X2, v.Y2);
  ShowMouse();
}

std::uint8_t PanelLevel() { return panels.Level; }

PanelEntry PanelStackEntry(int level) {
  if (level < 1 || level > PanelStackSize) return {};
  return panels.Entry[level];
}

void ResetPanelStack() { panels = PanelStack{}; }
