// Cost of saving a menu box's screen area in the save-under store, in each
// of its three places: a 20 KB block allocated, locked, written, unlocked by
// locking another block (for a swap file: written back), and freed. The
// restore variant locks it once more before freeing it, as a menu does when
// it puts the screen back (for a swap file: read again).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/config.h"
#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/heap.h"
#include "saveunder/store.h"

namespace {

enum class Place { Heap, Ems, Disk };

constexpr std::uint16_t MenuBoxBytes = 20 * 1024;

// The program directory with the configuration, and the swap directory TEMP names.
struct BenchDirs {
  std::string Root;
  std::string SavedTemp;
  bool HadTemp = false;
  BenchDirs() {
    if (const char* temp = std::getenv("TEMP")) HadTemp = true, SavedTemp = temp;
    std::string pattern = (std::filesystem::temp_directory_path() / "orbanex-bench-XXXXXX").string();
    Root = mkdtemp(pattern.data()) ? pattern : "";
    std::filesystem::create_directory(Root + "/swap");
    setenv("TEMP", (Root + "/swap").c_str(), 1);
    ApplicationDir = DosPathOfHost(Root) + "\\";
    ApplicationName = "ORBANEX";
  }
  ~BenchDirs() {
    if (HadTemp)
      setenv("TEMP", SavedTemp.c_str(), 1);
    else
      unsetenv("TEMP");
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
  }
  void Limits(std::int64_t heapMin, std::int64_t emsPagesMin) const {
    std::ofstream(Root + "/ORBANEX.INI", std::ios::binary | std::ios::trunc)
        << "[memory]\r\nHeapMin=" << heapMin << "\r\nDiskMin=0\r\nEMSPagesMin=" << emsPagesMin << "\r\n";
    VmSetLimits();
  }
};

// The store opened with every new block going to Place; Other is a small
// heap block to lock in between.
std::int16_t OpenFor(const BenchDirs& dirs, Place place) {
  HeapReset();
  InstallEms();
  VmInit();
  dirs.Limits(0, 4);
  const std::int16_t other = VmAlloc(16);
  switch (place) {
    case Place::Heap:
      break;
    case Place::Ems:
      dirs.Limits(std::int64_t{1} << 30, 0);
      break;
    case Place::Disk:
      dirs.Limits(std::int64_t{1} << 30, 30000);
      break;
  }
  return other;
}

template <Place place, bool restore>
void SaveUnder(benchmark::State& state) {
  BenchDirs dirs;
  const std::int16_t other = OpenFor(dirs, place);
  std::uint8_t value = 0;
  for (auto _ : state) {
    const std::int16_t handle = VmAlloc(MenuBoxBytes);
    void* block = VmLock(handle);
    if (!block) {
      state.SkipWithError("no block");
      break;
    }
    std::memset(block, ++value, MenuBoxBytes);
    VmLock(other);
    if (restore) benchmark::DoNotOptimize(static_cast<std::uint8_t*>(VmLock(handle))[MenuBoxBytes - 1]);
    VmFree(handle);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * MenuBoxBytes);
  VmFree(other);
  VmDone();
}

BENCHMARK(SaveUnder<Place::Heap, false>)->Name("RoundTrip/heap");
BENCHMARK(SaveUnder<Place::Ems, false>)->Name("RoundTrip/EMS");
BENCHMARK(SaveUnder<Place::Disk, false>)->Name("RoundTrip/swap_file");
BENCHMARK(SaveUnder<Place::Heap, true>)->Name("SaveAndRestore/heap");
BENCHMARK(SaveUnder<Place::Ems, true>)->Name("SaveAndRestore/EMS");
BENCHMARK(SaveUnder<Place::Disk, true>)->Name("SaveAndRestore/swap_file");

}  // namespace

BENCHMARK_MAIN();
