// Reads a screenshot of an X display as the xwd tool writes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/png_read.h"

// Parses an XWD image of a true-colour visual (16, 24 or 32 bits a pixel)
// into RGB pixels. False, with the reason in Error, for anything else, and
// for files whose sizes do not add up.
bool ParseXwd(const std::vector<std::uint8_t>& file, Picture& picture, std::string& error);
bool ReadXwd(const std::string& path, Picture& picture, std::string& error);
