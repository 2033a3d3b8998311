/*
 * Keeps a scroll bar's position and thumb in step, paints them and turns mouse events into new
 * positions. SetPosition, SetTotal, paging and dragging change Position and then call Draw, which
 * compares it with OldPosition to repaint just what the move uncovered. The vertical and
 * horizontal Draw share BeginDraw and EndDraw and differ in the axis they paint along. During a
 * drag the painted thumb stays where it is and an inverted outline moves instead; the release
 * takes the outline away, fixes Position and notifies the owner.
 */
#include "dialogs/scroll_bar.h"

#include <algorithm>

#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace {

// The thumb's colour numbers, passed to the driver as they are.
constexpr std::uint8_t ThumbBody = 7, ThumbLight = 15, ThumbDark = 0;

std::uint8_t Ink() { return RoleColour(RoleDlgItemColor); }
std::uint8_t Face() { return RoleColour(RoleDlgButtonArea); }

std::int16_t I16(std::int32_t value) { return static_cast<std::int16_t>(value); }

}  // namespace

DlgScrollBar::DlgScrollBar(bool vertical, std::int16_t x, std::int16_t y, std::int16_t length, std::int16_t page,
                           std::int16_t total, std::int16_t id)
    : DlgItem(x, y, id), vertical_(vertical) {
  Flags |= IfPassive;
  const int thickness = 2 * CharWidth;
  if (vertical)
    Bounds = Rect16{x, y, I16(x + thickness), I16(y + length)};
  else
    Bounds = Rect16{x, y, I16(x + length), I16(y + thickness)};
  Total = total;
  TrackLength = length;
  Page = page;
  // ThumbSizeFor reads Total, TrackLength and Page, so it comes after they are set.
  ThumbSize = ThumbSizeFor(3);
}

// The visible share of the track, rounded to the nearest pixel: a track of 100 with Page 10 and
// Total 40 gives (1000 + 20) / 40 = 25. With Total 1000 the result is 1 and is raised to the
// minimum. A range that fits on one page gets 0, no thumb, whatever the minimum.
std::int32_t DlgScrollBar::ThumbSizeFor(std::int32_t minimum) const {
  if (Total == 0) return 0;
  std::int32_t size = (TrackLength * Page + (Total + 1) / 2) / Total;
  if (size < minimum && TrackLength > minimum) size = minimum;
  if (Total <= Page) size = 0;
  return size;
}

void DlgScrollBar::SetTotal(std::int16_t n) {
  Total = n;
  ThumbSize = ThumbSizeFor(2);
  // Negative when the whole range fits; SetPosition makes it 0 again.
  if (Position > Total - Page) Position = Total - Page;
  // A dirty bar is painted in full at its next Draw anyway. Otherwise it is made dirty here,
  // because the partial redraw reckons with a thumb of unchanged size.
  if (Has(IfDirty)) return;
  Invalidate();
  Draw();
}

void DlgScrollBar::SetPosition(std::int16_t p) {
  OldPosition = Position;
  std::int32_t position = p;
  // The upper limit comes first: when Total is less than Page it is negative, and the second test
  // brings it to 0.
  if (position > Total - Page) position = Total - Page;
  if (position < 0) position = 0;
  Position = position;
  if (!Has(IfDirty) && Position != OldPosition) Draw();
}

std::int16_t DlgScrollBar::GetPosition() const { return static_cast<std::int16_t>(Position); }

// Scales Position to the track inside the frame, rounded to nearest: with TrackLength 102, Total
// 200 and Position 50 it is (100 * 50 + 100) / 200 = 25.
std::int32_t DlgScrollBar::ThumbOffset() const {
  if (Position == 0 || Total == 0) return 0;
  return ((TrackLength - 2) * Position + (Total + 1) / 2) / Total;
}

bool DlgScrollBar::BeginDraw() {
  if (Has(IfHidden)) return false;
  if (!Has(IfDirty) && Position == OldPosition) return false;
  // Painting over the inverted outline would make its next inversion leave marks instead of
  // removing it. The bar stays dirty if it was, so the later Draw still paints it in full.
  if (Dragging()) return false;
  HideMouse();
  if (Has(IfDirty)) {
    Validate();
    DrawFrame(Bounds.X1, Bounds.Y1, Bounds.X2, Bounds.Y2, Ink());
    FillBar(I16(Bounds.X1 + 1), I16(Bounds.Y1 + 1), I16(Bounds.X2 - 1), I16(Bounds.Y2 - 1), Face());
  }
  if (ThumbSize == 0) {
    ShowMouse();
    return false;
  }
  return true;
}

void DlgScrollBar::EndDraw() {
  OldPosition = Position;
  ShowMouse();
}

std::int32_t DlgScrollBar::Along(const Event& e) const { return vertical_ ? e.Y : e.X; }

std::int32_t DlgScrollBar::Start() const { return vertical_ ? Bounds.Y1 : Bounds.X1; }

void DlgScrollBar::InvertOutline() const {
  const std::int32_t from = Start() + DragPos + 1, to = Start() + DragPos + ThumbSize;
  if (vertical_)
    InvertFrame(I16(Bounds.X1 + 2), I16(from), I16(Bounds.X2 - 2), I16(to), 1);
  else
    InvertFrame(I16(from), I16(Bounds.Y1 + 2), I16(to), I16(Bounds.Y2 - 2), 1);
}

void DlgScrollBar::PageBy(int direction) {
  std::int32_t position = Position + direction * Page;
  if (position > Total - Page) position = Total - Page;
  if (position < 0) position = 0;
  // At either end nothing moves and no NtScrollSet is sent. With Total 100, Page 30 and Position
  // 60, a page on gives 90, which is cut to 70.
  if (position == Position) return;
  OldPosition = Position;
  Position = position;
  Draw();
  Notify(NtScrollSet);
}

void DlgScrollBar::HandleEvent(const Event& e) {
  if (ThumbSize == 0) return;
  // The position arithmetic divides by these; a bar made against its
  // preconditions stays inert instead of dividing by zero.
  if (TrackLength <= 2 || Page < 1) return;
  const std::int32_t t = ThumbOffset();
  const bool inside = e.Kind == EvMouse && Contains(e);
  // A click on the track beside the thumb moves one page towards it, when
  // the button is released over the bar (so that the owner's focus request
  // comes after the press).
  if (IsLeftRelease(e) && pendingPage_ != 0) {
    const int direction = pendingPage_;
    pendingPage_ = 0;
    if (inside) PageBy(direction);
    return;
  }
  if (inside && IsLeftPress(e) && !Dragging()) {
    // Distance from the thumb's first pixel: with t = 20 a press at Start() + 30 gives 9. Negative
    // means before the thumb. A drag thus has a GrabOffset of at least 0, which keeps -1 free for
    // no drag.
    const std::int32_t grab = Along(e) - Start() - 1 - t;
    if (grab < 0 || grab > ThumbSize) {
      pendingPage_ = grab < 0 ? -1 : 1;
      return;
    }
    GrabOffset = I16(grab);
    DragPos = I16(Along(e) - Start() - 1 - GrabOffset);
    dragStart_ = DragPos;
    dragStartPosition_ = Position;
    InvertOutline();
  }
  // While the button is held the outline follows the pointer along the bar,
  // also when the pointer has drifted off it sideways.
  if (e.Kind == EvMouse && Dragging()) {
    // Takes the outline off at the old DragPos before that changes. The press that starts a drag
    // passes through here too, which is why the outline was drawn once above.
    InvertOutline();
    std::int32_t pos = Along(e) - Start() - 1 - GrabOffset;
    // Keeps the outline's last pixel at TrackLength - 1, just inside the far frame line.
    pos = std::min(pos, TrackLength - 1 - ThumbSize);
    pos = std::max<std::int32_t>(pos, 0);
    DragPos = I16(pos);
    InvertOutline();
    // Rounding can shift Position although the thumb has not moved: with TrackLength 102 and Total
    // 200, Position 51 puts the thumb at 26, and 26 * 200 / 100 is 52. The release therefore goes
    // back to dragStartPosition_ when DragPos is unchanged.
    Position = (DragPos * Total) / (TrackLength - 2);
  }
  if (inside || (e.Kind == EvMouse && Dragging())) Notify(NtScrollTrack);
  if (IsLeftRelease(e) && Dragging()) {
    InvertOutline();
    // A thumb put down where it was picked up keeps its position.
    const bool moved = DragPos != dragStart_;
    Position = moved ? (DragPos * Total + (TrackLength - 2) / Page) / (TrackLength - 2) : dragStartPosition_;
    DragPos = 0;
    // Ends the drag, and must precede Draw, since BeginDraw refuses while Dragging() holds.
    GrabOffset = -1;
    Draw();
    Notify(NtScrollSet);
  }
}

VScrollBar::VScrollBar(std::int16_t x, std::int16_t y, std::int16_t length, std::int16_t page, std::int16_t total,
                       std::int16_t id)
    : DlgScrollBar(true, x, y, length, page, total, id) {}

void VScrollBar::Draw() {
  if (!BeginDraw()) return;
  const std::int32_t x1 = Bounds.X1, y1 = Bounds.Y1, x2 = Bounds.X2, y2 = Bounds.Y2;
  const std::int32_t t = ThumbOffset(), s = ThumbSize;
  // Only the side the thumb came from needs clearing: the track above it after a move down, the
  // track below it after a move up. The thumb's new place is painted over afterwards.
  if (Position > OldPosition) FillBar(I16(x1 + 1), I16(y1 + 1), I16(x2 - 1), I16(y1 + t), Face());
  if (Position < OldPosition) FillBar(I16(x1 + 1), I16(y1 + t + s + 1), I16(x2 - 1), I16(y2 - 1), Face());
  FillBar(I16(x1 + 2), I16(y1 + t + 1), I16(x2 - 2), I16(y1 + t + s), ThumbBody);
  DrawLine(I16(x1 + 1), I16(y1 + t + 1), I16(x2 - 1), I16(y1 + t + 1), ThumbLight);
  DrawLine(I16(x1 + 1), I16(y1 + t + 2), I16(x1 + 1), I16(y1 + t + s - 1), ThumbLight);
  DrawLine(I16(x2 - 1), I16(y1 + t + 2), I16(x2 - 1), I16(y1 + t + s - 1), ThumbDark);
  DrawLine(I16(x1 + 1), I16(y1 + t + s), I16(x2 - 1), I16(y1 + t + s), ThumbDark);
  EndDraw();
}

HScrollBar::HScrollBar(std::int16_t x, std::int16_t y, std::int16_t length, std::int16_t page, std::int16_t total,
                       std::int16_t id)
    : DlgScrollBar(false, x, y, length, page, total, id) {}

void HScrollBar::Draw() {
  if (!BeginDraw()) return;
  const std::int32_t x1 = Bounds.X1, y1 = Bounds.Y1, x2 = Bounds.X2, y2 = Bounds.Y2;
  const std::int32_t t = ThumbOffset(), s = ThumbSize;
  // As in the vertical bar, with the track cleared to the left after a move right and the reverse.
  if (Position > OldPosition) FillBar(I16(x1 + 1), I16(y1 + 1), I16(x1 + t), I16(y2 - 1), Face());
  if (Position < OldPosition) FillBar(I16(x1 + t + s + 1), I16(y1 + 1), I16(x2 - 1), I16(y2 - 1), Face());
  FillBar(I16(x1 + t + 1), I16(y1 + 2), I16(x1 + t + s), I16(y2 - 2), ThumbBody);
  DrawLine(I16(x1 + t + 1), I16(y1 + 1), I16(x1 + t + s), I16(y1 + 1), ThumbLight);
  DrawLine(I16(x1 + t + 1), I16(y1 + 1), I16(x1 + t + 1), I16(y2 - 1), ThumbLight);
  DrawLine(I16(x1 + t + s), I16(y1 + 1), I16(x1 + t + s), I16(y2 - 1), ThumbDark);
  DrawLine(I16(x1 + t + 1), I16(y2 - 1), I16(x1 + t + s), I16(y2 - 1), ThumbDark);
  EndDraw();
}
