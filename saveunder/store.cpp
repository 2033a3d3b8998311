#include "saveunder/store.h"

#include <array>

#include "platform/heap.h"

// A stand-in until the full store lands: every block lives in the heap arena.

namespace {

struct StandInBlock {
  void* Memory = nullptr;
  std::uint16_t Size = 0;
};
std::array<StandInBlock, VmBlocks> blocks{};

}  // namespace

void VmInit() {}

void VmSetLimits() {}

void SetSwapDir(const std::string&) {}

std::int16_t VmAlloc(std::uint16_t size) {
  for (int i = 0; i < VmBlocks; ++i) {
    if (blocks[i].Memory != nullptr) continue;
    blocks[i].Memory = HeapAlloc(size);
    if (blocks[i].Memory == nullptr) return -1;
    blocks[i].Size = size;
    return static_cast<std::int16_t>(i + 1);
  }
  return -1;
}

void* VmLock(std::int16_t handle) {
  if (handle < 1 || handle > VmBlocks) return nullptr;
  return blocks[handle - 1].Memory;
}

void VmUnlock(std::int16_t) {}

void VmFree(std::int16_t handle) {
  if (handle < 1 || handle > VmBlocks) return;
  StandInBlock& b = blocks[handle - 1];
  if (b.Memory != nullptr) HeapFree(b.Memory, b.Size);
  b = StandInBlock{};
}

void VmDone() {}
