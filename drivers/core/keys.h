// The PC keyboard as both driver modules deliver it: (character, scan code)
// pairs, the scan codes of the German layout's keys, and typed text turned
// into code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vdi {

// A key as the PC keyboard delivers it, and the shift state held with it.
struct KeyStroke {
  std::uint8_t Character = 0;
  std::uint8_t Scan = 0;
  std::uint8_t Shift = 0;  // VdiShiftLeft, VdiCtrl, VdiAlt bits
};

// The prefix character of the grey keys (arrows, Home, End, PgUp, PgDn, Ins,
// Del beside the numeric pad).
inline constexpr std::uint8_t GreyPrefix = 0xE0;

// Scan codes of the letters a..z where the German keyboard has them (Z at
// 15h, Y at 2Ch), and of the digits 0..9.
extern const std::array<std::uint8_t, 26> LetterScan;
extern const std::array<std::uint8_t, 10> DigitScan;
// What Shift makes of the digits 0..9 on the German keyboard ('\x15' is the
// section sign).
inline constexpr std::string_view ShiftedDigit = "=!\"\x15$%&/()";

// The scan code of the German key that types a code page 437 character; 0
// when no key of its own types it.
std::uint8_t ScanOfCharacter(std::uint8_t character);

// UTF-8 text in code page 437; characters without a code page 437 form and
// malformed bytes are dropped.
std::vector<std::uint8_t> Cp437FromUtf8(std::string_view utf8);

}  // namespace vdi
