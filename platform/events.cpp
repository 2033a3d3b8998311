/*
 * Merges four sources of input into single events. PutEvent and PutMouseEntry fill two rings,
 * TimerTick marks expired timers, and keys wait in the BIOS buffer. Each GetEvent call takes at
 * most one event, looking at posted events first, then the mouse, timers and keys, so a key is
 * read only when nothing else is pending. All of this state sits in one object, which
 * ResetEventState replaces as a whole.
 */
#include "platform/events.h"

#include <array>
#include <cmath>
#include <cstring>

#include "platform/bios.h"
#include "platform/mouse.h"

std::uint8_t KeyReadFunction = KbRead;
std::uint8_t KeyPeekFunction = KbPeek;

namespace {

// Each ring holds at most 15 entries: head equal to tail means empty, so one place stays unused to
// tell a full ring from an empty one.
constexpr int RingSize = 16;

struct MouseEntry {
  std::uint16_t Mask = 0;
  std::int16_t X = 0;
  std::int16_t Y = 0;
};

// Mode says whether the slot is counting, Fired whether an event is waiting. They are separate
// because a one-shot timer stops counting before its event is fetched.
struct TimerSlot {
  std::int16_t Owner = 0;
  std::uint16_t Mode = TimerFree;
  std::uint16_t Reload = 0;
  std::uint16_t Count = 0;
  bool Fired = false;
};

struct EventState {
  std::array<Event, RingSize> Posted{};
  std::uint16_t PostHead = 0;
  std::uint16_t PostTail = 0;
  std::array<MouseEntry, RingSize> Mouse{};
  std::uint16_t MouseHead = 0;  // written only by the mouse callback
  std::uint16_t MouseTail = 0;  // written only by GetEvent and FlushEvents
  std::array<TimerSlot, TimerSlots> Timers{};
  std::uint16_t Ticks = 0;      // counts down, one per tick
  bool TimerHooked = false;
} events;

// Scan codes of the Alt+letter keys of the German layout.
constexpr const char* AltLetters = "QWERTZUIOPASDFGHJKLYXCVBNM";

// Maps the three letter rows to a 1-based place in AltLetters. Scan 10h gives 1 (Q), 1Eh gives 11
// (A) and 2Ch gives 20 (Y). Letter is left unchanged when the result is false.
bool AltLetter(std::uint8_t scan, std::uint8_t& letter) {
  int index = 0;
  if (scan >= 0x10 && scan <= 0x19) index = scan - 15;
  else if (scan >= 0x1E && scan <= 0x26) index = scan - 19;
  else if (scan >= 0x2C && scan <= 0x32) index = scan - 24;
  else return false;
  letter = static_cast<std::uint8_t>(AltLetters[index - 1]);
  return true;
}

bool IsExtendedKey(std::uint8_t scan) {
  return (scan >= 0x3B && scan <= 0x44) || scan == 0x47 || scan == 0x48 || scan == 0x49 || scan == 0x4B ||
         scan == 0x4D || scan == 0x4F || scan == 0x50 || scan == 0x51 || scan == 0x76 || scan == 0x84 ||
         scan == 0x85 || scan == 0x86;
}

constexpr std::uint8_t ScanUp = 0x48, ScanLeft = 0x4B, ScanRight = 0x4D, ScanDown = 0x50;

// Expects Kind to be EvNothing on entry. A key with character 0 or E0h that neither scan test
// recognises leaves it so, although the key has been consumed.
void TranslateKey(Event& e, KeyStroke key) {
  if (key.Character == 0 || key.Character == 0xE0) {
    std::uint8_t letter = 0;
    if (AltLetter(key.Scan, letter)) {
      e.Kind = EvAltKey;
      e.Code = letter;
    } else if (IsExtendedKey(key.Scan)) {
      e.Kind = EvExtKey;
      e.Code = key.Scan;
    }
  } else if (key.Character <= 26) {
    e.Kind = EvCtrlKey;
    // Moves 1 to 26 onto the lower-case letters: 3 becomes 99, "c". Enter, character 13, therefore
    // arrives as the control key "m".
    e.Code = static_cast<std::uint8_t>(key.Character + 96);
  } else {
    e.Kind = EvKey;
    e.Code = key.Character;
  }
}

// Without a mouse, Shift and the arrow keys move the cursor one pixel.
void EmulateMouse(Event& e) {
  if (MousePresent || e.Kind != EvExtKey) return;
  const std::uint8_t code = e.Code;
  if (code != ScanUp && code != ScanLeft && code != ScanRight && code != ScanDown) return;
  // Bits 0 and 1 are the right and left Shift keys; either one is enough.
  if ((BiosShiftState() & 0x03) == 0) return;
  // While the mouse is suspended the cursor stays put, but the key still becomes a mouse event at
  // the present position.
  if (!MouseSuspended()) {
    std::int16_t x = MouseX;
    std::int16_t y = MouseY;
    if (code == ScanUp) --y;
    if (code == ScanDown) ++y;
    if (code == ScanLeft) --x;
    if (code == ScanRight) ++x;
    SetMousePos(x, y);
  }
  e.Kind = EvMouse;
  e.Buttons = MbMoved;
  // Read after SetMousePos, so the event reports the position that call left.
  e.X = MouseX;
  e.Y = MouseY;
}

std::uint16_t Next(std::uint16_t index) { return static_cast<std::uint16_t>((index + 1) % RingSize); }

}  // namespace

void GetEvent(Event& e) {
  e.Kind = EvNothing;
  if (events.PostHead != events.PostTail) {
    std::memcpy(&e, &events.Posted[events.PostTail], sizeof(Event));
    events.PostTail = Next(events.PostTail);
  } else if (events.MouseHead != events.MouseTail) {
    const MouseEntry& entry = events.Mouse[events.MouseTail];
    e.Kind = EvMouse;
    e.Buttons = static_cast<std::uint8_t>(entry.Mask & 0xFF);
    e.X = entry.X;
    e.Y = entry.Y;
    events.MouseTail = Next(events.MouseTail);
  } else {
    bool timerFired = false;
    // The lowest fired slot wins; the others keep their flag for later calls. A periodic timer
    // that expires several times before it is fetched yields one event.
    for (int slot = 0; slot < TimerSlots; ++slot) {
      TimerSlot& timer = events.Timers[slot];
      if (!timer.Fired) continue;
      e.Kind = EvTimer;
      e.Id = timer.Owner;
      e.Timer = static_cast<std::int16_t>(slot);
      timer.Fired = false;
      timerFired = true;
      break;
    }
    KeyStroke key;
    // Peeking first means the read is made only when a key is waiting.
    if (!timerFired && BiosKeyPeek(KeyPeekFunction, key)) TranslateKey(e, BiosKeyRead(KeyReadFunction));
  }
  EmulateMouse(e);
  // Overwrites the time of a posted event as well: Time is when the event was fetched.
  e.Time = events.Ticks;
}

void PutEvent(const Event& e) {
  const std::uint16_t next = Next(events.PostHead);
  // When the ring is full the new event is dropped and the older ones stay.
  if (next == events.PostTail) return;
  std::memcpy(&events.Posted[events.PostHead], &e, sizeof(Event));
  events.PostHead = next;
}

void FlushEvents() {
  BiosClearKeys();
  // The mouse callback writes MouseHead, so it is held off while both indexes are reset.
  SuspendMouse();
  events.MouseTail = events.MouseHead = 0;
  ResumeMouse();
  events.PostHead = events.PostTail = 0;
}

bool PutMouseEntry(std::uint16_t mask, std::int16_t x, std::int16_t y) {
  const std::uint16_t next = Next(events.MouseHead);
  if (next == events.MouseTail) return false;
  events.Mouse[events.MouseHead] = MouseEntry{mask, x, y};
  // Advanced last, so the reader never sees an entry that is not filled in yet.
  events.MouseHead = next;
  return true;
}

std::int16_t StartTimer(std::int16_t id, std::int16_t mode, std::uint16_t milliseconds) {
  // Rounds to the nearest tick: 1000 ms is 18.2 and becomes 18, while 20 ms becomes 0 and fires on
  // the next tick.
  const auto ticks = static_cast<std::uint16_t>(std::lround(milliseconds * 18.2 / 1000.0));
  if (mode != TimerOneShot && mode != TimerPeriodic) return -1;
  for (int slot = 0; slot < TimerSlots; ++slot) {
    TimerSlot& timer = events.Timers[slot];
    if (timer.Mode != TimerFree) continue;
    timer.Owner = id;
    timer.Reload = ticks;
    timer.Count = ticks;
    timer.Fired = false;
    timer.Mode = static_cast<std::uint16_t>(mode);  // last: the slot goes live complete
    return static_cast<std::int16_t>(slot);
  }
  return -1;
}

void StopTimer(std::int16_t id, std::int16_t handle) {
  if (handle < 0 || handle >= TimerSlots) return;
  TimerSlot& timer = events.Timers[handle];
  // Only the id that started the timer can stop it. Clearing Fired below also discards an expiry
  // not yet fetched.
  if (timer.Owner != id) return;
  timer.Mode = TimerFree;
  timer.Fired = false;
}

// The counter runs down and wraps, so elapsed time is the earlier value minus the later one in 16
// bits: from 0 to 65533 is 3 ticks.
std::uint16_t TickCount() { return events.Ticks; }

void TimerTick() {
  --events.Ticks;
  for (TimerSlot& timer : events.Timers) {
    if (timer.Mode == TimerFree) continue;
    // The test keeps a count of 0 from wrapping to 65535.
    if (timer.Count != 0) --timer.Count;
    if (timer.Count != 0) continue;
    timer.Fired = true;
    // Frees the slot but leaves Fired set, so GetEvent still delivers the last event.
    if (timer.Mode == TimerOneShot) timer.Mode = TimerFree;
    else if (timer.Mode == TimerPeriodic) timer.Count = timer.Reload;
  }
}

void InstallTimerHook() {
  // A second call must not restart Ticks while it is in use.
  if (events.TimerHooked) return;
  events.Ticks = 0;
  events.TimerHooked = true;
}

void RemoveTimerHook() { events.TimerHooked = false; }

bool TimerHookInstalled() { return events.TimerHooked; }

void ClearTimerSlots() {
  for (TimerSlot& timer : events.Timers) timer.Mode = TimerFree;
}

void ResetEventState() {
  // Also clears TimerHooked, so InstallTimerHook has to be called again afterwards.
  events = EventState{};
  KeyReadFunction = KbRead;
  KeyPeekFunction = KbPeek;
  BiosClearKeys();
}
