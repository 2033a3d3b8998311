// The window that shows the screen, integer-scaled, with the host's pointer
// hidden over it (the screen has a cursor of its own).
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/core/cursor.h"
#include "drivers/core/screen.h"

namespace vdi {

inline constexpr int DefaultScale = 2;
inline constexpr int LargestScale = 4;

class Window {
 public:
  // Opens the window, ScreenWidth x ScreenHeight pixels each shown Scale x
  // Scale times. False, with the reason in Error, when it cannot be shown.
  bool Open(int scale, std::string& error);
  void Close();
  int Scale() const { return scale_; }
  // Shows the screen with the cursor composited onto it.
  void Present(const Screen& screen, const Cursor& cursor);
  // Puts the host pointer on the middle of screen pixel (x, y).
  void Warp(int x, int y);
  // The window was uncovered or resized: the next Present shows everything.
  void Expose() { exposed_ = true; }

 private:
  SDL_Window* window_ = nullptr;
  int scale_ = DefaultScale;
  std::vector<std::uint8_t> row_;  // one enlarged row in the window's pixel format
  std::vector<std::uint8_t> shown_;  // the frame last shown, one byte a pixel
  SDL_Surface* surface_ = nullptr;   // the surface it was shown on
  bool exposed_ = false;
};

}  // namespace vdi
