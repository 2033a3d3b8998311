// Length-limited strings. Every text of the system is a std::string of code
// page 437 bytes; a field with a maximum length is cut on assignment by CutTo.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Maximum lengths of the system's string fields.
inline constexpr std::size_t MaxLine = 255;       // paths and lines
inline constexpr std::size_t MaxItemText = 64;
inline constexpr std::size_t MaxClientName = 31;
inline constexpr std::size_t MaxMenuText = 23;
inline constexpr std::size_t MaxLayerName = 15;
inline constexpr std::size_t MaxAppName = 12;

inline std::string CutTo(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, length));
}

// The text as the system stores it: a UTF-8 source literal in code page 437.
std::string Cp437Text(std::string_view utf8);
