// The save-under store opened as OpenApplication opens it, in directories of
// its own: the swap directory TEMP names, a configuration with the memory
// limits, and a current directory. The heap arena, the EMS pool and the free
// disk space are the test's to choose; all are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ems.h"
#include "tests/support/temp_dir.h"

// The "memory" keys of the configuration.
struct Limits {
  std::int64_t HeapMin = 262144;
  std::int64_t DiskMin = 262144;
  std::int64_t EmsPagesMin = 4;

  Limits Heap(std::int64_t heapMin) const { return With(&Limits::HeapMin, heapMin); }
  Limits Disk(std::int64_t diskMin) const { return With(&Limits::DiskMin, diskMin); }
  Limits Ems(std::int64_t emsPagesMin) const { return With(&Limits::EmsPagesMin, emsPagesMin); }

 private:
  Limits With(std::int64_t Limits::*field, std::int64_t value) const {
    Limits changed = *this;
    changed.*field = value;
    return changed;
  }
};

// Neither the heap nor EMS has room: every block goes to a swap file.
inline const Limits DiskOnly = Limits().Heap(1 << 30).Ems(30000);

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // VmInit and VmSetLimits with a configuration of these limits and, when
  // not empty, the "SwapDir" key of block "PATHS".
  void Open(const Limits& limits = {}, const std::string& swapDirKey = "");

  TempDir config, temp, work, key;  // work is the current directory; key for the SwapDir key

 private:
  std::optional<std::string> savedTemp_;
  std::filesystem::path savedDir_;
};

// The names of the regular files "VMP*" in Dir, sorted.
std::vector<std::string> SwapFilesIn(const std::string& dir);
// Unallocated EMS pages; -1 without a driver.
int FreeEmsPages();
// Where VmAlloc (Size) put the new block, from what it took: "heap", "EMS",
// "disk" (a new swap file in Dir), "none" (-1 and nothing taken), or
// "unclear". The handle comes back in Handle.
std::string Allocate(std::uint16_t size, const std::string& dir, std::int16_t& handle);
