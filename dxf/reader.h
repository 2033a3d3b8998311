// The DXF group reader and the walk over a file's sections. The file is read
// again from its start by every DrawDxfFile call, through one file variable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dxf/reading.h"

// ReadGroup's result at the end of the file or for an invalid number.
inline constexpr std::int16_t GroupFailed = 99;

// Reads one group and returns its code, or GroupFailed. Writes only the
// variable of the code's class: text (0..9), real (10..59) or integer
// (60..79); the other two keep what they held.
std::int16_t ReadGroup(std::string& groupText, double& groupNumber, std::int16_t& groupInteger);

// The strict reading: walks the file and draws it into the current
// viewport, which the caller has cleared. DrawDxfFile (dxf/reading.h) calls
// it when the configuration asks for no other reading.
std::uint8_t DrawStrictDxfFile(const std::string& fileName);

// Header values and polyline state back to their defaults; the layer table
// is kept.
void ResetDrawingState();

// The number syntax of code and value lines: leading blanks (not tabs), an
// optional sign, digits, and for reals a decimal point and an exponent;
// nothing may follow. Integers must fit 16 bits, reals must be finite.
bool ParseDxfInteger(std::string_view line, std::int16_t& value);
bool ParseDxfReal(std::string_view line, double& value);

// The file variable, for tests that read groups from a file of their own:
// opens Path for ReadGroup (true on success) and closes it again.
bool OpenDxfInput(const std::string& path);
void CloseDxfInput();
