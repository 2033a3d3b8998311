// Conventional memory: a fixed arena with exact largest-free-block and
// total-free figures, from which the driver and font images, save-under
// blocks and swap buffers come.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t HeapArenaSize = 560 * 1024;
// Blocks start on 16-byte boundaries and are whole multiples of 16 bytes.
inline constexpr std::size_t HeapGranule = 16;

// A block of Size bytes, or nullptr when no free block is large enough.
void* HeapAlloc(std::size_t size);
void HeapFree(void* block, std::size_t size);
std::size_t MaxAvail();  // largest free block
std::size_t MemAvail();  // all free bytes
// Empties the arena (start-up; tests). Size may shrink it for tests.
void HeapReset(std::size_t size = HeapArenaSize);
