#include "viewer/about.h"

// Neither box shows anything yet.
void ShowStartupNotice() {}

void ShowAboutBox() {}
