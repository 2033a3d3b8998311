/*
 * Writes the screenshot for a shot command; a failure is reported with the script line and the
 * replay goes on.
 */
#include <cstdio>
#include <string>

#include "drivers/core/frame.h"
#include "drivers/memory/input.h"

namespace vdi {

void WritePngShot(const ScriptCommand& shot, const Screen& screen, const Cursor& cursor) {
  std::string error;
  if (!WriteScreenPng(shot.File, screen, cursor, error))
    std::fprintf(stderr, "MEMORY.VDI: script line %d: cannot write %s: %s\n", shot.Line, shot.File.c_str(),
                 error.c_str());
}

}  // namespace vdi
