// The save-under block store: screen areas kept in the heap, in EMS or in
// swap files while menus and dialogs lie over them. Callers see handles
// 1..64; -1 is no block.
#pragma once

#include <cstdint>
#include <string>

enum BlockKind : std::uint8_t {
  BkHeap = 0,
  BkDisk = 1,
  BkEms = 2,
  BkFree = 3,
};

inline constexpr int VmBlocks = 64;

void VmInit();
void VmSetLimits();
void SetSwapDir(const std::string& dir);
// A new block of Size bytes (contents undefined), or -1.
std::int16_t VmAlloc(std::uint16_t size);
// The block's address until the next lock of another block, VmUnlock or
// VmFree; nullptr when it cannot be had.
void* VmLock(std::int16_t handle);
void VmUnlock(std::int16_t handle);
// -1 (and any handle outside 1..64) is ignored.
void VmFree(std::int16_t handle);
void VmDone();
