// The canvas driver's keys without a browser: the page's key events (the
// physical key's code, the key's character or name, the modifiers) to PC
// key codes, and the keys that stand in for those a browser keeps.
#include "drivers/web/keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/driver_api.h"

namespace {

using vdi::WebKeyPress;
using Kind = WebKeyPress::Kind;

constexpr unsigned Shift = vdi::WebShift, Ctrl = vdi::WebCtrl, Alt = vdi::WebAlt, AltGr = vdi::WebAltGraph;

// Both codes as two hex digits, so that a mismatch is printed in readable form. The mask keeps
// only the low byte: a code held as the signed byte -108 and the int 0x94 both print as "94". The
// text "94 27" with its terminating zero needs six of the eight bytes.
std::string Codes(int character, int scan) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X %02X", character & 0xFF, scan & 0xFF);
  return text;
}

TEST(WebKeyboardTest, KeyEventsGiveThePcKeyCodes) {
  // One key event and the press expected from it. The character is 0 for keys that give a scan
  // code only, and both codes are unused fillers in rows whose kind is not Key.
  struct KeyCase {
    const char* what;
    const char* code;
    const char* key;
    unsigned modifiers;
    Kind kind;
    int character, scan;
  };
  const KeyCase cases[] = {
      {"Enter", "Enter", "Enter", 0, Kind::Key, 13, 0x1C},
      {"Enter of the pad", "NumpadEnter", "Enter", 0, Kind::Key, 13, 0x1C},
      {"Ctrl+Enter", "Enter", "Enter", Ctrl, Kind::Key, 10, 0x1C},
      {"Esc", "Escape", "Escape", 0, Kind::Key, 27, 0x01},
      {"Tab", "Tab", "Tab", 0, Kind::Key, 9, 0x0F},
      {"Shift+Tab", "Tab", "Tab", Shift, Kind::Key, 0, 0x0F},
      {"Backspace", "Backspace", "Backspace", 0, Kind::Key, 8, 0x0E},
      {"F1", "F1", "F1", 0, Kind::Key, 0, 0x3B},
      {"F11", "F11", "F11", 0, Kind::Key, 0, 0x85},
      {"Shift+F1", "F1", "F1", Shift, Kind::Key, 0, 0x54},
      {"Up", "ArrowUp", "ArrowUp", 0, Kind::Key, 0xE0, 0x48},
      {"Shift+Left", "ArrowLeft", "ArrowLeft", Shift, Kind::Key, 0xE0, 0x4B},
      {"PgDn", "PageDown", "PageDown", 0, Kind::Key, 0xE0, 0x51},
      {"Ctrl+PgUp", "PageUp", "PageUp", Ctrl, Kind::Key, 0xE0, 0x84},
      {"Ctrl+PgDn", "PageDown", "PageDown", Ctrl, Kind::Key, 0xE0, 0x76},
      {"Alt+PgUp stands in for Ctrl+PgUp", "PageUp", "PageUp", Alt, Kind::Key, 0xE0, 0x84},
      {"Alt+PgDn stands in for Ctrl+PgDn", "PageDown", "PageDown", Alt, Kind::Key, 0xE0, 0x76},
      {"Insert", "Insert", "Insert", 0, Kind::Key, 0xE0, 0x52},
      {"Delete", "Delete", "Delete", 0, Kind::Key, 0xE0, 0x53},
      {"a", "KeyA", "a", 0, Kind::Key, 'a', 0x1E},
      {"Shift+a", "KeyA", "A", Shift, Kind::Key, 'A', 0x1E},
      {"z where the German keyboard has it", "KeyY", "z", 0, Kind::Key, 'z', 0x15},
      {"space", "Space", " ", 0, Kind::Key, ' ', 0x39},
      {"umlaut o", "Semicolon", "\xC3\xB6", 0, Kind::Key, 0x94, 0x27},
      {"umlaut A", "Quote", "\xC3\x84", Shift, Kind::Key, 0x8E, 0x28},
      {"umlaut u", "BracketLeft", "\xC3\xBC", 0, Kind::Key, 0x81, 0x1A},
      {"sharp s", "Minus", "\xC3\x9F", 0, Kind::Key, 0xE1, 0x0C},
      {"Alt+D", "KeyD", "d", Alt, Kind::Key, 0, 0x20},
      {"Alt+Y on the German keyboard", "KeyZ", "y", Alt, Kind::Key, 0, 0x2C},
      {"Alt+Shift+F", "KeyF", "F", Alt | Shift, Kind::Key, 0, 0x21},
      {"Alt+1", "Digit1", "1", Alt, Kind::Key, 0, 0x78},
      {"Alt+0", "Digit0", "0", Alt, Kind::Key, 0, 0x81},
      {"Ctrl+A", "KeyA", "a", Ctrl, Kind::Key, 1, 0x1E},
      {"Ctrl+Z in the host's layout", "KeyY", "z", Ctrl, Kind::Key, 26, 0x15},
      {"Ctrl+W", "KeyW", "w", Ctrl, Kind::Key, 23, 0x11},
      {"Ctrl+Alt+W stands in for Ctrl+W", "KeyW", "w", Ctrl | Alt, Kind::Key, 23, 0x11},
      {"Ctrl+Alt+T stands in for Ctrl+T", "KeyT", "t", Ctrl | Alt, Kind::Key, 20, 0x14},
      {"AltGr+Q as AltGraph", "KeyQ", "@", AltGr, Kind::Key, '@', 0x10},
      {"AltGr+Q as Ctrl+Alt", "KeyQ", "@", Ctrl | Alt | AltGr, Kind::Key, '@', 0x10},
      {"AltGr+7", "Digit7", "{", AltGr, Kind::Key, '{', 0x08},
      {"pad 7 with NumLock", "Numpad7", "7", 0, Kind::Key, '7', 0x47},
      {"pad 7 without NumLock", "Numpad7", "Home", 0, Kind::Key, 0, 0x47},
      {"Ctrl+pad 7", "Numpad7", "Home", Ctrl, Kind::Key, 0, 0x77},
      {"Ctrl+Pause", "Pause", "Pause", Ctrl, Kind::Break, 0, 0},
      {"Ctrl+Pause reported as Cancel", "Pause", "Cancel", Ctrl, Kind::Break, 0, 0},
      {"Pause alone", "Pause", "Pause", 0, Kind::Nothing, 0, 0},
      {"Shift alone", "ShiftLeft", "Shift", Shift, Kind::Nothing, 0, 0},
      {"a dead key", "Equal", "Dead", 0, Kind::Nothing, 0, 0},
      {"the euro sign, which code page 437 lacks", "KeyE", "\xE2\x82\xAC", AltGr, Kind::Nothing, 0, 0},
      {"Alt+comma", "Comma", ",", Alt, Kind::Nothing, 0, 0},
      {"Ctrl+1", "Digit1", "1", Ctrl, Kind::Nothing, 0, 0},
  };
  for (const KeyCase& c : cases) {
    // Names the row in a failure message, since all rows share the same expectations below.
    SCOPED_TRACE(c.what);
    const WebKeyPress press = vdi::TranslateWebKey(c.code, c.key, c.modifiers);
    EXPECT_EQ(press.What, c.kind);
    // Break and Nothing carry no codes to compare, so only their kind is checked.
    if (c.kind == Kind::Key) {
      EXPECT_EQ(Codes(press.Key.Character, press.Key.Scan), Codes(c.character, c.scan));
    }
  }
}

// With an empty physical code the scan code can only be found from the character. The expected
// pair is the one that the "umlaut o" row gets from the code "Semicolon".
TEST(WebKeyboardTest, ACharacterWithoutAKeyOfItsOwnTakesTheGermanKeysScanCode) {
  // An "o" with umlaut from a layout without that key: the German key's scan code.
  const WebKeyPress press = vdi::TranslateWebKey("", "\xC3\xB6", 0);
  // Stops here on another kind, because the codes mean something only for a Key.
  ASSERT_EQ(press.What, Kind::Key);
  EXPECT_EQ(Codes(press.Key.Character, press.Key.Scan), Codes(0x94, 0x27));
}

// Shift is reported as the left Shift key, as the modifier does not tell the sides apart. Ctrl and
// Alt add up to a combined state, while AltGr alone sets no bit, neither Ctrl nor Alt.
TEST(WebKeyboardTest, ModifiersGiveTheBiosShiftState) {
  EXPECT_EQ(vdi::WebShiftBits(0), 0);
  EXPECT_EQ(vdi::WebShiftBits(Shift), VdiShiftLeft);
  EXPECT_EQ(vdi::WebShiftBits(Ctrl | Alt), VdiCtrl | VdiAlt);
  EXPECT_EQ(vdi::WebShiftBits(AltGr), 0);
}

}  // namespace
