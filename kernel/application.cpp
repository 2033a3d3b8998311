/*
 * Keeps a fixed table of clients, each a screen rectangle with a handler, and passes every
 * dispatched event to one handler. OpenApplication must come first: it resets the table, brings up
 * graphics, registers the main area and starts the timers. DispatchEvent then picks the target by
 * grab, menu key, focus or pointer position, sets the viewport to that client and makes mouse
 * coordinates relative to it before the call. Nearly all of this works on the single kernel
 * record, so a handler that grabs events or frees a slot changes where the next event goes.
 */
#include "kernel/application.h"

#include <array>
#include <memory>

#include "dialogs/dialog.h"
#include "dialogs/message_box.h"
#include "dialogs/scroll_bar.h"
#include "kernel/menu.h"
#include "kernel/menu_resource.h"
#include "kernel/window.h"
#include "platform/config.h"
#include "platform/draw.h"
#include "platform/errors.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "saveunder/store.h"

namespace {

struct ClientEntry {
  // Role decides whether a slot can be reused and hit by the pointer, while ClientId decides
  // whether a lookup by id finds it.
  std::uint8_t Role = RoleFree;
  Handler Proc = nullptr;
  std::int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  std::int16_t ClientId = -1;  // the slot number; -1 after the client was closed
  std::uint16_t Flags = 0;
  std::string Name;
};

struct Kernel {
  std::array<ClientEntry, ClientSlots> Slot{};
  // -1 means no grab.
  std::int16_t GrabClient = -1;
  std::int16_t FocusClient = 0;  // 0 stands for the main application
  std::int16_t AppClient = -1;
  std::uint16_t AppFlags = 0;
  bool AppOpen = false;
  std::int16_t BlinkTimer = -1;
  std::int16_t RepeatTimer = -1;
  // The main area's scroll bars (AfScrollBars): each alone in a dialog
  // without save-under; a frameless window over the dialog relays events.
  std::unique_ptr<Dialog> VScrollDialog, HScrollDialog;
  DlgScrollBar* VScrollBarItem = nullptr;
  DlgScrollBar* HScrollBarItem = nullptr;
  std::int16_t VScrollClient = -1, HScrollClient = -1;
} kernel;

constexpr std::int16_t VScrollBarId = 30013, HScrollBarId = 30014;
constexpr std::int16_t ScrollRange = 2048;

// StopTimer is given the same owner number as the matching StartTimer, so the two calls must stay
// paired.
constexpr std::int16_t BlinkOwner = 0, RepeatOwner = 1;
constexpr std::uint16_t BlinkPeriod = 400, RepeatPeriod = 50;

// Matches on ClientId, not Role, so a covered client is still found. Closed slots hold -1, and the
// test for id >= 0 keeps a lookup of -1 from matching one of them.
const ClientEntry* FindClient(std::int16_t id) {
  for (const ClientEntry& entry : kernel.Slot)
    if (entry.ClientId == id && id >= 0) return &entry;
  return nullptr;
}

// Both edges belong to the rectangle: X1 = 0 and X2 = 9 cover ten columns.
bool Contains(const ClientEntry& entry, std::int16_t x, std::int16_t y) {
  return entry.X1 <= x && x <= entry.X2 && entry.Y1 <= y && y <= entry.Y2;
}

std::int16_t I16(int value) { return static_cast<std::int16_t>(value); }

void ForgetScrollBars() {
  // The bars were handed over to the dialogs, so these plain pointers are cleared together with
  // them; the relays test for null and then drop the event.
  kernel.VScrollBarItem = kernel.HScrollBarItem = nullptr;
  kernel.VScrollDialog.reset();
  kernel.HScrollDialog.reset();
}

void VScrollRelay(Event e) {
  if (kernel.VScrollBarItem != nullptr) kernel.VScrollBarItem->HandleEvent(e);
}

void HScrollRelay(Event e) {
  if (kernel.HScrollBarItem != nullptr) kernel.HScrollBarItem->HandleEvent(e);
}

// The dialogs' procedure is the application's handler, so the bars' notices
// reach it as EvItem 30013 and 30014.
void OpenScrollBars(Handler handler) {
  const int w = CharWidth, h = CharHeight, maxX = GetMaxX(), maxY = GetMaxY();
  kernel.VScrollDialog = std::make_unique<Dialog>();
  Dialog& v = *kernel.VScrollDialog;
  v.Init(I16(2 * w), I16(maxY - (h + 8) - 2 * w - 2), DfNoSave, handler);
  // With characters 8 wide and GetMaxX() = 639 this gives x = 621, one column right of the main
  // area, which OpenApplication ends at 639 - 19 = 620.
  v.MoveTo(I16(maxX - 2 * w - 2), 0);
  const std::int16_t l = I16(maxY - (h + 8) - 2 * w - 4);
  kernel.VScrollBarItem = v.Add(std::make_unique<VScrollBar>(0, 0, l, l, ScrollRange, VScrollBarId));
  kernel.HScrollDialog = std::make_unique<Dialog>();
  Dialog& hd = *kernel.HScrollDialog;
  hd.Init(I16(maxX - 2 * w - 3), I16(2 * w), DfNoSave, handler);
  hd.MoveTo(0, I16(maxY - 2 * w - h - 10));
  const std::int16_t m = I16(maxX - 2 * w - 4);
  kernel.HScrollBarItem = hd.Add(std::make_unique<HScrollBar>(0, 0, m, m, ScrollRange, HScrollBarId));
  // Client is read after Init and MoveTo, so that the relaying window gets the dialog's final
  // rectangle.
  kernel.VScrollClient = OpenWindow(VScrollRelay, WfNoFrame, "VScrollBar", v.Client.X1, v.Client.Y1, v.Client.X2,
                                    v.Client.Y2);
  kernel.HScrollClient = OpenWindow(HScrollRelay, WfNoFrame, "HScrollBar", hd.Client.X1, hd.Client.Y1,
                                    hd.Client.X2, hd.Client.Y2);
}

// Each bar is drawn in its own client's viewport, and the last one stays selected, so the caller
// has to select its client again.
void DrawScrollBars() {
  if (kernel.VScrollBarItem != nullptr) {
    SelectClient(kernel.VScrollClient);
    kernel.VScrollDialog->Draw();
  }
  if (kernel.HScrollBarItem != nullptr) {
    SelectClient(kernel.HScrollClient);
    kernel.HScrollDialog->Draw();
  }
}

void CloseScrollBars() {
  // Done runs while the dialogs still exist; ForgetScrollBars then destroys them. Without
  // AfScrollBars both are null and are skipped.
  for (std::unique_ptr<Dialog>* dialog : {&kernel.VScrollDialog, &kernel.HScrollDialog})
    if (*dialog) (*dialog)->Done();
  ForgetScrollBars();
}

void ResetClientTable() {
  kernel.GrabClient = kernel.AppClient = MenuClient = -1;
  for (ClientEntry& entry : kernel.Slot) entry.Role = RoleFree;  // the other fields stay
}

}  // namespace

// Returns 0 on success, 30 when an application is already open, or GraphResult() when the font or
// graphics fail. 20 (menu manager) and 34 (no slot for the main area) do not stop the start-up,
// and 34 replaces 20.
std::int16_t OpenApplication(Handler handler, std::uint16_t flags, const std::string& name) {
  const std::string appName = CutTo(name, MaxClientName);
  ApplicationName = CutTo(appName, MaxAppName);
  std::int16_t result = 0;
  kernel.AppFlags = flags;
  ForgetScrollBars();
  ResetClientTable();
  ResetMenuState();
  if (kernel.AppOpen) return 30;
  kernel.AppOpen = true;
  VmInit();
  VmSetLimits();
  if (!(flags & AfNoFont) && !LoadFont()) return GraphResult();
  if (!OpenGraphics()) return GraphResult();
  const std::int16_t h = CharHeight;
  if (!StartMenuManager(appName)) result = 20;
  // With scroll bars the main area leaves room for them at the right and the bottom.
  const int barRoom = (flags & AfScrollBars) ? 2 * CharWidth + 3 : 0;
  // The main area starts right below the menu bar, whose lowest line is at h + 7: with h = 16 the
  // bar fills rows 0 to 23 and the area begins at 24.
  kernel.AppClient = RegisterClient(handler, RoleMain, flags, appName, 0, static_cast<std::int16_t>(h + 8),
                                    I16(GetMaxX() - barRoom), I16(GetMaxY() - barRoom));
  if (flags & AfScrollBars) OpenScrollBars(handler);
  if (kernel.AppClient == -1) result = 34;
  DrawMenuBar(MenuTree);
  DrawScrollBars();
  SelectClient(kernel.AppClient);
  kernel.BlinkTimer = StartTimer(BlinkOwner, TimerPeriodic, BlinkPeriod);
  kernel.RepeatTimer = StartTimer(RepeatOwner, TimerPeriodic, RepeatPeriod);
  kernel.FocusClient = kernel.AppClient;
  return result;
}

// The timers stop first, and the scroll bars close while graphics and the save-under store are
// still up.
void CloseApplication() {
  if (kernel.BlinkTimer != -1) StopTimer(BlinkOwner, kernel.BlinkTimer);
  if (kernel.RepeatTimer != -1) StopTimer(RepeatOwner, kernel.RepeatTimer);
  CloseScrollBars();
  CloseGraphics();
  VmDone();
}

// Takes the lowest free slot, and its number becomes the id; -1 means that all slots are taken.
// Slots are reused, so an id kept after closing may later name another client.
std::int16_t RegisterClient(Handler handler, std::uint8_t role, std::uint16_t flags, const std::string& name,
                            std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  for (std::size_t slot = 0; slot < kernel.Slot.size(); ++slot) {
    ClientEntry& entry = kernel.Slot[slot];
    if (entry.Role != RoleFree) continue;
    entry.Role = role;
    entry.ClientId = static_cast<std::int16_t>(slot);
    entry.Proc = handler;
    entry.Flags = flags;
    entry.Name = CutTo(name, MaxClientName);
    entry.X1 = x1, entry.Y1 = y1, entry.X2 = x2, entry.Y2 = y2;
    return static_cast<std::int16_t>(slot);
  }
  return -1;
}

// An unknown id yields the tiny rectangle 0, 0, 1, 1, so the outputs are always set.
void ClientRect(std::int16_t id, std::int16_t& x1, std::int16_t& y1, std::int16_t& x2, std::int16_t& y2) {
  const ClientEntry* entry = FindClient(id);
  if (!entry) {
    x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    return;
  }
  x1 = entry->X1, y1 = entry->Y1, x2 = entry->X2, y2 = entry->Y2;
}

// An unknown id leaves the current viewport in place.
void SelectClient(std::int16_t id) {
  const ClientEntry* entry = FindClient(id);
  if (!entry) return;
  SetViewport(entry->X1, entry->Y1, entry->X2, entry->Y2);
}

// With the main area at 0, 24 a press at (100, 50) becomes (100, 26). A point outside keeps its
// screen coordinates and only changes its kind. Apply it once per event: a hit stays EvMouse, so a
// second call would subtract the origin again.
void ToClientCoordinates(std::int16_t id, Event& e) {
  if (e.Kind != EvMouse) return;
  std::int16_t x1, y1, x2, y2;
  ClientRect(id, x1, y1, x2, y2);
  if (x1 <= e.X && e.X <= x2 && y1 <= e.Y && e.Y <= y2) {
    e.X = static_cast<std::int16_t>(e.X - x1);
    e.Y = static_cast<std::int16_t>(e.Y - y1);
  } else {
    e.Kind = EvMouseOutside;
  }
}

// Expects screen coordinates. Where rectangles overlap, the lowest slot wins.
std::int16_t ClientAtPoint(const Event& e) {
  for (std::size_t slot = 0; slot < kernel.Slot.size(); ++slot) {
    const ClientEntry& entry = kernel.Slot[slot];
    if (entry.Role == RoleFree || entry.Role == RoleCovered) continue;
    if (Contains(entry, e.X, e.Y)) return static_cast<std::int16_t>(slot);
  }
  return -1;
}

// Never returns null, so callers invoke the result unchecked; DispatchEvent recognises a missing
// client by NILProc.
Handler ClientHandler(std::int16_t id) {
  const ClientEntry* entry = FindClient(id);
  return entry && entry->Proc ? entry->Proc : NILProc;
}

// Delivers directly, past grab and focus, and puts the caller's viewport back afterwards.
void SendToClient(const Event& e, std::int16_t id) {
  Event copy = e;
  std::int16_t x1, y1, x2, y2;
  GetViewport(x1, y1, x2, y2);
  const Handler handler = ClientHandler(id);
  SelectClient(id);
  // An outside event still carries screen coordinates; as EvMouse it can be translated for this
  // client.
  if (copy.Kind == EvMouseOutside) copy.Kind = EvMouse;
  ToClientCoordinates(id, copy);
  handler(copy);
  SetViewport(x1, y1, x2, y2);
}

void DispatchEvent(const Event& event) {
  Event e = event;
  // A grab takes every event, keys included, before menu keys or focus are looked at.
  if (kernel.GrabClient != -1) {
    ToClientCoordinates(kernel.GrabClient, e);
    SelectClient(kernel.GrabClient);
    ClientHandler(kernel.GrabClient)(e);
    return;
  }
  if (e.Kind != EvMouse) {
    if (MenuTitleForKey(MenuTree, e) != -1) {
      MenuManager(e);
      return;
    }
    // Commands, such as a chosen menu item, go to the main application whatever had the focus; the
    // next line turns 0 into its id. The same happens when a click left the focus on slot 0.
    if (e.Kind == EvCommand) kernel.FocusClient = 0;
    if (kernel.FocusClient == 0) kernel.FocusClient = kernel.AppClient;
    Handler handler = ClientHandler(kernel.FocusClient);
    SelectClient(kernel.FocusClient);
    // Selecting a missing client did nothing, so the main client's viewport has to be set here
    // too. FocusClient itself stays unchanged.
    if (handler == NILProc) {  // the focus client has gone
      handler = ClientHandler(kernel.AppClient);
      SelectClient(kernel.AppClient);
    }
    handler(e);
    return;
  }
  const std::int16_t target = ClientAtPoint(e);
  if (target != -1) {
    // Any mouse event over a client moves the focus, not just a press. It is set before the call,
    // so a change made by the handler lasts.
    kernel.FocusClient = target;
    ToClientCoordinates(target, e);
    SelectClient(target);
    ClientHandler(target)(e);
    return;
  }
  // No client was hit: the main application gets the event with its screen coordinates
  // untranslated.
  SelectClient(kernel.AppClient);
  ClientHandler(kernel.AppClient)(e);
  kernel.FocusClient = kernel.AppClient;
}

std::int16_t MainClientId() { return kernel.AppClient; }

MenuRecord* GetMenuTree() { return MenuTree; }

// Grabs do not nest: a new one replaces the old, and ReleaseEvents ends it altogether.
void GrabEvents(std::int16_t id) { kernel.GrabClient = id; }

void ReleaseEvents() { kernel.GrabClient = -1; }

// Only the hit test skips a covered client; it can still be selected, hold the focus and receive
// events by id.
void CoverClient(std::int16_t id) {
  if (id < 0 || id >= ClientSlots) return;
  kernel.Slot[id].Role = RoleCovered;
}

void UncoverClient(std::int16_t id) {
  if (id < 0 || id >= ClientSlots) return;
  // The role before covering is not stored, so it is derived from the id.
  kernel.Slot[id].Role = id == kernel.AppClient ? RoleMain : RoleWindow;
}

// Belongs to nobody: the event is reported and dropped.
void NILProc(Event) { ShowMessage(40, 40, Cp437Text("NILProc schluckt das Event! ")); }

// Indexed by slot, not looked up by id, so closed slots can be inspected too. Out of range gives a
// default entry with ClientId -1.
ClientInfo ClientSlot(int slot) {
  if (slot < 0 || slot >= ClientSlots) return {};
  const ClientEntry& entry = kernel.Slot[slot];
  return ClientInfo{entry.Role, entry.ClientId, entry.Flags, entry.Name, entry.X1, entry.Y1, entry.X2, entry.Y2};
}

std::int16_t FocusClientId() { return kernel.FocusClient; }
std::int16_t GrabClientId() { return kernel.GrabClient; }

// The handler and rectangle stay behind, but with ClientId -1 no lookup reaches them. If the
// client had the focus, DispatchEvent falls back to the main application.
void FreeClientSlot(int slot) {
  if (slot < 0 || slot >= ClientSlots) return;
  kernel.Slot[slot].Role = RoleFree;
  kernel.Slot[slot].ClientId = -1;
  kernel.Slot[slot].Name.clear();
}

std::uint16_t ApplicationFlags() { return kernel.AppFlags; }

void ResetApplicationState() {
  // This also clears AppOpen, so a later OpenApplication no longer returns 30.
  kernel = Kernel{};
  MenuClient = -1;
}

// Changes only the id; the slot's role and the focus stay as they are.
void SetAppClient(std::int16_t id) { kernel.AppClient = id; }

void SetApplicationFlags(std::uint16_t flags) { kernel.AppFlags = flags; }
