/*
 * Turns SDL key events into the character and scan code pairs of the PC BIOS. TranslateKey judges
 * a press by position and modifiers: the Break keys first, then the function key table, the
 * numeric pad table and last the typing keys, the first match deciding. KeyboardInput keeps that
 * verdict until the host's text event, where Text drops the characters or gives the first one the
 * remembered scan code. KeyDown must therefore come before the Text of the same press; a KeyUp of
 * that key ends the pairing.
 */
#include "drivers/sdl/keyboard.h"


namespace vdi {

namespace {

struct PhysicalKey {
  SDL_Scancode Key;
  // Without the E0h prefix of the grey keys, so they share the codes of their pad twins: Home and
  // pad 7 are both 47h. The table maps one way only, from SDL key to scan code.
  std::uint8_t Scan;
};

// The PC scan codes of the keys, by position.
constexpr PhysicalKey PhysicalKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},     {SDL_SCANCODE_1, 0x02},          {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},          {SDL_SCANCODE_4, 0x05},          {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},          {SDL_SCANCODE_7, 0x08},          {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},          {SDL_SCANCODE_0, 0x0B},          {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},     {SDL_SCANCODE_BACKSPACE, 0x0E},  {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},          {SDL_SCANCODE_W, 0x11},          {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},          {SDL_SCANCODE_T, 0x14},          {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},          {SDL_SCANCODE_I, 0x17},          {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},          {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},     {SDL_SCANCODE_LCTRL, 0x1D},      {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},          {SDL_SCANCODE_D, 0x20},          {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},          {SDL_SCANCODE_H, 0x23},          {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},          {SDL_SCANCODE_L, 0x26},          {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29},      {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},  {SDL_SCANCODE_NONUSHASH, 0x2B},  {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},          {SDL_SCANCODE_C, 0x2E},          {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},          {SDL_SCANCODE_N, 0x31},          {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},      {SDL_SCANCODE_PERIOD, 0x34},     {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},  {SDL_SCANCODE_RSHIFT, 0x36},     {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},       {SDL_SCANCODE_RALT, 0x38},       {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},   {SDL_SCANCODE_F1, 0x3B},         {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},         {SDL_SCANCODE_F4, 0x3E},         {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},         {SDL_SCANCODE_F7, 0x41},         {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},         {SDL_SCANCODE_F10, 0x44},        {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},       {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},       {SDL_SCANCODE_KP_MINUS, 0x4A},   {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},       {SDL_SCANCODE_KP_6, 0x4D},       {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},       {SDL_SCANCODE_KP_2, 0x50},       {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},       {SDL_SCANCODE_KP_PERIOD, 0x53},  {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},        {SDL_SCANCODE_F12, 0x58},        {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_RCTRL, 0x1D},      {SDL_SCANCODE_HOME, 0x47},       {SDL_SCANCODE_UP, 0x48},
    {SDL_SCANCODE_PAGEUP, 0x49},     {SDL_SCANCODE_LEFT, 0x4B},       {SDL_SCANCODE_RIGHT, 0x4D},
    {SDL_SCANCODE_END, 0x4F},        {SDL_SCANCODE_DOWN, 0x50},       {SDL_SCANCODE_PAGEDOWN, 0x51},
    {SDL_SCANCODE_INSERT, 0x52},     {SDL_SCANCODE_DELETE, 0x53},     {SDL_SCANCODE_PAUSE, 0x45},
    {SDL_SCANCODE_PRINTSCREEN, 0x37},
};

// The keys that type nothing, with the codes the BIOS gives them alone or
// with Shift, with Ctrl and with Alt, each written as the BIOS returns it:
// scan code in the high byte, character in the low byte; 0 for none.
struct FunctionKey {
  SDL_Scancode Key;
  // FunctionKeyPress picks the column. 0x1C0D is scan code 1Ch with character 0Dh; a code such as
  // 0x0100 has character 0 but still counts as a key, as only a whole word of 0 means none.
  std::uint16_t Plain, Shift, Ctrl, Alt;
};

// The grey cursor keys carry E0h as their character, except with Alt, where it is 0 and the scan
// code differs instead: Home is 47E0h alone and 9700h with Alt.
constexpr FunctionKey FunctionKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
    {SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The grey keys beside the numeric pad.
    {SDL_SCANCODE_HOME, 0x47E0, 0x47E0, 0x77E0, 0x9700},
    {SDL_SCANCODE_UP, 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    {SDL_SCANCODE_PAGEUP, 0x49E0, 0x49E0, 0x84E0, 0x9900},
    {SDL_SCANCODE_LEFT, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    {SDL_SCANCODE_RIGHT, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    {SDL_SCANCODE_END, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    {SDL_SCANCODE_DOWN, 0x50E0, 0x50E0, 0x91E0, 0xA000},
    {SDL_SCANCODE_PAGEDOWN, 0x51E0, 0x51E0, 0x76E0, 0xA100},
    {SDL_SCANCODE_INSERT, 0x52E0, 0x52E0, 0x92E0, 0xA200},
    {SDL_SCANCODE_DELETE, 0x53E0, 0x53E0, 0x93E0, 0xA300},
};

// The numeric pad's digit keys as cursor keys (NumLock off): the scan code
// alone and with Ctrl. With NumLock on they type their digit.
struct PadKey {
  SDL_Scancode Key;
  std::uint8_t Scan, CtrlScan;
};

// The period key belongs here too: it is Del as a cursor key. The pad's operators are absent
// because NumLock does not change them; IsTypingKey takes them.
constexpr PadKey PadKeys[] = {
    {SDL_SCANCODE_KP_7, 0x47, 0x77}, {SDL_SCANCODE_KP_8, 0x48, 0x8D}, {SDL_SCANCODE_KP_9, 0x49, 0x84},
    {SDL_SCANCODE_KP_4, 0x4B, 0x73}, {SDL_SCANCODE_KP_5, 0x4C, 0x8F}, {SDL_SCANCODE_KP_6, 0x4D, 0x74},
    {SDL_SCANCODE_KP_1, 0x4F, 0x75}, {SDL_SCANCODE_KP_2, 0x50, 0x91}, {SDL_SCANCODE_KP_3, 0x51, 0x76},
    {SDL_SCANCODE_KP_0, 0x52, 0x92}, {SDL_SCANCODE_KP_PERIOD, 0x53, 0x93},
};

// TypingKeyPress adds the key's distance from the 1 key, so Alt+3 is 78h + 2 = 7Ah and Alt+0 is
// 78h + 9 = 81h.
constexpr std::uint8_t AltDigitScan = 0x78;  // Alt+1 .. Alt+9, Alt+0: 78h..81h

// Splits a table word: 0x3B00 gives character 0 and scan code 3Bh. A word of 0 becomes
// Kind::Nothing, not a key with two zero bytes.
KeyPress Delivered(std::uint16_t code) {
  if (code == 0) return {};
  return {KeyPress::Kind::Key, {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8), 0}};
}

// Character 0 is valid here and marks a key known by its scan code alone, so nothing is filtered
// out.
KeyPress Delivered(std::uint8_t character, std::uint8_t scan) {
  return {KeyPress::Kind::Key, {character, scan, 0}};
}

bool IsLetter(SDL_Scancode key) { return key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z; }
// SDL numbers the digit row 1 to 9 and then 0, so 0 is the upper end of the range.
bool IsDigit(SDL_Scancode key) { return key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0; }

// Keys that type a character: letters, digits, punctuation, the space bar
// and the numeric pad's operators.
bool IsTypingKey(SDL_Scancode key) {
  if (IsLetter(key) || IsDigit(key)) return true;
  // SDL's scancodes from the space bar to the slash are contiguous and hold the punctuation keys,
  // among them both backslash and the non-US hash key.
  if (key >= SDL_SCANCODE_SPACE && key <= SDL_SCANCODE_SLASH) return true;
  return key == SDL_SCANCODE_NONUSBACKSLASH || key == SDL_SCANCODE_KP_DIVIDE ||
         key == SDL_SCANCODE_KP_MULTIPLY || key == SDL_SCANCODE_KP_MINUS || key == SDL_SCANCODE_KP_PLUS;
}

KeyPress FunctionKeyPress(const FunctionKey& key, bool shift, bool ctrl, bool alt) {
  // Alt outranks Ctrl and Ctrl outranks Shift, so Ctrl+Alt+F1 gives the Alt code 6800h.
  if (alt) return Delivered(key.Alt);
  if (ctrl) return Delivered(key.Ctrl);
  return Delivered(shift ? key.Shift : key.Plain);
}

// With NumLock on, pad 7 waits for its text; with Shift as well it is the cursor key (0, 47h).
// With both off it is the cursor key too, and Shift alone makes it type.
KeyPress PadKeyPress(const PadKey& key, bool shift, bool ctrl, bool alt, bool numLock) {
  if (alt) return {};
  if (ctrl) return Delivered(0, key.CtrlScan);
  // Shift turns the pad the other way, as NumLock does.
  if (numLock != shift) return {KeyPress::Kind::Text, {0, key.Scan, 0}};
  // Character 0 sets the pad's Home (0, 47h) apart from the grey Home (E0h, 47h).
  return Delivered(0, key.Scan);
}

// Shift is not passed in: it changes only the character, and the host's text already has it
// applied.
KeyPress TypingKeyPress(SDL_Scancode scancode, SDL_Keycode keycode, bool ctrl, bool alt) {
  const std::uint8_t scan = PhysicalScan(scancode);
  if (alt) {
    // The keycode is ignored here, so the host's layout has no effect on Alt+letter.
    if (IsLetter(scancode)) return Delivered(0, scan);
    if (IsDigit(scancode)) return Delivered(0, static_cast<std::uint8_t>(AltDigitScan + (scancode - SDL_SCANCODE_1)));
    return {};
  }
  if (ctrl) {
    // The character follows the host's layout and the scan code the position. On a German host the
    // key at 15h has keycode z, so Ctrl gives 26 = 1Ah with scan code 15h. A letter position whose
    // keycode is no letter gives nothing.
    if (IsLetter(scancode) && keycode >= SDLK_a && keycode <= SDLK_z)
      return Delivered(static_cast<std::uint8_t>(keycode - SDLK_a + 1), scan);
    return {};
  }
  // The character is a placeholder; KeyboardInput::Text supplies the real one and uses only the
  // scan code.
  return {KeyPress::Kind::Text, {0, scan, 0}};
}

}  // namespace

std::uint8_t PhysicalScan(SDL_Scancode scancode) {
  for (const PhysicalKey& key : PhysicalKeys)
    if (key.Key == scancode) return key.Scan;
  // No table entry has scan code 0, so it can stand for an unknown key.
  return 0;
}

KeyPress TranslateKey(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  // KMOD_ALT would make AltGr count as Alt, and the characters typed with it would be lost.
  const bool alt = (mod & KMOD_LALT) != 0;
  const bool numLock = (mod & KMOD_NUM) != 0;
  // Ctrl with either key is a break, as on PC keyboards; without Ctrl they give nothing.
  if (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK)
    return ctrl ? KeyPress{KeyPress::Kind::Break, {}} : KeyPress{};
  for (const FunctionKey& key : FunctionKeys)
    if (key.Key == scancode) return FunctionKeyPress(key, shift, ctrl, alt);
  for (const PadKey& key : PadKeys)
    if (key.Key == scancode) return PadKeyPress(key, shift, ctrl, alt, numLock);
  if (IsTypingKey(scancode)) return TypingKeyPress(scancode, keycode, ctrl, alt);
  return {};
}

std::uint8_t ShiftBits(std::uint16_t mod) {
  std::uint8_t bits = 0;
  if (mod & KMOD_RSHIFT) bits |= 0x01;
  if (mod & KMOD_LSHIFT) bits |= 0x02;
  if (mod & KMOD_CTRL) bits |= 0x04;
  // Either Alt key sets this bit, unlike in TranslateKey, where the right one is left out. Left
  // Shift with right Ctrl gives 02h + 04h = 06h.
  if (mod & KMOD_ALT) bits |= 0x08;
  return bits;
}

KeyPress KeyboardInput::KeyDown(const SDL_Keysym& key) {
  const KeyPress press = TranslateKey(key.scancode, key.sym, key.mod);
  // The latest press takes over the pairing: with A still held when B goes down, releasing A no
  // longer matches and B's text keeps its scan code.
  from_ = key.scancode;
  scan_ = press.Key.Scan;
  switch (press.What) {
    case KeyPress::Kind::Text:
      expect_ = Expect::Scan;
      break;
    case KeyPress::Kind::Key:
    case KeyPress::Kind::Break:
      expect_ = Expect::Drop;
      break;
    case KeyPress::Kind::Nothing:
      // With Alt or Ctrl held, a key without a code drops its text too.
      expect_ = (key.mod & (KMOD_CTRL | KMOD_LALT)) ? Expect::Drop : Expect::Nothing;
      break;
  }
  return press;
}

void KeyboardInput::KeyUp(const SDL_Keysym& key) {
  // Text that arrives after its key was released is treated like pasted text.
  if (key.scancode == from_) expect_ = Expect::Nothing;
}

std::vector<KeyStroke> KeyboardInput::Text(const char* utf8) {
  const Expect expect = expect_;
  // Cleared before any return, so one press governs one text event at most, even when that text is
  // dropped or null.
  expect_ = Expect::Nothing;
  if (expect == Expect::Drop || !utf8) return {};
  std::vector<KeyStroke> keys;
  for (const std::uint8_t byte : Cp437FromUtf8(utf8)) {
    // Only the first character belongs to the pressed key; if the text holds more, the rest get
    // the scan codes ScanOfCharacter finds for them.
    const bool fromKey = keys.empty() && expect == Expect::Scan;
    keys.push_back({byte, fromKey ? scan_ : ScanOfCharacter(byte), 0});
  }
  return keys;
}

}  // namespace vdi
