// What the fuzz targets share: a working folder for the files they write,
// removed again when the run ends, and the platform's start-up.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/config.h"
#include "platform/dos.h"
#include "platform/errors.h"

namespace fuzz {

// FUZZ_WORK_DIR when fuzz/run.sh gives one (it removes it afterwards), else
// a folder of its own in the temporary directory, removed at exit.
inline const std::string& WorkDir() {
  static const std::string dir = [] {
    if (const char* given = std::getenv("FUZZ_WORK_DIR"); given && *given) {
      std::filesystem::create_directories(given);
      return std::string(given);
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "orbanex-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    static const std::string made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern;
  }();
  return dir;
}

inline std::string HostPath(const std::string& name) { return WorkDir() + "/" + name; }
inline std::string DosPath(const std::string& name) { return DosPathOfHost(HostPath(name)); }

inline void WriteFile(const std::string& name, const void* data, std::size_t size) {
  std::ofstream out(HostPath(name), std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void WriteFile(const std::string& name, std::string_view text) { WriteFile(name, text.data(), text.size()); }

// The platform started as the program starts it, without the exit report,
// with the working folder as the program directory of "ORBANEX".
inline void Start() {
  InitPlatform();
  SuppressErrorReport();
  ApplicationDir = DosPathOfHost(WorkDir()) + "\\";
  ApplicationName = "ORBANEX";
}

}  // namespace fuzz
