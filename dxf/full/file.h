// The full reading of a DXF file: text or binary, any release, groups picked
// by code, blocks found again by their place in the file, the view fitted to
// the extents of what is drawn.
#pragma once

#include <cstdint>
#include <string>

std::uint8_t DrawFullDxfFile(const std::string& fileName);

// The primitives one pass may take (MostPrimitives unless set; the fuzzer
// sets a small cap so that each input stays quick).
void SetPrimitiveCap(long cap);
