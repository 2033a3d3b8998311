// The drivers linked into a program that cannot load modules. The build
// that links them defines the table.
#pragma once

#include "platform/driver_api.h"

// The image of a linked driver's .VDI file: this tag, then the driver's name.
inline constexpr const char* VdiLinkedTag = "VDI-LINKED:";

struct LinkedDriver {
  const char* Name;
  VdiBindFunction Bind;
};

extern const LinkedDriver LinkedDrivers[];
extern const int LinkedDriverCount;
