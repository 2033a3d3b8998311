// The headless driver as a program that links it in sees it, beside the
// table its VdiBind returns: a screen of another size than the module's
// 640 x 480, and the screen's pixels without a screenshot file.
#pragma once

#include "drivers/core/screen.h"
#include "platform/driver_api.h"

extern "C" const VdiOps* VdiBind(const VdiHost* host);

namespace vdi {

// Width x Height pixels (each 1..MaxScreenSide) from the next DrvInit on;
// GetMaxX and GetMaxY follow.
void SetMemoryScreenSize(int width, int height);
const Screen& MemoryScreen();

}  // namespace vdi
