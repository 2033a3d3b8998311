// The main application, the client table and the event dispatcher.
#pragma once

#include <cstdint>
#include <string>

#include "platform/events.h"

// Every handler receives its own copy of the event.
using Handler = void (*)(Event e);

enum ClientRole : std::uint8_t {
  RoleFree = 0,
  RoleMain = 1,
  RoleMenu = 2,
  RoleWindow = 3,
  RoleCovered = 4,  // the main application under drawing windows: skipped by the hit test
};

enum ApplicationFlags : std::uint16_t {
  AfNoFont = 1,
  AfNoHelpKey = 8,
  AfScrollBars = 16,
};

inline constexpr int ClientSlots = 8;

struct MenuRecord;

std::int16_t OpenApplication(Handler handler, std::uint16_t flags, const std::string& name);
void CloseApplication();
void DispatchEvent(const Event& e);

std::int16_t RegisterClient(Handler handler, std::uint8_t role, std::uint16_t flags, const std::string& name,
                            std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void ClientRect(std::int16_t id, std::int16_t& x1, std::int16_t& y1, std::int16_t& x2, std::int16_t& y2);
void SelectClient(std::int16_t id);
void ToClientCoordinates(std::int16_t id, Event& e);
std::int16_t ClientAtPoint(const Event& e);
Handler ClientHandler(std::int16_t id);
void SendToClient(const Event& e, std::int16_t id);
std::int16_t MainClientId();
MenuRecord* GetMenuTree();
void GrabEvents(std::int16_t id);
void ReleaseEvents();
void CoverClient(std::int16_t id);
void UncoverClient(std::int16_t id);
void NILProc(Event e);

// What the client table holds, for the window layer and tests.
struct ClientInfo {
  std::uint8_t Role = RoleFree;
  std::int16_t ClientId = -1;
  std::uint16_t Flags = 0;
  std::string Name;
  std::int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
ClientInfo ClientSlot(int slot);
std::int16_t FocusClientId();
std::int16_t GrabClientId();
// Marks a slot's entry as closed, without a name (the window layer's CloseWindow).
void FreeClientSlot(int slot);
// The flags given to OpenApplication (AfNoHelpKey for the menu bar).
std::uint16_t ApplicationFlags();

// Start-up state of the kernel: no application opened yet.
void ResetApplicationState();
// Makes Id the main application's client, as OpenApplication does (tests).
void SetAppClient(std::int16_t id);
// Sets the application flags as OpenApplication does (tests).
void SetApplicationFlags(std::uint16_t flags);
