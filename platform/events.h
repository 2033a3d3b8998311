// The event record, the posted and mouse rings, the 17 software timers and
// GetEvent, which turns them and the keyboard into events without waiting.
#pragma once

#include <cstddef>
#include <cstdint>

enum EventKind : std::uint8_t {
  EvMouse = 0,
  EvMouseOutside = 2,
  EvKey = 3,
  EvAltKey = 4,
  EvCtrlKey = 5,
  EvExtKey = 6,
  EvRedraw = 7,
  EvCommand = 10,
  EvItem = 11,
  EvTimer = 12,
  EvCaption = 13,
  EvNothing = 15,
};

// Bits of Event::Buttons, as the mouse driver's condition mask.
enum MouseButtonBits : std::uint8_t {
  MbMoved = 1,
  MbLeftPressed = 2,
  MbLeftReleased = 4,
  MbRightPressed = 8,
  MbRightReleased = 16,
  MbMiddlePressed = 32,
  MbMiddleReleased = 64,
};

// The 11-byte event record. The variants overlay one another from offset 3;
// bytes a kind does not name keep what the record held before.
#pragma pack(push, 1)
struct Event {
  std::uint16_t Time;  // tick counter when GetEvent returned the event
  EventKind Kind;
  union {
    struct {             // EvMouse, EvMouseOutside, EvCaption
      std::uint8_t Buttons;
      std::int16_t X;
      std::int16_t Y;
    };
    std::uint8_t Code;   // the key kinds
    struct {             // EvCommand (Id only), EvItem, EvTimer
      std::int16_t Id;
      union {
        std::int16_t Notice;  // EvItem
        std::int16_t Timer;   // EvTimer: the timer handle
      };
      std::uint32_t DialogRef;  // EvItem: the dialog concerned
    };
    std::uint8_t Payload[8];
  };
};
#pragma pack(pop)
static_assert(sizeof(Event) == 11);
static_assert(offsetof(Event, X) == 4 && offsetof(Event, Y) == 6 && offsetof(Event, Notice) == 5 &&
              offsetof(Event, DialogRef) == 7);

// Timer modes of StartTimer.
enum TimerMode : std::int16_t { TimerFree = 0, TimerOneShot = 1, TimerPeriodic = 2 };

inline constexpr int TimerSlots = 17;

void GetEvent(Event& e);
void PutEvent(const Event& e);
void FlushEvents();
std::int16_t StartTimer(std::int16_t id, std::int16_t mode, std::uint16_t milliseconds);
void StopTimer(std::int16_t id, std::int16_t handle);
std::uint16_t TickCount();

// The tick handler: runs once for every timer tick while the hook is installed.
void TimerTick();
void InstallTimerHook();
void RemoveTimerHook();
bool TimerHookInstalled();
// Frees all 17 timer slots (OpenGraphics and CloseGraphics do this).
void ClearTimerSlots();

// Stores one mouse-queue entry; false when the ring is full. Only the mouse
// callback writes the head.
bool PutMouseEntry(std::uint16_t mask, std::int16_t x, std::int16_t y);

// BIOS keyboard service function numbers used by GetEvent.
extern std::uint8_t KeyReadFunction;
extern std::uint8_t KeyPeekFunction;

// The platform layer's start-up state of this module.
void ResetEventState();
