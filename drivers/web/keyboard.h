// The page's keys as the PC keyboard delivers them. A key press comes as the
// browser reports it: the physical key (its `code`, named after the US
// position: "KeyA", "Digit1", "ArrowUp"), the character or key name it
// makes (its `key`: "a", "ä", "@", "Enter", "Dead") and the modifiers held.
//
// Keys that a browser keeps for itself reach the program by other keys:
// Alt+PgUp and Alt+PgDn are Ctrl+PgUp and Ctrl+PgDn, Ctrl+Alt+letter is
// Ctrl+letter (for Ctrl+W, Ctrl+T, Ctrl+N), unless it types a character
// (AltGr on some systems is Ctrl+Alt).
#pragma once

#include <cstdint>
#include <string_view>

#include "drivers/core/keys.h"

namespace vdi {

// Modifier bits as the page passes them.
enum WebModifier : unsigned {
  WebShift = 1,
  WebCtrl = 2,
  WebAlt = 4,
  WebAltGraph = 8,
};

struct WebKeyPress {
  enum class Kind : std::uint8_t {
    Nothing,  // no key of the PC keyboard (modifiers alone, dead keys, ...)
    Key,      // Key goes into the type-ahead buffer
    Break,    // Ctrl+Break (Ctrl+Pause)
  };
  Kind What = Kind::Nothing;
  KeyStroke Key;
};

// The PC scan code of a physical key; 0 for keys the PC keyboard lacks.
std::uint8_t WebPhysicalScan(std::string_view code);

WebKeyPress TranslateWebKey(std::string_view code, std::string_view key, unsigned modifiers);

// The BIOS shift-state bits of the page's modifiers.
std::uint8_t WebShiftBits(unsigned modifiers);

}  // namespace vdi
