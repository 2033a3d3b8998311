/*
 * Hands out blocks from one fixed arena and keeps a sorted map of its free ranges. HeapAlloc cuts
 * a block from a range; HeapFree returns it and joins it with free neighbours. No length is stored
 * with a block, so the caller must free it with the size it asked for.
 */
#include "platform/heap.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace {

struct Arena {
  alignas(HeapGranule) std::uint8_t Bytes[HeapArenaSize];
  std::size_t Size = HeapArenaSize;
  std::map<std::size_t, std::size_t> Free{{0, HeapArenaSize}};  // offset -> length, no two adjacent
};

Arena& TheArena() {
  static Arena* arena = new Arena;  // lives for the whole run
  return *arena;
}

std::size_t Rounded(std::size_t size) {
  // Size 0 still takes one granule, so each block has its own address.
  if (size == 0) size = 1;
  return (size + HeapGranule - 1) / HeapGranule * HeapGranule;
}

}  // namespace

void* HeapAlloc(std::size_t size) {
  Arena& arena = TheArena();
  // Testing before rounding keeps a huge size from overflowing in Rounded.
  if (size > arena.Size) return nullptr;
  const std::size_t length = Rounded(size);
  // First fit from the bottom, as the run time's heap does.
  for (auto it = arena.Free.begin(); it != arena.Free.end(); ++it) {
    if (it->second < length) continue;
    const std::size_t offset = it->first;
    const std::size_t left = it->second - length;
    arena.Free.erase(it);
    if (left > 0) arena.Free.emplace(offset + length, left);
    return arena.Bytes + offset;
  }
  return nullptr;
}

void HeapFree(void* block, std::size_t size) {
  Arena& arena = TheArena();
  auto* bytes = static_cast<std::uint8_t*>(block);
  // Null and pointers outside the arena are ignored.
  if (!bytes || bytes < arena.Bytes || bytes >= arena.Bytes + arena.Size) return;
  std::size_t offset = static_cast<std::size_t>(bytes - arena.Bytes);
  std::size_t length = Rounded(size);
  if (offset + length > arena.Size) return;
  // The first free range at or after the block; the one before it is the only other possible
  // neighbour.
  auto next = arena.Free.lower_bound(offset);
  if (next != arena.Free.end() && next->first < offset + length) return;  // overlaps a free block
  if (next != arena.Free.begin()) {
    auto previous = std::prev(next);
    if (previous->first + previous->second > offset) return;  // freed twice
    if (previous->first + previous->second == offset) {
      offset = previous->first;
      length += previous->second;
      arena.Free.erase(previous);
    }
  }
  if (next != arena.Free.end() && next->first == offset + length) {
    length += next->second;
    arena.Free.erase(next);
  }
  arena.Free.emplace(offset, length);
}

std::size_t MaxAvail() {
  std::size_t largest = 0;
  for (const auto& [offset, length] : TheArena().Free) largest = std::max(largest, length);
  return largest;
}

// Can exceed what one HeapAlloc can deliver; MaxAvail gives the longest single range.
std::size_t MemAvail() {
  std::size_t total = 0;
  for (const auto& [offset, length] : TheArena().Free) total += length;
  return total;
}

void HeapReset(std::size_t size) {
  Arena& arena = TheArena();
  // Rounded down to whole granules. Blocks still in use are forgotten and may be handed out again.
  arena.Size = std::min(size, HeapArenaSize) / HeapGranule * HeapGranule;
  arena.Free.clear();
  if (arena.Size > 0) arena.Free.emplace(0, arena.Size);
}
