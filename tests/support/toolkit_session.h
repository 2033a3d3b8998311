// What the tests share that bring the whole toolkit up in this process on
// the headless driver: the state of earlier runs cleared before, the menu
// resource file of the build in the program directory, and the end.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "kernel/application.h"
#include "platform/events.h"
#include "platform/font.h"
#include "platform/heap.h"
#include "platform/mouse.h"

// No script, screenshot or operation log named by the environment: each test
// names its own.
inline void UnsetDriverVariables() {
  unsetenv("VDI_SCRIPT");
  unsetenv("VDI_SHOT");
  unsetenv("VDI_OPLOG");
}

// What the toolkit's earlier runs in this process left: application, event
// and mouse state, the font and the heap.
inline void ClearToolkitState() {
  ResetApplicationState();
  ResetEventState();
  ResetMouseState();
  ResetFont();
  HeapReset();
}

// A link to the build's menu resource file in Dir; false when it failed.
inline bool LinkMenuResource(const std::string& dir) {
  return symlink(PROGRAM_DIR "/ORBANEX.rsc", (dir + "/ORBANEX.rsc").c_str()) == 0;
}

// Ends the toolkit and clears the application and event state it leaves.
inline void CloseToolkit() {
  CloseApplication();
  ResetApplicationState();
  ResetEventState();
}
