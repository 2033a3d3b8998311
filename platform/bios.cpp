#include "platform/bios.h"

#include <array>
#include <csignal>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace {

constexpr int BufferSlots = 16;  // one stays empty: 15 keys at most
constexpr int BreakStatus = 255;

struct Keyboard {
  std::array<KeyStroke, BufferSlots> Buffer{};
  int Head = 0;  // next key to read
  int Tail = 0;  // next free slot
  std::uint32_t LastTick = 0;
  bool TickKnown = false;
  std::uint16_t RawX = 0, RawY = 0, Buttons = 0;
  bool MouseKnown = false;
} keyboard;

volatile std::sig_atomic_t breakRequested = 0;
// Removes the files a signal must not leave behind; async-signal-safe.
void (*volatile signalCleanup)() = nullptr;

// The first signal asks for the end at the next poll, where the exit
// procedure runs. A second one before that poll ends the program at once,
// after removing the files a poll would have removed.
void OnSignal(int) {
  if (breakRequested) {
    if (void (*cleanup)() = signalCleanup) cleanup();
    _exit(BreakStatus);
  }
  breakRequested = 1;
}

bool Empty() { return keyboard.Head == keyboard.Tail; }

// The standard functions know only the keys of the old keyboard: keys that
// exist only on the enhanced one are dropped, the grey keys' E0h becomes 0.
bool StandardForm(KeyStroke& key) {
  const bool extended = key.Character == 0 || key.Character == 0xE0;
  if (extended && key.Scan > 0x84) return false;
  if (key.Character == 0xE0 && key.Scan != 0) key.Character = 0;
  return true;
}

bool PeekBuffer(std::uint8_t function, KeyStroke& key) {
  const bool standard = function == KbRead || function == KbPeek;
  while (!Empty()) {
    key = keyboard.Buffer[keyboard.Head];
    if (!standard || StandardForm(key)) return true;
    keyboard.Head = (keyboard.Head + 1) % BufferSlots;
  }
  return false;
}

}  // namespace

bool BiosPutKey(std::uint8_t character, std::uint8_t scan) {
  const int next = (keyboard.Tail + 1) % BufferSlots;
  if (next == keyboard.Head) return false;
  keyboard.Buffer[keyboard.Tail] = KeyStroke{character, scan};
  keyboard.Tail = next;
  return true;
}

int BiosKeysWaiting() { return (keyboard.Tail - keyboard.Head + BufferSlots) % BufferSlots; }

void BiosClearKeys() { keyboard.Head = keyboard.Tail = 0; }

bool BiosKeyPeek(std::uint8_t function, KeyStroke& key) {
  PollHost();
  return PeekBuffer(function, key);
}

KeyStroke BiosKeyRead(std::uint8_t function) {
  KeyStroke key;
  while (!PeekBuffer(function, key)) PollHost();
  keyboard.Head = (keyboard.Head + 1) % BufferSlots;
  return key;
}

std::uint8_t BiosShiftState() { return DriverLoaded() ? HostShiftState() : 0; }

void PollHost() {
  CheckBreak();
  if (!DriverLoaded()) return;
  if (HostPoll() == VdiPollBreak) Fail(BreakStatus);
  CheckBreak();
  // Timer ticks that passed since the last poll, one TimerTick each.
  const std::uint32_t now = HostTickCount();
  if (!keyboard.TickKnown) keyboard.LastTick = now;
  keyboard.TickKnown = true;
  while (keyboard.LastTick != now) {
    ++keyboard.LastTick;
    if (TimerHookInstalled()) TimerTick();
  }
  // The mouse driver calls back when the counters or buttons changed.
  std::uint16_t rawX = 0, rawY = 0, buttons = 0;
  HostMouseRead(rawX, rawY, buttons);
  const bool changed = !keyboard.MouseKnown || rawX != keyboard.RawX || rawY != keyboard.RawY ||
                       buttons != keyboard.Buttons;
  keyboard.RawX = rawX, keyboard.RawY = rawY, keyboard.Buttons = buttons;
  keyboard.MouseKnown = true;
  if (changed && MouseDriverHooked()) MouseCallback(buttons, rawX, rawY);
}

void ResetHostInput() {
  keyboard.LastTick = HostTickCount();
  keyboard.TickKnown = true;
  keyboard.MouseKnown = false;
}

void CheckBreak() {
  if (breakRequested) {
    breakRequested = 0;
    Fail(BreakStatus);
  }
}

void InstallBreakHandlers() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // One handler at a time: the second signal finds the first one's flag.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void SetSignalCleanup(void (*cleanup)()) { signalCleanup = cleanup; }

BreakSignalsHeld::BreakSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

BreakSignalsHeld::~BreakSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
