/*
 * Opens, recolours and closes windows kept as slots of the client table. Each operation switches
 * the viewport for its own drawing and then puts the caller's back. A slot holds just the client
 * area, so the frame's position is worked out from it, one pixel further out on each side.
 */
#include "kernel/window.h"

#include "platform/draw.h"
#include "platform/graphics.h"

namespace {

struct SavedViewport {
  std::int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  // The constructor only captures; the viewport comes back when Restore() is called, not at the
  // end of the scope.
  SavedViewport() { GetViewport(X1, Y1, X2, Y2); }
  void Restore() const { SetViewport(X1, Y1, X2, Y2); }
};

void WholeScreen() { SetViewport(0, 0, GetMaxX(), GetMaxY()); }

std::int16_t Inset(std::int16_t value, int by) { return static_cast<std::int16_t>(value + by); }

}  // namespace

std::int16_t OpenWindow(Handler handler, std::uint16_t flags, const std::string& name, std::int16_t x1,
                        std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const SavedViewport viewport;
  WholeScreen();
  std::int16_t id = -1;
  if (!(flags & WfNoFrame)) {
    const std::uint8_t mode = GetWriteMode();
    SetWriteMode(0);
    DrawFrame(x1, y1, x2, y2, RoleColour(RoleWinFrame));
    SetWriteMode(mode);
    // An outer span of 10..100 registers 11..99; SetFrameColour adds the pixel back to find the
    // frame.
    id = RegisterClient(handler, RoleWindow, flags, name, Inset(x1, 1), Inset(y1, 1), Inset(x2, -1), Inset(y2, -1));
  } else {
    id = RegisterClient(handler, RoleWindow, flags, name, x1, y1, x2, y2);
  }
  if (id != -1) {
    SelectClient(id);
    ClearViewport();
  }
  viewport.Restore();
  return id;
}

void SetFrameColour(std::int16_t id, std::uint16_t colour) {
  if (id < 0 || id >= ClientSlots) return;
  const std::uint8_t mode = GetWriteMode();
  SetWriteMode(0);
  const ClientInfo slot = ClientSlot(id);
  if (slot.Role != RoleFree && !(slot.Flags & WfNoFrame)) {
    const SavedViewport viewport;
    WholeScreen();
    DrawFrame(Inset(slot.X1, -1), Inset(slot.Y1, -1), Inset(slot.X2, 1), Inset(slot.Y2, 1),
              static_cast<std::uint8_t>(colour & 0xFF));
    viewport.Restore();
  }
  SetWriteMode(mode);
}

void CloseWindow(std::int16_t id) {
  if (id < 0 || id >= ClientSlots) return;
  if (ClientSlot(id).Role == RoleFree) return;
  const SavedViewport viewport;
  SelectClient(id);
  ClearViewport();
  viewport.Restore();
  // Freed last, because SelectClient above still needs the slot to reach the area being cleared.
  FreeClientSlot(id);
}
