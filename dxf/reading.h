// The two readings of a DXF file and the one entry point the viewer calls.
// STRICT is the reading of the system's own drawings (dxf/reader.h: fixed
// group order, limits mapping); FULL reads what CAD programs write today
// (dxf/full/: groups by code, blocks, extents). Both draw through dxf/draw.h.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

enum DxfResult : std::uint8_t {
  DxfDrawn = 0,       // strict: walked up to the "EOF" group; full: the file holds DXF
  DxfCannotOpen = 1,  // the file cannot be opened
  DxfUnreadable = 2,  // strict: GroupFailed at the top level, or no top-level "EOF";
                      // full: no section and no group at all
};

enum class DxfReading : std::uint8_t { Strict = 0, Full = 1 };

// Key "Reading" of block "AutoCad": "FULL" (any case) is the full reading;
// "STRICT", no key or any other value the strict one. An override set by
// SetDxfReading (dxfshot's --reading) wins. Leaves ErrorCode as it was.
DxfReading ReadingInForce();
void SetDxfReading(std::optional<DxfReading> reading);
// "STRICT" or "FULL" (any case) to a reading; false for anything else.
bool ParseDxfReading(const std::string& text, DxfReading& reading);

// Draws the file in the reading in force into the current viewport, which
// the caller has cleared.
std::uint8_t DrawDxfFile(const std::string& fileName);

// Counting of the entities by kind, for dxfshot --stats: kind as the file
// spells it in upper case. Inactive (and costless) unless switched on.
struct DxfKindCount {
  long Drawn = 0;
  long Skipped = 0;
};
void CountDxfKinds(bool on);
bool CountingDxfKinds();
void CountDxfKind(const std::string& kind, bool drawn);
const std::map<std::string, DxfKindCount>& DxfKindCounts();
