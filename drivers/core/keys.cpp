/*
 * Finds the scan code for a code page 437 character and converts UTF-8 text to that code page. The
 * conversion takes one character at a time off the front of the text and searches the code page
 * table for it; its result bytes are what ScanOfCharacter expects.
 */
#include "drivers/core/keys.h"

#include <cctype>

#include "cp437_table.inc"

namespace vdi {

const std::array<std::uint8_t, 26> LetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x2C, 0x15,
};

// Indexed by the digit's value, so 0 comes first although its code follows that of 9.
const std::array<std::uint8_t, 10> DigitScan = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

namespace {

// Scan codes of the other typed characters: the keys of the US layout for
// ASCII punctuation, the German keys for the umlauts and sharp s (code page
// 437 bytes).
struct CharScan {
  std::uint8_t Character;
  std::uint8_t Scan;
};
constexpr std::array<CharScan, 41> OtherScan = {{
    {' ', 0x39},  {'\t', 0x0F}, {'-', 0x0C},  {'=', 0x0D},  {'[', 0x1A},  {']', 0x1B},  {';', 0x27},
    {'\'', 0x28}, {'`', 0x29},  {'\\', 0x2B}, {',', 0x33},  {'.', 0x34},  {'/', 0x35},  {'!', 0x02},
    {'@', 0x03},  {'#', 0x04},  {'$', 0x05},  {'%', 0x06},  {'^', 0x07},  {'&', 0x08},  {'*', 0x09},
    {'(', 0x0A},  {')', 0x0B},  {'_', 0x0C},  {'+', 0x0D},  {'{', 0x1A},  {'}', 0x1B},  {':', 0x27},
    {'"', 0x28},  {'~', 0x29},  {'|', 0x2B},  {'<', 0x33},  {'>', 0x34},  {'?', 0x35},  {0x81, 0x1A},
    {0x9A, 0x1A}, {0x94, 0x27}, {0x99, 0x27}, {0x84, 0x28}, {0x8E, 0x28}, {0xE1, 0x0C},
}};

constexpr char32_t Malformed = 0xFFFD;

// One UTF-8 character from the front of Text; malformed bytes come back one
// at a time as U+FFFD. False at the end.
bool NextCharacter(std::string_view& text, char32_t& ch) {
  if (text.empty()) return false;
  const auto lead = static_cast<unsigned char>(text[0]);
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || static_cast<std::size_t>(length) > text.size()) {
    text.remove_prefix(1);
    ch = Malformed;
    return true;
  }
  // The mask strips the length bits from the lead byte. C3h A4h gives 3, then 3 << 6 | 24h = E4h,
  // the letter ä.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is dropped, because the byte that broke the sequence may start a
      // character itself: C3h 41h yields U+FFFD and then 'A'.
      text.remove_prefix(1);
      ch = Malformed;
      return true;
    }
    value = value << 6 | (next & 0x3F);
  }
  text.remove_prefix(length);
  ch = value;
  return true;
}

bool ToCp437(char32_t ch, std::uint8_t& byte) {
  for (int i = 0; i < 256; ++i) {
    if (Cp437Unicode[i] == ch) {
      byte = static_cast<std::uint8_t>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

std::uint8_t ScanOfCharacter(std::uint8_t ch) {
  const int lower = std::tolower(ch);
  // The test for ASCII keeps umlaut bytes out of the letter table, whatever tolower makes of them
  // in the current locale.
  if (ch < 128 && lower >= 'a' && lower <= 'z') return LetterScan[lower - 'a'];
  if (ch >= '0' && ch <= '9') return DigitScan[ch - '0'];
  // Searched before ShiftedDigit, so a character in both takes its code from here: '=' gives 0Dh.
  // The section sign is not in this table and gets 04h through its index 3.
  for (const CharScan& entry : OtherScan)
    if (entry.Character == ch) return entry.Scan;
  if (const auto digit = ShiftedDigit.find(static_cast<char>(ch)); digit != std::string_view::npos)
    return DigitScan[digit];
  return 0;
}

std::vector<std::uint8_t> Cp437FromUtf8(std::string_view utf8) {
  std::vector<std::uint8_t> bytes;
  char32_t ch;
  while (NextCharacter(utf8, ch)) {
    std::uint8_t byte;
    if (ch != Malformed && ToCp437(ch, byte)) bytes.push_back(byte);
  }
  return bytes;
}

}  // namespace vdi
