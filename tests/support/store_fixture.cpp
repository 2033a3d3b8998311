/*
 * Gives each test a save-under store with known resources and finds out where a block went by
 * measuring those resources. SetUp saves the environment and directory before replacing them, Open
 * writes the configuration and starts the store, and TearDown closes it and puts things back.
 * Allocate compares heap, EMS pages and swap files before and after one VmAlloc.
 */
#include "tests/support/store_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "platform/heap.h"
#include "saveunder/store.h"
#include "saveunder/store_seams.h"

void StoreTest::SetUp() {
  // Copied before setenv replaces the value; an unset TEMP leaves savedTemp_ empty, and TearDown
  // then unsets it again.
  if (const char* value = std::getenv("TEMP")) savedTemp_ = value;
  setenv("TEMP", temp.Path().c_str(), 1);
  savedDir_ = std::filesystem::current_path();
  std::filesystem::current_path(work.Path());
  HeapReset();
  InstallEms();
  SetDiskFreeFigure(std::int64_t{1} << 30);
}

void StoreTest::TearDown() {
  // The store is closed first, while TEMP and the current directory are still the test's. Leaving
  // the work directory also has to precede its removal, which happens when the fixture's members
  // are destroyed.
  VmDone();
  std::filesystem::current_path(savedDir_);
  if (savedTemp_)
    setenv("TEMP", savedTemp_->c_str(), 1);
  else
    unsetenv("TEMP");
  HeapReset();
  InstallEms();
  UseDriveDiskFree();
}

void StoreTest::Open(const Limits& limits, const std::string& swapDirKey) {
  std::vector<std::string> lines = {"[PATHS]"};
  if (!swapDirKey.empty()) lines.push_back("SwapDir=" + swapDirKey);
  lines.push_back("[memory]");
  lines.push_back("HeapMin=" + std::to_string(limits.HeapMin));
  lines.push_back("DiskMin=" + std::to_string(limits.DiskMin));
  lines.push_back("EMSPagesMin=" + std::to_string(limits.EmsPagesMin));
  std::string ini;
  for (const auto& line : lines) ini += line + "\r\n";
  // The file must be in place before the store starts and takes its limits.
  UseConfiguration(config, ini);
  VmInit();
  VmSetLimits();
}

std::vector<std::string> SwapFilesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a directory that cannot be opened yields an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    // is_regular_file follows links, so links are ruled out separately.
    if (entry.is_symlink() || !entry.is_regular_file() || name.rfind("VMP", 0) != 0) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

int FreeEmsPages() {
  // AH carries the function number in and the status out.
  EmsRegisters regs;
  regs.AH = EmsGetPageCount;
  EmsInterrupt(regs);
  return regs.AH == EmsOk ? regs.BX : -1;
}

// Exactly one resource may change for a clear answer: free pages going from 64 to 60 with heap and
// files unchanged gives "EMS". Dir must be the directory in use for swapping, or a block on disk
// looks like nothing taken and comes out as "unclear".
std::string Allocate(std::uint16_t size, const std::string& dir, std::int16_t& handle) {
  const std::size_t heap = MemAvail();
  const int pages = FreeEmsPages();
  const std::size_t files = SwapFilesIn(dir).size();
  handle = VmAlloc(size);
  const bool heapTaken = MemAvail() != heap;
  const bool emsTaken = FreeEmsPages() != pages;
  const bool diskTaken = SwapFilesIn(dir).size() != files;
  const int taken = heapTaken + emsTaken + diskTaken;
  if (handle == -1) return taken == 0 ? "none" : "unclear";
  if (taken != 1) return "unclear";
  if (heapTaken) return "heap";
  if (emsTaken) return pages - FreeEmsPages() == 4 ? "EMS" : "unclear";
  return SwapFilesIn(dir).size() == files + 1 ? "disk" : "unclear";
}
