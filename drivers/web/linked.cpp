// The drivers linked into the web program: WEB.VDI names "WEB".
#include "platform/binding/linked.h"

extern "C" const VdiOps* WebVdiBind(const VdiHost* host);

const LinkedDriver LinkedDrivers[] = {{"WEB", WebVdiBind}};
const int LinkedDriverCount = 1;
