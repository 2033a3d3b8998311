/*
 * Holds a drawing's layers, line types and blocks and answers look-ups by name. Key upper-cases a
 * name into key_, which the next Key call overwrites. AddLayer works out colour and pattern at
 * once and stores the result, so the configuration's overrides and the line types must be in
 * before the layers that use them. Layer answers repeated names from recent_, whose pointers into
 * layers_ must be reset whenever that map is cleared or replaced. A name added twice keeps its
 * first entry.
 */
#include "dxf/full/tables.h"

#include <algorithm>
#include <array>
#include <bit>

#include "dxf/full/colours.h"
#include "platform/config.h"
#include "platform/errors.h"

namespace {

// The fixed patterns a line type can come out as: solid, long dash, dash,
// short dash, dots, dash dot, dash dot dot.
constexpr std::array<std::uint16_t, 7> FixedPatterns = {0xFF, 0xFC, 0xF0, 0xCC, 0xAA, 0xE4, 0xEA};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

DrawingTables& DrawingTables::operator=(const DrawingTables& other) {
  if (this == &other) return *this;
  overrides_ = other.overrides_;
  layers_ = other.layers_;
  linetypes_ = other.linetypes_;
  blockIndex_ = other.blockIndex_;
  blocks_ = other.blocks_;
  unknown_ = other.unknown_;
  // The recent look-ups point into the other's layers.
  recent_.fill(Recent{});
  return *this;
}

std::uint16_t PatternOfDashes(const std::vector<double>& dashes) {
  double total = 0;
  for (double d : dashes) total += std::abs(d);
  // The negated test also catches a NaN total. A sequence of dots alone has length 0 and comes out
  // solid.
  if (dashes.empty() || !(total > 0) || !std::isfinite(total)) return 0xFF;
  // The sequence sampled at eight places along one repeat: a dash covers its
  // places, a dot the place it falls in.
  unsigned mask = 0;
  double at = 0;
  for (double d : dashes) {
    // Places are tested at their centres. For {0.5, -0.25} the total is 0.75 and the dash runs
    // from 0 to 5.33, covering the centres 0.5 to 4.5, so the mask is F8h; FCh and F0h both differ
    // from it by one bit, and FCh, tried first, wins.
    const double from = at / total * 8, to = (at + std::abs(d)) / total * 8;
    if (d > 0) {
      for (int i = 0; i < 8; ++i)
        if (i + 0.5 >= from && i + 0.5 < to) mask |= 0x80u >> i;
    } else if (d == 0) {
      // A dot after the last gap falls at 8, as in {1, -1, 0}; without the limit of 7 its bit
      // would be shifted out.
      mask |= 0x80u >> std::min(7, static_cast<int>(from));
    }
    at += std::abs(d);
  }
  if (mask == 0) mask = 0x80;
  // A sequence with gaps never comes out solid, however short its gaps.
  const bool gaps = std::any_of(dashes.begin(), dashes.end(), [](double d) { return d <= 0; });
  std::uint16_t best = gaps ? 0xFC : 0xFF;
  int bestDistance = 99;
  for (std::uint16_t pattern : FixedPatterns) {
    if (gaps && pattern == 0xFF) continue;
    for (int turn = 0; turn < 8; ++turn) {
      // Trying all eight rotations makes the match independent of where the sequence starts.
      const unsigned turned = ((pattern << turn) | (pattern >> (8 - turn))) & 0xFF;
      const int distance = std::popcount(turned ^ mask);
      if (distance < bestDistance) bestDistance = distance, best = pattern;
    }
  }
  return best;
}

void DrawingTables::Clear() {
  overrides_.clear();
  layers_.clear();
  linetypes_.clear();
  blockIndex_.clear();
  blocks_.clear();
  recent_.fill({});
  unknown_ = FullLayer{};
}

const std::string& DrawingTables::Key(std::string_view name) {
  key_.assign(name);
  for (char& c : key_)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return key_;
}

void DrawingTables::LoadLayerOverrides() {
  const std::int16_t savedError = ErrorCode;
  std::string rest;
  if (IniFindFirst("AutoCad", "Layer", rest)) {
    do {
      std::string name;
      std::int32_t colour = 0;
      if (!IniNextWord(rest, name) || !IniNextInteger(rest, colour)) continue;
      if (overrides_.size() < MostLayers) overrides_.emplace(Key(name), static_cast<std::uint8_t>(colour));
    } while (IniFindNext("Layer", rest));
    IniCloseList();
  }
  ErrorCode = savedError;
}

void DrawingTables::AddLayer(std::string_view name, int colour, std::int32_t trueColour, int flags,
                             std::string_view linetype) {
  if (layers_.size() >= MostLayers) return;
  FullLayer layer;
  layer.Hidden = colour < 0 || (flags & 1);
  layer.Colour = trueColour >= 0 ? ScreenColourOfRgb(static_cast<std::uint32_t>(trueColour)) : ScreenColourOfNumber(colour);
  if (const std::uint16_t* pattern = Pattern(linetype)) layer.Pattern = *pattern;
  // Must follow the Pattern call above, which forms its own key in key_; key refers to that same
  // string.
  const std::string& key = Key(name);
  if (const auto found = overrides_.find(key); found != overrides_.end()) layer.Colour = found->second;
  layers_.emplace(key, layer);
  recent_.fill({});
}

const FullLayer& DrawingTables::Layer(std::string_view name) {
  const std::uint32_t hash = ShortTextHash(name);
  // A few slots from the hash's home on; the first free one (or the home)
  // takes the name when it is not found.
  const std::size_t home = hash >> 26;
  static_assert(RecentSlots == 64);
  Recent* slot = &recent_[home];
  for (std::size_t k = 0; k < RecentProbes; ++k) {
    Recent& recent = recent_[(home + k) % RecentSlots];
    // Slots are emptied only all together, so a name cannot lie beyond a free slot and the search
    // may stop.
    if (!recent.Layer) {
      slot = &recent;
      break;
    }
    if (recent.Hash == hash && SameText(recent.Name, name)) return *recent.Layer;
  }
  Recent& recent = *slot;
  const std::string& key = Key(name);
  auto found = layers_.find(key);
  if (found == layers_.end()) {
    // Not in the file's table: the configuration's colour, else 7.
    FullLayer layer;
    if (const auto o = overrides_.find(key); o != overrides_.end()) layer.Colour = o->second;
    if (layers_.size() >= MostLayers) {
      // With the table full, unknown_ is overwritten by the next such name, so it must not enter
      // recent_, and the caller's reference holds only until then.
      unknown_ = layer;
      return unknown_;
    }
    found = layers_.emplace(key, layer).first;
  }
  recent.Hash = hash;
  recent.Name.assign(name);
  // The address stays good while layers_ grows, since unordered_map does not move its elements on
  // a rehash.
  recent.Layer = &found->second;
  return found->second;
}

void DrawingTables::AddLinetype(std::string_view name, const std::vector<double>& dashes) {
  if (linetypes_.size() >= MostLinetypes) return;
  linetypes_.emplace(Key(name), PatternOfDashes(dashes));
}

const std::uint16_t* DrawingTables::Pattern(std::string_view name) {
  if (name.empty() || SameName(name, "BYLAYER") || SameName(name, "BYBLOCK")) return nullptr;
  static constexpr std::uint16_t Solid = 0xFF;
  const auto found = linetypes_.find(Key(name));
  return found == linetypes_.end() ? &Solid : &found->second;
}

bool DrawingTables::AddBlock(std::string_view name, const BlockEntry& entry) {
  if (blocks_.size() >= MostBlocks) return false;
  // The size before push_back is the number the new entry will get.
  if (!blockIndex_.emplace(Key(name), blocks_.size()).second) return false;
  blocks_.push_back(entry);
  return true;
}

// The pointer goes into a vector, so a later AddBlock may invalidate it.
BlockEntry* DrawingTables::Block(std::string_view name) {
  const auto found = blockIndex_.find(Key(name));
  return found == blockIndex_.end() ? nullptr : &blocks_[found->second];
}
