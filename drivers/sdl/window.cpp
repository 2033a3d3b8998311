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
  // SDL wakes its event wait with an event sent to the window on a second
  // connection to the X server; one still on its way when the window is
  // destroyed is an X error that ends the process. A short pause lets the
  // server take it first.
  if (window_) {
    SDL_PumpEvents();
    SDL_Delay(20);
    SDL_DestroyWindow(window_);
  }
  window_ = nullptr;
  row_.clear();
  shown_.clear();
  surface_ = nullptr;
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
  std::vector<std::uint8_t> frame = ComposeFrame(screen, cursor);
  // The surface keeps what it showed: only the rows that changed since are
  // converted and sent (an animation changes a small part of the screen at
  // a hundred frames a second), all of them on a new surface or after the
  // window was uncovered.
  const bool whole = exposed_ || surface != surface_ || shown_.size() != frame.size();
  row_.resize(static_cast<std::size_t>(width) * bytes);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  int first = -1, last = -1;
  for (int y = 0; y * scale_ < height; ++y) {
    const std::uint8_t* source = frame.data() + static_cast<std::size_t>(y) * ScreenWidth;
    if (!whole && std::memcmp(source, shown_.data() + static_cast<std::size_t>(y) * ScreenWidth, ScreenWidth) == 0)
      continue;
    if (first < 0) first = y;
    last = y;
    if (bytes == 4) {
      auto* out = reinterpret_cast<std::uint32_t*>(row_.data());
      for (int x = 0; x < width; ++x) out[x] = colours[source[x / scale_] & HighestColour];
    } else {
      for (int x = 0; x < width; ++x) {
        // A pixel of the surface's format is the low `bytes` bytes of its
        // value (this host is little-endian).
        const std::uint32_t value = colours[source[x / scale_] & HighestColour];
        std::memcpy(row_.data() + static_cast<std::size_t>(x) * bytes, &value, bytes);
      }
    }
    for (int copy = 0; copy < scale_ && y * scale_ + copy < height; ++copy)
      std::memcpy(pixels + static_cast<std::size_t>(y * scale_ + copy) * surface->pitch, row_.data(), row_.size());
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  shown_ = std::move(frame);
  surface_ = surface;
  exposed_ = false;
  if (first < 0) return;
  const SDL_Rect band{0, first * scale_, width, std::min(height, (last + 1) * scale_) - first * scale_};
  SDL_UpdateWindowSurfaceRects(window_, &band, 1);
}

void Window::Warp(int x, int y) {
  if (window_) SDL_WarpMouseInWindow(window_, x * scale_ + scale_ / 2, y * scale_ + scale_ / 2);
}

}  // namespace vdi
