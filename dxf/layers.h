// The layer table: 32 entries seeded once from the configuration and
// extended by the LAYER table of every file interpreted; it lives for the
// whole run. Also the reader of the TABLES section.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr std::int16_t UnknownLayerColour = 1;
inline constexpr std::size_t LayerTableSize = 32;

struct LayerEntry {
  std::string Name;  // at most 15 characters; empty marks a free entry
  std::int16_t Colour = 0;
};

// Clears the table and seeds it from the "Layer" keys of block "AutoCad",
// or with layer "0" in colour 15 when there are none.
void LoadLayerDefaults();
// Records the layer in the first free entry; a full table drops it.
void AddLayer(const std::string& name, std::int16_t colour);
// The colour of the first entry of that name (cut to 15, case matters).
std::int16_t LayerColour(const std::string& name);

// Entries 1 to 32 in search order.
const std::array<LayerEntry, LayerTableSize>& LayerTable();
// All entries free, without seeding (tests).
void ClearLayerTable();

void ReadTablesSection();
