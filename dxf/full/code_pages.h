// The characters 80h..FFh of the 8-bit code pages the full reading knows
// without a converter.
#pragma once

#include <array>
#include <string_view>

using HighHalfTable = std::array<char32_t, 128>;

// Table for the page of that name (upper case, as "CP1252", "CP437",
// "ISO-8859-1"); false for a page not built in.
bool BuiltInHighHalf(std::string_view name, HighHalfTable& table);
