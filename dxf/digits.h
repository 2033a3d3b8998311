// Decimal digits read eight bytes at a time, for the number lines of both
// readers.
#pragma once

#include <cstdint>
#include <cstring>

// Eight digits' values (0..9), one a byte, the first in the lowest byte:
// the number they write.
[[gnu::always_inline]] inline std::uint64_t EightDigitsValue(std::uint64_t digits) {
  digits = digits * 10 + (digits >> 8);  // each byte now holds two digits' value
  digits = (((digits & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((digits >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
  return digits & 0xFFFFFFFFull;
}

// The digits at the start of the eight bytes from P (all eight must be
// readable): Value becomes Value * 10^n plus their value, wrapping past 19
// digits in all. Returns n, 0 when P is no digit.
[[gnu::always_inline]] inline unsigned TakeDigitWord(const char* p, std::uint64_t& value) {
  static constexpr std::uint64_t Scale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  // A byte is a digit when its high nibble and that of the byte plus 6 are
  // both 3. Carries of the addition only run from a byte that is no digit
  // into later ones, past the first such byte.
  constexpr std::uint64_t Highs = 0xF0F0F0F0F0F0F0F0ull;
  const std::uint64_t nibbles = (word & Highs) | (((word + 0x0606060606060606ull) & Highs) >> 4);
  const std::uint64_t others = nibbles ^ 0x3333333333333333ull;  // nonzero bytes: no digit
  const unsigned count = others ? static_cast<unsigned>(__builtin_ctzll(others)) / 8 : 8;
  if (count == 0) return 0;
  // The digits' values moved to the high bytes, the first one lowest, as
  // leading zeros would stand; the bytes after them are shifted out.
  value = value * Scale[count] + EightDigitsValue((word - 0x3030303030303030ull) << (8 * (8 - count)));
  return count;
}
