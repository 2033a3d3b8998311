#include "saveunder/store.h"

// The store keeps no blocks yet: starting and stopping it has nothing to do.

void VmInit() {}

void VmSetLimits() {}

void VmDone() {}
