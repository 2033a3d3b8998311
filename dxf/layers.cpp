#include "dxf/layers.h"

#include <algorithm>
#include <string_view>

#include "dxf/reader.h"
#include "platform/config.h"
#include "platform/text.h"

namespace {

// Where the look-up of a name starts: from its length and three of its bytes.
std::size_t NameSlot(std::string_view name, std::size_t slots) {
  const std::size_t n = name.size();
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])); };
  const std::uint32_t mixed = (static_cast<std::uint32_t>(n) << 24) ^ (byte(0) << 16) ^ (byte(n / 2) << 8) ^ byte(n - 1);
  return static_cast<std::size_t>((mixed * 0x9E3779B1u) >> 24) % slots;
}

// The table, and an index of its named entries: open addressing, one more
// than the entry's index in a slot, 0 in a free one; the first entry of a
// name is the one indexed.
struct LayerState {
  static constexpr std::size_t Slots = 2 * LayerTableSize;
  std::array<LayerEntry, LayerTableSize> entry{};
  std::array<std::uint8_t, Slots> index{};

  void Index(std::size_t at) {
    const std::string& name = entry[at].Name;
    for (std::size_t slot = NameSlot(name, Slots);; slot = (slot + 1) % Slots) {
      if (index[slot] == 0) {
        index[slot] = static_cast<std::uint8_t>(at + 1);
        return;
      }
      if (entry[index[slot] - 1].Name == name) return;  // an earlier entry of that name
    }
  }
  // The first entry named Key (not empty), or -1.
  int Find(std::string_view key) const {
    for (std::size_t slot = NameSlot(key, Slots);; slot = (slot + 1) % Slots) {
      if (index[slot] == 0) return -1;
      if (entry[index[slot] - 1].Name == key) return index[slot] - 1;
    }
  }
} layers;
static_assert(LayerState::Slots > LayerTableSize && LayerTableSize < 255);

// The group variables that the table readers hand to consecutive ReadGroup
// calls; each call writes only the one of its code's class.
struct Groups {
  std::string Text;
  double Number = 0;
  std::int16_t Integer = 0;

  std::int16_t Read() { return ReadGroup(Text, Number, Integer); }
  bool Is(std::int16_t code, std::int16_t wanted, const char* text) const {
    return code == wanted && Text == text;
  }
};

bool EndsTable(const Groups& g, std::int16_t code) {
  return code == GroupFailed || g.Is(code, 0, "ENDTAB") || g.Is(code, 0, "EOF");
}

void ReadLayerTable(Groups& g) {
  g.Read();  // 70, the entry count
  for (;;) {
    std::int16_t code = g.Read();
    if (g.Is(code, 0, "LAYER")) {
      g.Read();  // 2, name
      const std::string name = g.Text;
      g.Read();  // 70, flags
      g.Read();  // 62, colour
      const std::int16_t colour = g.Integer;
      code = g.Read();  // 6, linetype
      if (code == 6) AddLayer(name, colour);
    }
    if (EndsTable(g, code)) return;
  }
}

void ReadLinetypeTable(Groups& g) {
  g.Read();  // 70, the entry count
  for (;;) {
    std::int16_t code = g.Read();
    if (g.Is(code, 0, "LTYPE")) {
      g.Read();          // 2, name
      g.Read();          // 70, flags
      g.Read();          // 3, description
      g.Read();          // 72, alignment
      code = g.Read();   // 73, dash count
      const std::int16_t dashes = std::min<std::int16_t>(g.Integer, 8);
      code = g.Read();   // 40, total pattern length
      for (std::int16_t i = 0; i < dashes; ++i) code = g.Read();  // 49, dash lengths
    }
    if (EndsTable(g, code)) return;
  }
}

}  // namespace

void ClearLayerTable() { layers = LayerState{}; }

const std::array<LayerEntry, LayerTableSize>& LayerTable() { return layers.entry; }

void AddLayer(const std::string& name, std::int16_t colour) {
  for (LayerEntry& entry : layers.entry) {
    if (!entry.Name.empty()) continue;
    entry.Name = CutTo(name, MaxLayerName);
    entry.Colour = colour;
    if (!entry.Name.empty()) layers.Index(static_cast<std::size_t>(&entry - layers.entry.data()));
    return;
  }
}

std::int16_t LayerColour(const std::string& name) {
  const std::string_view key = std::string_view(name).substr(0, MaxLayerName);
  if (!key.empty()) {
    const int at = layers.Find(key);
    return at < 0 ? UnknownLayerColour : layers.entry[static_cast<std::size_t>(at)].Colour;
  }
  // The empty name is that of the free entries.
  for (const LayerEntry& entry : layers.entry)
    if (entry.Name.empty()) return entry.Colour;
  return UnknownLayerColour;
}

void LoadLayerDefaults() {
  ClearLayerTable();
  std::string rest;
  if (!IniFindFirst("AutoCad", "Layer", rest)) {
    AddLayer("0", 15);
    return;
  }
  do {
    std::string name;
    std::int32_t colour = 0;
    if (!IniNextWord(rest, name) || !IniNextInteger(rest, colour)) continue;
    std::string linetype = "CONTINUOUS";  // no effect on the drawing
    IniNextWord(rest, linetype);
    AddLayer(name, static_cast<std::int16_t>(static_cast<std::uint16_t>(colour)));
  } while (IniFindNext("Layer", rest));
  IniCloseList();
}

void ReadTablesSection() {
  Groups g;
  for (;;) {
    std::int16_t code = 0;
    do {
      code = g.Read();
    } while (code != GroupFailed && !g.Is(code, 0, "TABLE") && !g.Is(code, 0, "ENDSEC"));
    if (code == GroupFailed || g.Is(code, 0, "ENDSEC")) return;
    code = g.Read();  // 2, the table's name
    if (code == 2) {
      if (g.Text == "LTYPE") {
        ReadLinetypeTable(g);
      } else if (g.Text == "LAYER") {
        ReadLayerTable(g);
      }
      // STYLE, VIEW and other tables: their entries are passed over above.
    }
    if (code == GroupFailed || g.Is(code, 0, "ENDSEC")) return;
  }
}
