// The start-up notice and the about box.
#pragma once

// A modal notice at start; returns when the user closes it.
void ShowStartupNotice();
// The about box (command 399).
void ShowAboutBox();
