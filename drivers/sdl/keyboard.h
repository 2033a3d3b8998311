// The window's keys as the PC keyboard delivers them. A key press is judged
// by the physical key (SDL scancode, whose names are the US positions) and
// the modifiers held; printable characters come from the host's text input,
// converted to code page 437, with the scan code of the key that typed them.
//
// The left Alt key is Alt; the right one is AltGr, as on the German
// keyboard, so its characters (@, \, the euro sign...) arrive as text.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <vector>

#include "drivers/core/keys.h"

namespace vdi {

// What one key press means.
struct KeyPress {
  enum class Kind : std::uint8_t {
    Nothing,  // no key of the PC keyboard (modifiers, locks, ...)
    Key,      // Key is delivered as it stands
    Text,     // the host's text input brings the characters; Key.Scan is the key's scan code
    Break,    // Ctrl+Break
  };
  Kind What = Kind::Nothing;
  KeyStroke Key;
};

// The PC scan code of a physical key (its position on the keyboard); 0 for
// keys the PC keyboard does not have.
std::uint8_t PhysicalScan(SDL_Scancode scancode);

// The meaning of a key press with the modifiers Mod (SDL_Keymod bits).
// Keycode is the key's letter in the host's layout; it decides the
// character of Ctrl+letter. Alt+letter is (0, physical scan code), so the
// letter is the German layout's letter at that position.
KeyPress TranslateKey(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod);

// The BIOS shift-state bits of SDL modifiers.
std::uint8_t ShiftBits(std::uint16_t mod);

// Pairs each text input with the key press that typed it, so that a key is
// delivered once: a press that is delivered as a key (Alt+A, Ctrl+A) drops
// the text that the host makes of it, and a printable key waits for its text.
class KeyboardInput {
 public:
  void Reset() { *this = KeyboardInput{}; }
  KeyPress KeyDown(const SDL_Keysym& key);
  void KeyUp(const SDL_Keysym& key);
  // The keys of a text input event, in order. Text without a key press
  // (composed or pasted) takes the scan code of the German key for each
  // character.
  std::vector<KeyStroke> Text(const char* utf8);

 private:
  enum class Expect : std::uint8_t { Nothing, Drop, Scan };
  Expect expect_ = Expect::Nothing;
  SDL_Scancode from_ = SDL_SCANCODE_UNKNOWN;  // the press that set expect_
  std::uint8_t scan_ = 0;
};

}  // namespace vdi
