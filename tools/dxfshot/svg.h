// The drawing as SVG: every line and pixel the driver is asked to draw,
// recorded between Start and Finish, written in the screen's 16 colours.
#pragma once

#include <cstdint>
#include <string>

#include "platform/driver_api.h"

// A bind function for OpenLinkedGraphics: Bind's table with its Line,
// PutPixel and SetLinePattern also recorded while a recording runs.
const VdiOps* BindRecording(const VdiHost* host);

// Starts a picture of Width x Height pixels; clears what was recorded.
void StartSvg(int width, int height);
// Writes what was recorded since StartSvg: one <line> per Line call, one
// <rect> per pixel, over the background; with White, white and black swap.
bool FinishSvg(const std::string& path, bool white, std::string& error);
