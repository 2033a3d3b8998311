// A program directory of its own for a benchmark: the build's configuration
// with the headless driver, the swap files beside it, and Memory (lines of
// block [memory]) added to that block, in the strict DXF reading. ApplicationDir points at it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/config.h"
#include "platform/dos.h"

inline std::string MakeProgramDir(const char* prefix, const std::string& memory = {}) {
  std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  const std::string dir = pattern;
  std::ifstream in(PROGRAM_DIR "/ORBANEX.INI", std::ios::binary);
  std::ostringstream out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("video=", 0) == 0) line = "video=MEMORY\r";
    if (line.rfind("SwapDir=", 0) == 0) line = "SwapDir=" + DosPathOfHost(dir) + "\r";
    if (line.rfind("Reading=", 0) == 0) line = "Reading=STRICT\r";
    out << line << "\n";
    if (line.rfind("[memory]", 0) == 0) out << memory;
  }
  std::ofstream(dir + "/ORBANEX.INI", std::ios::binary) << out.str();
  std::filesystem::create_symlink(PROGRAM_DIR "/ORBANEX.rsc", dir + "/ORBANEX.rsc");
  ApplicationDir = DosPathOfHost(dir) + "\\";
  return dir;
}
