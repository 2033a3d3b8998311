// Code page 437, the character set of every text inside the system, and its
// conversion to and from the host's UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode character of a code page 437 byte as text: bytes below 32 and
// 127 are the control characters themselves.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The Unicode character of a code page 437 byte as the PC's character
// generator draws it (smileys, arrows and the house for 1..31 and 127).
char32_t Cp437Glyph(std::uint8_t byte);

// The code page 437 byte of a Unicode character; false when there is none.
bool UnicodeToCp437(char32_t ch, std::uint8_t& byte);

// UTF-8 text to code page 437; characters without a code page 437 form
// become Replacement.
std::string ToCp437(std::string_view utf8, char replacement = '?');

// Code page 437 text to UTF-8.
std::string ToUtf8(std::string_view cp437);

// One UTF-8 encoded character from the front of Text; false at its end.
// Malformed bytes come back one at a time as U+FFFD.
bool NextUtf8(std::string_view& text, char32_t& ch);
