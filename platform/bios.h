// The emulated BIOS keyboard: a type-ahead buffer of (character, scan code)
// pairs filled from the host module at every poll, with the standard and
// enhanced read and peek functions and the shift state. A poll also runs the
// timer ticks and the mouse callback for what happened since the last one.
#pragma once

#include <csignal>
#include <cstdint>

struct KeyStroke {
  std::uint8_t Character = 0;
  std::uint8_t Scan = 0;
};

// Keyboard service functions (interrupt 16h): 00h/10h read, waiting for a
// key; 01h/11h peek; 02h shift state.
inline constexpr std::uint8_t KbRead = 0x00;
inline constexpr std::uint8_t KbPeek = 0x01;
inline constexpr std::uint8_t KbShiftState = 0x02;
inline constexpr std::uint8_t KbExtRead = 0x10;
inline constexpr std::uint8_t KbExtPeek = 0x11;

// Peek: true and the key when one is waiting (it stays in the buffer).
bool BiosKeyPeek(std::uint8_t function, KeyStroke& key);
// Read: waits (polling the host) until a key is there, then removes it.
KeyStroke BiosKeyRead(std::uint8_t function);
std::uint8_t BiosShiftState();

// The type-ahead buffer: 15 keys at most, as the BIOS keeps them.
bool BiosPutKey(std::uint8_t character, std::uint8_t scan);
int BiosKeysWaiting();
void BiosClearKeys();

// One poll point: the host's input, the timer ticks and the mouse callback.
void PollHost();

// Ends the program with status 255 when Ctrl+Break or a signal asked for it.
void CheckBreak();
// Installs the SIGINT and SIGTERM handlers that ask for the end; a second
// signal before the next poll ends the program at once with 255, after
// Cleanup (set by SetSignalCleanup) has run.
void InstallBreakHandlers();
// Cleanup runs inside the signal handler: it may only call
// async-signal-safe functions. Null for none.
void SetSignalCleanup(void (*cleanup)());
// While one lives, SIGINT and SIGTERM wait: a file and the record of its
// name change together, as one step for the handler.
class BreakSignalsHeld {
 public:
  BreakSignalsHeld();
  ~BreakSignalsHeld();
  BreakSignalsHeld(const BreakSignalsHeld&) = delete;
  BreakSignalsHeld& operator=(const BreakSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};
// Forgets the host's last tick and mouse readings (a new driver was bound).
void ResetHostInput();
