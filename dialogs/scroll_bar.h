// Scroll bars: a raised thumb in a track that shows which part of a larger
// range is visible and is dragged with the mouse; a press on the track
// beside the thumb moves one page. No arrows.
#pragma once

#include <cstdint>

#include "dialogs/item.h"

// The record and the behaviour shared by both axes. Positions and sizes
// along the bar are 32-bit; the arguments of the operations are 16-bit.
class DlgScrollBar : public DlgItem {
 public:
  // Length is the bar's extent along its axis in pixels (more than 2),
  // Page the units visible at once (at least 1), Total the whole range.
  // The bar is passive: it never takes the focus.
  DlgScrollBar(bool vertical, std::int16_t x, std::int16_t y, std::int16_t length, std::int16_t page,
               std::int16_t total, std::int16_t id);

  // A new range size; the thumb is resized and redrawn when on screen.
  void SetTotal(std::int16_t n);
  // Clamped to Total - Page, then to 0; a partial redraw when on screen.
  void SetPosition(std::int16_t p);
  // The low 16 bits of Position.
  std::int16_t GetPosition() const;

  // Pointer events inside the bar send NtScrollTrack; a press on the thumb
  // starts a drag whose inverted outline follows the pointer along the bar
  // while the button is held, wherever the pointer goes; the left release
  // drops it (NtScrollSet; a thumb put down where it was picked up keeps its
  // Position). A click on the track beside the thumb (pressed there and
  // released over the bar) moves Position one Page towards the press and
  // sends NtScrollSet.
  void HandleEvent(const Event& e) override;  // slot 8

  // Pixels from the bar's start edge to the thumb, which covers the pixels
  // ThumbOffset() + 1 to ThumbOffset() + ThumbSize.
  std::int32_t ThumbOffset() const;
  bool Dragging() const { return GrabOffset != -1; }

  std::int32_t Position = 0;     // first visible unit
  std::int32_t TrackLength = 0;  // pixels along the axis
  std::int32_t Total = 0;        // units
  std::int32_t ThumbSize = 0;    // pixels; 0 = no thumb, every event ignored
  std::int32_t Page = 0;         // units visible at once
  std::int32_t OldPosition = 0;  // Position when the thumb was last drawn
  std::int16_t GrabOffset = -1;  // during a drag: thumb start to grab point; -1 = no drag
  std::int16_t DragPos = 0;      // during a drag: outline start from the track start

 protected:
  // Steps shared by the two Draw operations. Begin hides the mouse and
  // paints frame and track when dirty; false when nothing is to be drawn
  // (the mouse is then shown again or was never hidden).
  bool BeginDraw();
  void EndDraw();

 private:
  // Position one Page back (-1) or on (+1), clamped; redrawn and reported
  // with NtScrollSet when it changed.
  void PageBy(int direction);
  // The thumb size for the current Total, at least Minimum pixels.
  std::int32_t ThumbSizeFor(std::int32_t minimum) const;
  // The inverted outline of the thumb at DragPos; drawn twice it is gone.
  void InvertOutline() const;
  // The event's coordinate along the axis, and the bar's start along it.
  std::int32_t Along(const Event& e) const;
  std::int32_t Start() const;

  bool vertical_;
  std::int16_t dragStart_ = 0;           // DragPos when the drag began
  std::int32_t dragStartPosition_ = 0;   // Position when the drag began
  int pendingPage_ = 0;                  // a press on the track: -1 back, +1 on, done at the release
};

class VScrollBar : public DlgScrollBar {
 public:
  // Bounds (X, Y, X + 2 x CharWidth, Y + Length).
  VScrollBar(std::int16_t x, std::int16_t y, std::int16_t length, std::int16_t page, std::int16_t total,
             std::int16_t id);
  // Full when dirty, else only the thumb's move since it was last drawn;
  // nothing during a drag.
  void Draw() override;  // slot 7
};

class HScrollBar : public DlgScrollBar {
 public:
  // Bounds (X, Y, X + Length, Y + 2 x CharWidth).
  HScrollBar(std::int16_t x, std::int16_t y, std::int16_t length, std::int16_t page, std::int16_t total,
             std::int16_t id);
  void Draw() override;  // slot 7
};
