// The tables of one drawing in the full reading, started afresh at every
// redraw: layers, line types and the index of its blocks (names and file
// offsets, not their entities). Each grows with the file up to a fixed cap;
// names are compared without regard to the case of ASCII letters.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dxf/full/geometry.h"

inline constexpr std::size_t MostLayers = 8192;

// Short texts by whole words: entity kinds and layer names are short, and a
// loop whose end the processor must guess, or a library compare, costs more
// for each entity than the rest of its look-up.
inline constexpr std::size_t LongestShortText = 16;

// The bytes from P on as one unaligned word.
template <typename Word>
inline Word LoadWord(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Two texts of the same length N, 1 to LongestShortText bytes, by two loads
// from each that meet or overlap in the middle.
inline bool SameShortText(const char* a, const char* b, std::size_t n) {
  using W8 = std::uint64_t;
  using W4 = std::uint32_t;
  if (n >= 8) return LoadWord<W8>(a) == LoadWord<W8>(b) && LoadWord<W8>(a + n - 8) == LoadWord<W8>(b + n - 8);
  if (n >= 4) return LoadWord<W4>(a) == LoadWord<W4>(b) && LoadWord<W4>(a + n - 4) == LoadWord<W4>(b + n - 4);
  return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

// SameShortText for texts of any length.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return a.size() <= LongestShortText ? SameShortText(a.data(), b.data(), a.size()) : a == b;
}

// A hash of a text for the look-ups by name: the words SameShortText
// compares, mixed by two multiplications (longer texts word by word first).
inline std::uint32_t ShortTextHash(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  std::uint64_t a = n, b = 0;
  for (; n > LongestShortText; p += 8, n -= 8) a = (a ^ LoadWord<std::uint64_t>(p)) * 0x9E3779B97F4A7C15ull;
  if (n >= 8) a ^= LoadWord<std::uint64_t>(p), b = LoadWord<std::uint64_t>(p + n - 8);
  else if (n >= 4) a ^= LoadWord<std::uint32_t>(p), b = LoadWord<std::uint32_t>(p + n - 4);
  else if (n > 0)
    b = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
        static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
  const std::uint64_t mixed = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
  return static_cast<std::uint32_t>(mixed >> 32) ^ static_cast<std::uint32_t>(mixed);
}

inline constexpr std::size_t MostLinetypes = 2048;
inline constexpr std::size_t MostBlocks = 16384;

struct FullLayer {
  std::uint8_t Colour = 15;  // screen colour
  bool Hidden = false;       // off or frozen
  std::uint16_t Pattern = 0xFF;
};

struct BlockEntry {
  std::uint64_t Offset = 0;  // the first group after the block's own groups
  Vec3 Base;
  bool Drawable = true;  // not a paper-space block nor an external reference
  bool Boxed = false;    // Box holds the extents of its content, in block coordinates
  Box Extents;
  long BoxCost = 0;  // the primitives gathering them took, nested blocks' own not counted
};

class DrawingTables {
 public:
  DrawingTables() = default;
  // A copy for a walk on another thread: the same tables, its own look-ups.
  DrawingTables(const DrawingTables& other) { *this = other; }
  DrawingTables& operator=(const DrawingTables& other);

  void Clear();
  // The configuration's Layer keys of block AutoCad: whole names, colours
  // used as screen colours as they stand.
  void LoadLayerOverrides();

  // Colour: the file's number (negative: off), TrueColour -1 for none.
  void AddLayer(std::string_view name, int colour, std::int32_t trueColour, int flags, std::string_view linetype);
  // The layer of that name; a layer the file did not define: colour 15 (7).
  const FullLayer& Layer(std::string_view name);

  // Dash lengths: positive a dash, negative a gap, 0 a dot.
  void AddLinetype(std::string_view name, const std::vector<double>& dashes);
  // The pixel pattern of a line type name; nullptr for BYLAYER/BYBLOCK or an empty name.
  const std::uint16_t* Pattern(std::string_view name);

  // Blocks: false when the index is full or the name is known.
  bool AddBlock(std::string_view name, const BlockEntry& entry);
  // The block of that name, or nullptr.
  BlockEntry* Block(std::string_view name);
  // A block's number in the index, for the chain of blocks being drawn.
  std::size_t BlockNumber(const BlockEntry* entry) const { return static_cast<std::size_t>(entry - blocks_.data()); }
  std::size_t BlockCount() const { return blocks_.size(); }
  BlockEntry& BlockAt(std::size_t number) { return blocks_[number]; }

 private:
  const std::string& Key(std::string_view name);

  std::string key_;  // the look-up key, upper-cased, reused
  std::unordered_map<std::string, std::uint8_t> overrides_;
  std::unordered_map<std::string, FullLayer> layers_;
  std::unordered_map<std::string, std::uint16_t> linetypes_;
  std::unordered_map<std::string, std::size_t> blockIndex_;
  std::vector<BlockEntry> blocks_;
  // Recent look-ups by the name as written, so that most entities find
  // their layer without forming a key.
  struct Recent {
    std::uint32_t Hash = 0;
    std::string Name;
    const FullLayer* Layer = nullptr;
  };
  static constexpr std::size_t RecentSlots = 64, RecentProbes = 4;
  std::array<Recent, RecentSlots> recent_{};
  FullLayer unknown_;
};

// The pixel pattern nearest to a dash sequence.
std::uint16_t PatternOfDashes(const std::vector<double>& dashes);
