#include "drivers/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "drivers/core/frame.h"

namespace vdi {

bool Window::Open(int scale, std::string& error) {
  scale_ = scale;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  window_ = SDL_CreateWindow("ORBANEX", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                             ScreenHeight * scale, 0);
  if (!window_ || !SDL_GetWindowSurface(window_)) {
    error = SDL_GetError();
    Close();
    return false;
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return true;
}

void Window::Close() {
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  row_.clear();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::Present(const Screen& screen, const Cursor& cursor) {
  SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!surface) return;
  const int bytes = surface->format->BytesPerPixel;
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = SDL_MapRGB(surface->format, VgaPalette[i].Red, VgaPalette[i].Green, VgaPalette[i].Blue);

  // The window may be smaller than asked for; what does not fit is left out.
  const int width = std::min(ScreenWidth * scale_, surface->w);
  const int height = std::min(ScreenHeight * scale_, surface->h);
  const std::vector<std::uint8_t> frame = ComposeFrame(screen, cursor);
  row_.resize(static_cast<std::size_t>(width) * bytes);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y * scale_ < height; ++y) {
    const std::uint8_t* source = frame.data() + static_cast<std::size_t>(y) * ScreenWidth;
    for (int x = 0; x < width; ++x) {
      // A pixel of the surface's format is the low `bytes` bytes of its
      // value (this host is little-endian).
      const std::uint32_t value = colours[source[x / scale_] & HighestColour];
      std::memcpy(row_.data() + static_cast<std::size_t>(x) * bytes, &value, bytes);
    }
    for (int copy = 0; copy < scale_ && y * scale_ + copy < height; ++copy)
      std::memcpy(pixels + static_cast<std::size_t>(y * scale_ + copy) * surface->pitch, row_.data(), row_.size());
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);
}

void Window::Warp(int x, int y) {
  if (window_) SDL_WarpMouseInWindow(window_, x * scale_ + scale_ / 2, y * scale_ + scale_ / 2);
}

}  // namespace vdi
