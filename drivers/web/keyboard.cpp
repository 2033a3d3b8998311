#include "drivers/web/keyboard.h"

#include <vector>

#include "platform/driver_api.h"

namespace vdi {

namespace {

struct PhysicalKey {
  std::string_view Code;
  std::uint8_t Scan;
};

// The PC scan codes of the keys, by position.
constexpr PhysicalKey PhysicalKeys[] = {
    {"Escape", 0x01},      {"Digit1", 0x02},       {"Digit2", 0x03},        {"Digit3", 0x04},
    {"Digit4", 0x05},      {"Digit5", 0x06},       {"Digit6", 0x07},        {"Digit7", 0x08},
    {"Digit8", 0x09},      {"Digit9", 0x0A},       {"Digit0", 0x0B},        {"Minus", 0x0C},
    {"Equal", 0x0D},       {"Backspace", 0x0E},    {"Tab", 0x0F},           {"KeyQ", 0x10},
    {"KeyW", 0x11},        {"KeyE", 0x12},         {"KeyR", 0x13},          {"KeyT", 0x14},
    {"KeyY", 0x15},        {"KeyU", 0x16},         {"KeyI", 0x17},          {"KeyO", 0x18},
    {"KeyP", 0x19},        {"BracketLeft", 0x1A},  {"BracketRight", 0x1B},  {"Enter", 0x1C},
    {"ControlLeft", 0x1D}, {"KeyA", 0x1E},         {"KeyS", 0x1F},          {"KeyD", 0x20},
    {"KeyF", 0x21},        {"KeyG", 0x22},         {"KeyH", 0x23},          {"KeyJ", 0x24},
    {"KeyK", 0x25},        {"KeyL", 0x26},         {"Semicolon", 0x27},     {"Quote", 0x28},
    {"Backquote", 0x29},   {"ShiftLeft", 0x2A},    {"Backslash", 0x2B},     {"KeyZ", 0x2C},
    {"KeyX", 0x2D},        {"KeyC", 0x2E},         {"KeyV", 0x2F},          {"KeyB", 0x30},
    {"KeyN", 0x31},        {"KeyM", 0x32},         {"Comma", 0x33},         {"Period", 0x34},
    {"Slash", 0x35},       {"NumpadDivide", 0x35}, {"ShiftRight", 0x36},    {"NumpadMultiply", 0x37},
    {"AltLeft", 0x38},     {"AltRight", 0x38},     {"Space", 0x39},         {"CapsLock", 0x3A},
    {"F1", 0x3B},          {"F2", 0x3C},           {"F3", 0x3D},            {"F4", 0x3E},
    {"F5", 0x3F},          {"F6", 0x40},           {"F7", 0x41},            {"F8", 0x42},
    {"F9", 0x43},          {"F10", 0x44},          {"NumLock", 0x45},       {"ScrollLock", 0x46},
    {"Numpad7", 0x47},     {"Numpad8", 0x48},      {"Numpad9", 0x49},       {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},     {"Numpad5", 0x4C},      {"Numpad6", 0x4D},       {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},     {"Numpad2", 0x50},      {"Numpad3", 0x51},       {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53}, {"IntlBackslash", 0x56}, {"F11", 0x57},        {"F12", 0x58},
    {"NumpadEnter", 0x1C}, {"ControlRight", 0x1D}, {"Home", 0x47},          {"ArrowUp", 0x48},
    {"PageUp", 0x49},      {"ArrowLeft", 0x4B},    {"ArrowRight", 0x4D},    {"End", 0x4F},
    {"ArrowDown", 0x50},   {"PageDown", 0x51},     {"Insert", 0x52},        {"Delete", 0x53},
    {"Pause", 0x45},       {"PrintScreen", 0x37},
};

// The keys that type nothing, with the codes the BIOS gives them alone or
// with Shift, with Ctrl and with Alt: scan code in the high byte, character
// in the low byte; 0 for none.
struct FunctionKey {
  std::string_view Code;
  std::uint16_t Plain, Shift, Ctrl, Alt;
};

constexpr FunctionKey FunctionKeys[] = {
    {"Escape", 0x011B, 0x011B, 0x011B, 0x0100},
    {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"NumpadEnter", 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    {"F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The grey keys beside the numeric pad. Alt+PgUp and Alt+PgDn give what
    // Ctrl gives: a browser keeps Ctrl+PgUp and Ctrl+PgDn for its tabs.
    {"Home", 0x47E0, 0x47E0, 0x77E0, 0x9700},
    {"ArrowUp", 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    {"PageUp", 0x49E0, 0x49E0, 0x84E0, 0x84E0},
    {"ArrowLeft", 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    {"ArrowRight", 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    {"End", 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    {"ArrowDown", 0x50E0, 0x50E0, 0x91E0, 0xA000},
    {"PageDown", 0x51E0, 0x51E0, 0x76E0, 0x76E0},
    {"Insert", 0x52E0, 0x52E0, 0x92E0, 0xA200},
    {"Delete", 0x53E0, 0x53E0, 0x93E0, 0xA300},
};

// The numeric pad's digit keys as cursor keys (NumLock off): the scan code
// alone and with Ctrl. With NumLock on the browser reports their digit.
struct PadKey {
  std::string_view Code;
  std::uint8_t Scan, CtrlScan;
};

constexpr PadKey PadKeys[] = {
    {"Numpad7", 0x47, 0x77}, {"Numpad8", 0x48, 0x8D}, {"Numpad9", 0x49, 0x84}, {"Numpad4", 0x4B, 0x73},
    {"Numpad5", 0x4C, 0x8F}, {"Numpad6", 0x4D, 0x74}, {"Numpad1", 0x4F, 0x75}, {"Numpad2", 0x50, 0x91},
    {"Numpad3", 0x51, 0x76}, {"Numpad0", 0x52, 0x92}, {"NumpadDecimal", 0x53, 0x93},
};

constexpr std::uint8_t AltDigitScan = 0x78;  // Alt+1 .. Alt+9, Alt+0: 78h..81h

WebKeyPress Delivered(std::uint16_t code) {
  if (code == 0) return {};
  return {WebKeyPress::Kind::Key,
          {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8), 0}};
}

WebKeyPress Delivered(std::uint8_t character, std::uint8_t scan) {
  return {WebKeyPress::Kind::Key, {character, scan, 0}};
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// "KeyA".."KeyZ": the letter's index 0..25 by position; -1 else.
int LetterIndex(std::string_view code) {
  if (code.size() == 4 && StartsWith(code, "Key") && code[3] >= 'A' && code[3] <= 'Z') return code[3] - 'A';
  return -1;
}

// "Digit1".."Digit0": 0..9 in keyboard order (1 first, 0 last); -1 else.
int DigitIndex(std::string_view code) {
  if (code.size() == 6 && StartsWith(code, "Digit") && code[5] >= '0' && code[5] <= '9')
    return code[5] == '0' ? 9 : code[5] - '1';
  return -1;
}

// The one code page 437 character that Key names, if it names one: a key
// name ("Enter", "Dead") is longer than one character.
bool SingleCharacter(std::string_view key, std::uint8_t& character) {
  if (key.empty() || key.size() > 4) return false;
  const std::vector<std::uint8_t> bytes = Cp437FromUtf8(key);
  // A key name of a few ASCII letters ("End", "Alt") converts byte for byte.
  if (bytes.size() != 1 || (key.size() > 1 && static_cast<unsigned char>(key[0]) < 0x80)) return false;
  character = bytes[0];
  return character >= 0x20 && character != 0x7F;
}

WebKeyPress Typed(std::uint8_t character, std::uint8_t scan) {
  return Delivered(character, scan != 0 ? scan : ScanOfCharacter(character));
}

// The letter of a Ctrl+letter key: the host layout's letter when the key
// reports one, else the letter at the key's position.
int ControlLetter(std::string_view key, int letter) {
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return key[0] - 'a';
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return key[0] - 'A';
  return letter;
}

}  // namespace

std::uint8_t WebPhysicalScan(std::string_view code) {
  for (const PhysicalKey& key : PhysicalKeys)
    if (key.Code == code) return key.Scan;
  return 0;
}

WebKeyPress TranslateWebKey(std::string_view code, std::string_view key, unsigned modifiers) {
  const bool shift = (modifiers & WebShift) != 0;
  const bool ctrl = (modifiers & WebCtrl) != 0;
  const bool alt = (modifiers & WebAlt) != 0;
  const bool altGraph = (modifiers & WebAltGraph) != 0;
  if (code == "Pause" || code == "ScrollLock" || key == "Cancel")
    return ctrl || key == "Cancel" ? WebKeyPress{WebKeyPress::Kind::Break, {}} : WebKeyPress{};
  for (const FunctionKey& function : FunctionKeys) {
    if (function.Code != code) continue;
    if (alt) return Delivered(function.Alt);
    if (ctrl) return Delivered(function.Ctrl);
    return Delivered(shift ? function.Shift : function.Plain);
  }
  std::uint8_t character = 0;
  const bool typesCharacter = SingleCharacter(key, character);
  for (const PadKey& pad : PadKeys) {
    if (pad.Code != code) continue;
    if (alt) return {};
    if (ctrl) return Delivered(0, pad.CtrlScan);
    if (typesCharacter) return Typed(character, pad.Scan);
    return Delivered(0, pad.Scan);
  }
  const std::uint8_t scan = WebPhysicalScan(code);
  const int letter = LetterIndex(code);
  // AltGr (reported as AltGraph, on some systems as Ctrl+Alt) types what it types.
  if (typesCharacter && (altGraph || (ctrl && alt)) &&
      !(key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'))))
    return Typed(character, scan);
  if (ctrl) {
    if (letter >= 0)
      return Delivered(static_cast<std::uint8_t>(ControlLetter(key, letter) + 1), scan);
    return {};
  }
  if (alt) {
    if (letter >= 0) return Delivered(0, scan);
    const int digit = DigitIndex(code);
    if (digit >= 0) return Delivered(0, static_cast<std::uint8_t>(AltDigitScan + digit));
    return {};
  }
  if (typesCharacter) return Typed(character, scan);
  return {};
}

std::uint8_t WebShiftBits(unsigned modifiers) {
  std::uint8_t bits = 0;
  if (modifiers & WebShift) bits |= VdiShiftLeft;
  if (modifiers & WebCtrl) bits |= VdiCtrl;
  if (modifiers & WebAlt) bits |= VdiAlt;
  return bits;
}

}  // namespace vdi
