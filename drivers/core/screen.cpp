#include "drivers/core/screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vdi {

namespace {

std::uint8_t Colour(std::uint8_t colour) { return colour & HighestColour; }

int RowBytes(int width) { return (width + 1) / 2; }

}  // namespace

void Screen::Resize(int width, int height) {
  width_ = std::clamp(width, 1, MaxScreenSide);
  height_ = std::clamp(height, 1, MaxScreenSide);
  MakeShortLines();
  Reset();
}

// By the general loop of ClippedLine, so the pixels are the same.
void Screen::MakeShortLines() {
  for (int dx = -ShortReach; dx <= ShortReach; ++dx) {
    for (int dy = -ShortReach; dy <= ShortReach; ++dy) {
      std::int32_t* offsets = shortLines_[(dx + ShortReach) * ShortSide + dy + ShortReach];
      const int lengthX = std::abs(dx), lengthY = -std::abs(dy);
      const int stepX = 0 < dx ? 1 : -1, stepY = 0 < dy ? 1 : -1;
      int x = 0, y = 0, error = lengthX + lengthY, n = 0;
      for (;;) {
        offsets[n++] = y * width_ + x;
        if (x == dx && y == dy) break;
        const int twice = 2 * error;
        if (twice >= lengthY) error += lengthY, x += stepX;
        if (twice <= lengthX) error += lengthX, y += stepY;
      }
      for (; n <= ShortReach; ++n) offsets[n] = offsets[n - 1];
    }
  }
}

void Screen::Reset() {
  pixels_.assign(std::size_t(width_) * height_, 0);
  view_[0] = 0, view_[1] = 0, view_[2] = static_cast<std::int16_t>(width_ - 1),
  view_[3] = static_cast<std::int16_t>(height_ - 1);
  pattern_ = 0xFF;
  mode_ = WriteReplace;
  UpdateDrawingState();
}

void Screen::SetViewport(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  view_[0] = x1, view_[1] = y1, view_[2] = x2, view_[3] = y2;
  UpdateDrawingState();
}

void Screen::UpdateDrawingState() {
  viewMax_[0] = Saturated(view_[2] - view_[0]);
  viewMax_[1] = Saturated(view_[3] - view_[1]);
  const Box clip = Clip();
  clip_ = {clip.x1, clip.y1, static_cast<unsigned>(clip.x2 - clip.x1), static_cast<unsigned>(clip.y2 - clip.y1),
           !clip.Empty(), pattern_ == 0xFF && mode_ == WriteReplace};
}

void Screen::GetViewport(std::int16_t* corners) const {
  if (!corners) return;
  std::copy(view_, view_ + 4, corners);
}


Screen::Box Screen::OnScreen(int x1, int y1, int x2, int y2) const {
  return {std::max(x1, 0), std::max(y1, 0), std::min(x2, width_ - 1), std::min(y2, height_ - 1)};
}

Screen::Box Screen::Clip() const { return OnScreen(view_[0], view_[1], view_[2], view_[3]); }

Screen::Box Screen::ClippedBar(int x1, int y1, int x2, int y2) const {
  if (x1 > x2 || y1 > y2) return {0, 0, -1, -1};
  const Box clip = Clip();
  return {std::max(view_[0] + x1, clip.x1), std::max(view_[1] + y1, clip.y1), std::min(view_[0] + x2, clip.x2),
          std::min(view_[1] + y2, clip.y2)};
}


std::uint8_t Screen::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[std::size_t(y) * width_ + x];
}

void Screen::FillBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint8_t colour) {
  const Box bar = ClippedBar(x1, y1, x2, y2);
  if (bar.Empty()) return;
  if (mode_ != WriteXor) {
    // Rows are filled whole: clearing a window is the common call.
    const std::uint8_t ink = colour & HighestColour;
    const std::size_t length = std::size_t(bar.x2 - bar.x1 + 1);
    for (int sy = bar.y1; sy <= bar.y2; ++sy) std::memset(&pixels_[std::size_t(sy) * width_ + bar.x1], ink, length);
    return;
  }
  for (int sy = bar.y1; sy <= bar.y2; ++sy)
    for (int sx = bar.x1; sx <= bar.x2; ++sx) Paint(sx, sy, colour);
}

void Screen::InvertBar(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const Box bar = ClippedBar(x1, y1, x2, y2);
  if (bar.Empty()) return;
  for (int sy = bar.y1; sy <= bar.y2; ++sy)
    for (int sx = bar.x1; sx <= bar.x2; ++sx) pixels_[std::size_t(sy) * width_ + sx] ^= HighestColour;
}

void Screen::PutPixel(std::int16_t x, std::int16_t y, std::uint8_t colour) {
  const Box clip = Clip();
  const int sx = view_[0] + x, sy = view_[1] + y;
  if (sx < clip.x1 || sx > clip.x2 || sy < clip.y1 || sy > clip.y2) return;
  Paint(sx, sy, colour);
}

// Bresenham over the whole segment, so the pattern keeps its phase where the
// clip cuts the line; at most 65536 steps. Kept apart from Line, whose
// common case needs none of its registers.
__attribute__((noinline)) void Screen::ClippedLine(int x, int y, int xEnd, int yEnd, std::uint8_t colour) {
  const Box clip = Clip();
  if (clip.Empty()) return;
  const int dx = std::abs(xEnd - x), dy = -std::abs(yEnd - y);
  const int stepX = x < xEnd ? 1 : -1, stepY = y < yEnd ? 1 : -1;
  int error = dx + dy;
  for (unsigned step = 0;; ++step) {
    const bool ink = (pattern_ >> (7 - step % 8)) & 1;
    if (ink && x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2) Paint(x, y, colour);
    if (x == xEnd && y == yEnd) break;
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x += stepX;
    if (twice <= dx) error += dx, y += stepY;
  }
}

// ClippedLine's loop for a line whose every pixel is in the clip: the same
// steps and pattern, without the test per pixel.
__attribute__((noinline)) void Screen::PatternLine(int x, int y, int xEnd, int yEnd, std::uint8_t colour) {
  const int dx = std::abs(xEnd - x), dy = -std::abs(yEnd - y);
  const int stepX = x < xEnd ? 1 : -1, stepY = y < yEnd ? 1 : -1;
  int error = dx + dy;
  for (unsigned step = 0;; ++step) {
    if ((pattern_ >> (7 - step % 8)) & 1) Paint(x, y, colour);
    if (x == xEnd && y == yEnd) break;
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x += stepX;
    if (twice <= dx) error += dx, y += stepY;
  }
}

// A solid line wholly on the screen and longer than the short lines of the
// table, written without per-pixel tests. Same pixels as the general loop: along the major
// axis that loop steps every time, and only the minor step is decided. With
// A and B the major and minor lengths and E the loop's error, G = A - 2E
// starts at 2B - A, the minor coordinate changes where G >= 0, and G grows
// by 2B less 2A where it does; for a steep line E is negated, so that both
// directions share one loop. The step is a mask rather than a branch, and
// G's chain from pixel to pixel is kept short.
void Screen::SolidLine(int x, int y, int xEnd, int yEnd, std::uint8_t colour) {
  std::uint8_t* pixel = &pixels_[std::size_t(y) * width_ + x];
  const std::ptrdiff_t width = width_;
  // Rows and columns as spans: still too short for a library call to pay.
  if (y == yEnd) {
    std::uint8_t* const left = &pixels_[y * width + std::min(x, xEnd)];
    for (int i = 0, count = std::abs(xEnd - x); i <= count; ++i) left[i] = colour;
    return;
  }
  if (x == xEnd) {
    std::uint8_t* const top = &pixels_[std::min(y, yEnd) * width + x];
    for (int i = 0, count = std::abs(yEnd - y); i <= count; ++i) top[i * width] = colour;
    return;
  }
  const int dx = std::abs(xEnd - x), dy = std::abs(yEnd - y);
  const int stepX = x < xEnd ? 1 : -1;
  const std::ptrdiff_t stepRow = y < yEnd ? width : -width;
  const bool flat = dx >= dy;
  const int major = flat ? dx : dy, minor = flat ? dy : dx;
  const std::ptrdiff_t majorStep = flat ? stepX : stepRow, minorStep = flat ? stepRow : stepX;
  const std::ptrdiff_t bothSteps = majorStep + minorStep;
  const int growAfterMinor = 2 * minor - 2 * major;  // and 2 * minor without the minor step
  int g = 2 * minor - major;
  for (int left = major;; --left) {
    *pixel = colour;
    if (left == 0) break;
    const int before = g >> 31;  // all ones while G < 0: no minor step
    pixel += bothSteps - (minorStep & before);
    g += growAfterMinor + (2 * major & before);
  }
}

void Screen::CopyArea(std::int16_t sx, std::int16_t sy, std::int16_t tx, std::int16_t ty, std::int16_t width,
                      std::int16_t height) {
  if (width <= 0 || height <= 0) return;
  Box target = ClippedBar(tx, ty, tx + width - 1, ty + height - 1);
  // Keep only target pixels whose source pixel is on the screen.
  const int shiftX = sx - tx, shiftY = sy - ty;
  const Box source = OnScreen(target.x1 + shiftX, target.y1 + shiftY, target.x2 + shiftX, target.y2 + shiftY);
  target = {source.x1 - shiftX, source.y1 - shiftY, source.x2 - shiftX, source.y2 - shiftY};
  if (target.Empty()) return;
  const int rowLength = target.x2 - target.x1 + 1;
  std::vector<std::uint8_t> copy;
  copy.reserve(std::size_t(rowLength) * (target.y2 - target.y1 + 1));
  for (int y = source.y1; y <= source.y2; ++y) {
    const std::uint8_t* row = &pixels_[std::size_t(y) * width_ + source.x1];
    copy.insert(copy.end(), row, row + rowLength);
  }
  for (int y = target.y1; y <= target.y2; ++y)
    std::memcpy(&pixels_[std::size_t(y) * width_ + target.x1], &copy[std::size_t(y - target.y1) * rowLength], rowLength);
}

void Screen::SetScreenBackground(std::uint8_t colour) { std::fill(pixels_.begin(), pixels_.end(), Colour(colour)); }

std::int32_t Screen::ImageSize(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) const {
  if (x1 > x2 || y1 > y2) return sizeof(ImageHeader);
  const Box part = OnScreen(view_[0] + x1, view_[1] + y1, view_[0] + x2, view_[1] + y2);
  if (part.Empty()) return sizeof(ImageHeader);
  return sizeof(ImageHeader) + RowBytes(part.x2 - part.x1 + 1) * (part.y2 - part.y1 + 1);
}

void Screen::GetImage(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* buffer) const {
  if (!buffer) return;
  ImageHeader header{0, 0, 0, 0};
  Box part{0, 0, -1, -1};
  if (x1 <= x2 && y1 <= y2) {
    const int left = view_[0] + x1, top = view_[1] + y1;
    part = OnScreen(left, top, view_[0] + x2, view_[1] + y2);
    if (!part.Empty())
      header = {static_cast<std::uint16_t>(part.x2 - part.x1 + 1), static_cast<std::uint16_t>(part.y2 - part.y1 + 1),
                part.x1 - left, part.y1 - top};
  }
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::memcpy(out, &header, sizeof header);
  out += sizeof header;
  const int rowBytes = RowBytes(header.Width);
  for (int row = 0; row < header.Height; ++row) {
    std::uint8_t* packed = out + std::size_t(row) * rowBytes;
    std::memset(packed, 0, rowBytes);
    for (int column = 0; column < header.Width; ++column) {
      const std::uint8_t pixel = pixels_[std::size_t(part.y1 + row) * width_ + part.x1 + column];
      packed[column / 2] |= column % 2 ? pixel : pixel << 4;
    }
  }
}

void Screen::PutImage(std::int16_t x, std::int16_t y, const void* buffer, std::uint8_t mode) {
  if (!buffer) return;
  ImageHeader header;
  std::memcpy(&header, buffer, sizeof header);
  if (header.Width > width_ || header.Height > height_ || header.Width == 0 || header.Height == 0) return;
  const auto* pixels = static_cast<const std::uint8_t*>(buffer) + sizeof header;
  // Where the stored block lands, relative to the viewport; the offsets come
  // from the buffer, so they are kept in range before they are added.
  const long long left = static_cast<long long>(x) + header.OffsetX;
  const long long top = static_cast<long long>(y) + header.OffsetY;
  constexpr long long Far = 1 << 20;
  if (left < -Far || left > Far || top < -Far || top > Far) return;
  const int ix = static_cast<int>(left), iy = static_cast<int>(top);
  const Box bar = ClippedBar(ix, iy, ix + header.Width - 1, iy + header.Height - 1);
  if (bar.Empty()) return;
  const int rowBytes = RowBytes(header.Width);
  for (int sy = bar.y1; sy <= bar.y2; ++sy) {
    const int row = sy - (view_[1] + iy);
    for (int sx = bar.x1; sx <= bar.x2; ++sx) {
      const int column = sx - (view_[0] + ix);
      const std::uint8_t byte = pixels[std::size_t(row) * rowBytes + column / 2];
      const std::uint8_t pixel = column % 2 ? byte & 0x0F : byte >> 4;
      std::uint8_t& target = pixels_[std::size_t(sy) * width_ + sx];
      target = mode == WriteXor ? target ^ pixel : pixel;
    }
  }
}

}  // namespace vdi
