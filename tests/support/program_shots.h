// What the tests of the real program share: its screenshots, and a
// configuration that sends the screen under the boxes to a chosen store.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

// The screenshot NAME.png that a run left in the program's directory; a
// failure of the test when it is missing or unreadable.
inline Picture Shot(const ProgramDir& program, const std::string& name) {
  Picture picture;
  EXPECT_TRUE(ReadPng(program.Path(name + ".png"), picture)) << name;
  return picture;
}

// The headless configuration with the swap files in Dir and Memory (lines)
// added to block [memory].
inline std::string HeadlessIniWithMemory(const TempDir& dir, const std::string& memory) {
  std::string swap = dir.DosPath();
  swap.pop_back();
  std::string ini = WithLine(HeadlessIni(), "SwapDir", "SwapDir=" + swap);
  const std::string block = "[memory]\r\n";
  ini.insert(ini.find(block) + block.size(), memory);
  return ini;
}
inline std::string HeadlessIniWithMemory(const ProgramDir& program, const std::string& memory = "") {
  return HeadlessIniWithMemory(program.Dir(), memory);
}

// The swap files (names that start with "VMP") in Dir.
inline int SwapFileCount(const std::string& dir) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    files += entry.path().filename().string().rfind("VMP", 0) == 0;
  return files;
}

// Lines of block [memory] that send the screen under the viewer's boxes to
// the heap, to EMS and to swap files.
struct MemoryStore {
  const char* Name;
  const char* Memory;
};
inline constexpr MemoryStore ViewerStores[] = {
    {"heap", ""},
    {"EMS", "HeapMin=2000000\r\n"},
    {"swap files", "HeapMin=2000000\r\nEMSPagesMin=30000\r\n"},
};
