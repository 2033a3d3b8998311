/*
 * Pulls text entries from two procedures into a linked list and shows a window of them with a
 * cursor bar, arrow buttons and a scroll bar. Keys, clicks and the children's notices enter
 * through HandleEvent, which picks a movement; single steps shift the pixels on screen, while
 * larger moves of the window repaint it through Redraw. Top, TopIndex, Current and CurRow describe
 * one position and have to change together. Changes go out through Notify, whose receiver may
 * reload the list during the call.
 */
#include "dialogs/list_box.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "platform/config.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "platform/text.h"

namespace {

constexpr std::int16_t ArrowWidth = 15, ArrowHeight = 8;
// Loading goes on only while the heap's largest free block exceeds this.
constexpr std::size_t LoadReserve = 4096;
constexpr std::uint8_t Space = 32;
constexpr std::uint8_t ScanUp = 0x48, ScanDown = 0x50, ScanPgUp = 0x49, ScanPgDn = 0x51, ScanCtrlPgUp = 0x84,
                       ScanCtrlPgDn = 0x76, ScanHome = 0x47, ScanEnd = 0x4F;

using ArrowImage = std::array<std::uint8_t, 16>;

// One row of an arrow image with the columns First..Last set.
constexpr void SetColumns(ArrowImage& image, int row, int first, int last) {
  for (int column = first; column <= last; ++column)
    image[row * 2 + column / 8] |= static_cast<std::uint8_t>(0x80 >> (column % 8));
}

// A triangle of 1, 3, 5, 7 and 9 pixels centred on column 7, then a stem in
// columns 6..8; the down arrow is the same image upside down.
constexpr ArrowImage Arrow(bool up) {
  ArrowImage image{};
  // For the up arrow, step 4 fills row 4, columns 3 to 11; for the down arrow, step 0 puts the tip
  // on row 7.
  for (int step = 0; step < 5; ++step) SetColumns(image, up ? step : 7 - step, 7 - step, 7 + step);
  for (int step = 0; step < 3; ++step) SetColumns(image, up ? 5 + step : step, 6, 8);
  return image;
}

std::uint8_t Ink() { return RoleColour(RoleDlgItemColor); }
std::uint8_t Light() { return RoleColour(RoleDlgItemBkGnd); }
std::uint8_t ListBackground() { return RoleColour(RoleDlgListBkGnd); }

std::int16_t I16(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

// The extern declarations in the header give these constants external linkage, which constexpr
// alone would not. The buttons keep pointers to them.
constexpr std::array<std::uint8_t, 16> UpArrowIcon = Arrow(true);
constexpr std::array<std::uint8_t, 16> DownArrowIcon = Arrow(false);

// The scroll bar has to exist before Load runs, because Load reports the count to it; until then
// the bar holds a Count of 0.
ListBox::ListBox(std::int16_t x, std::int16_t y, std::int16_t cols, std::int16_t rows, std::int16_t id,
                 ListEntryProc firstProc, ListEntryProc nextProc)
    : DlgGroup(x, y, id), Cols(cols), Rows(rows), FirstProc(firstProc), NextProc(nextProc) {
  const int w = CharWidth, h = CharHeight;
  Bounds = Rect16{x, y, I16(x + w * cols + 2), I16(y + h * rows + 1)};
  Flags |= IfClosedGroup;
  const std::int16_t x2 = Bounds.X2, y1 = Bounds.Y1;
  auto* up = AddChild(std::make_unique<IconButton>(x2, y1, I16(2 * w), I16(h), ArrowWidth, ArrowHeight,
                                                   ListUpArrowId, 'U', UpArrowIcon.data()));
  auto* down = AddChild(std::make_unique<IconButton>(x2, I16(y1 + 1 + h * (rows - 1)), I16(2 * w), I16(h),
                                                     ArrowWidth, ArrowHeight, ListDownArrowId, 'D',
                                                     DownArrowIcon.data()));
  ScrollBar = AddChild(std::make_unique<VScrollBar>(x2, I16(y1 + h), I16(h * (rows - 2)), rows, Count,
                                                    ListScrollBarId));
  AdoptChildren();
  Load();
  Top = First;
  Current = First;
  up->SetAutoRepeat();
  down->SetAutoRepeat();
}

void ListBox::FreeEntries() {
  entries_.clear();
  First = Current = Top = nullptr;
}

void ListBox::Append(ListEntry*& last, const std::string& text) {
  ++Count;
  ListEntry& entry = entries_.emplace_back();
  entry.Prev = last;
  entry.Text = CutTo(text, MaxListText);
  if (last != nullptr) last->Next = &entry;
  if (First == nullptr) First = &entry;
  last = &entry;
}

// Leaves Top and Current null and CurRow unchanged, so the constructor and Reload put the cursor
// on the first entry afterwards.
void ListBox::Load() {
  ++loads_;
  FreeEntries();
  TopIndex = 0;
  Count = 0;
  ListEntry* last = nullptr;
  std::string text;
  // Starting with true makes a missing FirstProc give an empty list. FirstProc has to set false to
  // deliver an entry; NextProc enters with false and has to set true to end the loop.
  bool done = true;
  if (FirstProc != nullptr) FirstProc(text, done);
  if (!done) Append(last, text);
  while (!done && NextProc != nullptr) {
    if (MaxAvail() <= LoadReserve) break;  // the list keeps what it has
    // The entries do not come from the heap arena, so a long list is not
    // stopped by memory as on the PC; the 16-bit count stops it instead.
    if (Count == std::numeric_limits<std::int16_t>::max()) break;
    NextProc(text, done);
    if (!done) Append(last, text);
  }
  ScrollBar->SetTotal(Count);
  ScrollBar->SetPosition(0);
}

void ListBox::Reload() {
  // A reload while the list is pressed (the press moved the focus away from
  // an item whose change reloads the list): the press may choose only what
  // the user saw under the pointer.
  pressSawOld_ = Has(IfPressed);
  // The texts are copied because Load frees the entries Top leads to.
  if (pressSawOld_) {
    shownBeforeReload_.clear();
    for (const ListEntry* entry = Top; entry != nullptr && static_cast<int>(shownBeforeReload_.size()) < Rows;
         entry = entry->Next)
      shownBeforeReload_.push_back(entry->Text);
  }
  Load();
  Invalidate();
  Top = First;
  Current = First;
  CurRow = 0;
  Selection.clear();
  Draw();
}

void ListBox::Done() {
  FreeEntries();
  DlgGroup::Done();
}

void ListBox::Draw() {
  if (Has(IfHidden)) return;
  HideMouse();
  const int w = CharWidth, h = CharHeight;
  const int x1 = Bounds.X1, y1 = Bounds.Y1, x2 = Bounds.X2, y2 = Bounds.Y2;
  if (Has(IfDirty)) {
    Validate();
    DrawFrame(Bounds.X1, Bounds.Y1, I16(x2 + 2 * w), Bounds.Y2, Ink());
    FillBar(I16(x1 + 1), I16(y1 + 1), I16(x2 - 1), I16(y2 - 1), ListBackground());
    DrawLine(Bounds.X2, Bounds.Y1, Bounds.X2, Bounds.Y2, Ink());
    const ListEntry* entry = Top;
    for (int line = 0; entry != nullptr && line < Rows; ++line, entry = entry->Next)
      OutText(I16(x1 + 2), I16(y1 + h * line + 2), CutTo(entry->Text, Cols), Ink(), 0);
    DrawChildren();
  }
  // Comes last, because it paints over the plain text of the current line.
  CursorBar();
  ShowMouse();
}

// Writes Current's text whatever row says, so the old bar has to be erased before Current moves
// and the new one drawn after.
void ListBox::CursorBar(std::int16_t row, bool focused) {
  const int w = CharWidth, h = CharHeight;
  const int x1 = Bounds.X1, y1 = Bounds.Y1;
  HideMouse();
  FillBar(I16(x1 + 1), I16(y1 + 1 + h * row), I16(x1 + 1 + w * Cols), I16(y1 + h * row + h),
          focused ? Ink() : Light());
  if (Current != nullptr)
    OutText(I16(x1 + 2), I16(y1 + 2 + h * row), CutTo(Current->Text, Cols), focused ? Light() : Ink(), 0);
  ShowMouse();
}

// Runs when Top and Current have already moved on and CurRow is the last line. The bar has to be
// plain by then, or its inverse pixels would be copied up with the text.
void ListBox::ContentUp() {
  const int w = CharWidth, h = CharHeight;
  const int x1 = Bounds.X1, y1 = Bounds.Y1;
  HideMouse();
  CopyArea(I16(x1 + 1), I16(y1 + 1 + h), I16(x1 + 1), I16(y1 + 1), I16(w * Cols), I16(h * (Rows - 1)));
  FillBar(I16(x1 + 1), I16(y1 + 1 + h * (Rows - 1)), I16(x1 + 1 + w * Cols), I16(y1 + h * Rows), Light());
  OutText(I16(x1 + 2), I16(y1 + 2 + h * CurRow), CutTo(Current->Text, Cols), Ink(), 0);
  ShowMouse();
}

void ListBox::ContentDown() {
  const int w = CharWidth, h = CharHeight;
  const int x1 = Bounds.X1, y1 = Bounds.Y1;
  HideMouse();
  CopyArea(I16(x1 + 1), I16(y1 + 1), I16(x1 + 1), I16(y1 + 1 + h), I16(w * Cols), I16(h * (Rows - 1)));
  FillBar(I16(x1 + 1), I16(y1 + 1), I16(x1 + 1 + w * Cols), I16(y1 + 1 + h), Light());
  OutText(I16(x1 + 2), I16(y1 + 2 + h * CurRow), CutTo(Current->Text, Cols), Ink(), 0);
  ShowMouse();
}

void ListBox::LineUp() {
  if (CurRow > 0) {
    CursorBar(CurRow, false);
    --CurRow;
    Current = Current->Prev;
    CursorBar(CurRow, true);
    Notify(NtCurrentMoved);
  } else if (Top != First) {
    CursorBar(CurRow, false);
    Current = Current->Prev;
    Top = Top->Prev;
    ContentDown();
    CursorBar(CurRow, true);
    --TopIndex;
    ScrollBar->SetPosition(TopIndex);
    Notify(NtCurrentMoved);
  }
}

void ListBox::LineDown() {
  if (CurRow < Rows - 1 && Current->Next != nullptr) {
    CursorBar(CurRow, false);
    ++CurRow;
    Current = Current->Next;
    CursorBar(CurRow, true);
    Notify(NtCurrentMoved);
  } else if (Current->Next != nullptr) {
    CursorBar(CurRow, false);
    Top = Top->Next;
    Current = Current->Next;
    ContentUp();
    CursorBar(CurRow, true);
    ++TopIndex;
    ScrollBar->SetPosition(TopIndex);
    // Sent last, when the position fields agree again, since the receiver may reload the list.
    Notify(NtCurrentMoved);
  }
}

void ListBox::Redraw() {
  Invalidate();
  Draw();
}

void ListBox::PageUp() {
  if (Top == First && CurRow == 0) return;
  CursorBar(CurRow, false);
  for (int moved = 0; moved < Rows && Top != First; ++moved) {
    Top = Top->Prev;
    --TopIndex;
  }
  Current = Top;
  CurRow = 0;
  ScrollBar->SetPosition(TopIndex);
  Notify(NtCurrentMoved);
  Redraw();
}

void ListBox::PageDown() {
  int after = 0;
  for (const ListEntry* entry = Top->Next; entry != nullptr && after < 2 * Rows; entry = entry->Next) ++after;
  // Fewer than Rows entries behind Top means the last one is already visible; then not even the
  // cursor moves.
  if (after < Rows) return;
  CursorBar(CurRow, false);
  // With 10 rows, 20 or more entries behind Top give a full page of 10, and 14 give 4. With
  // exactly 10 the difference is 0, and the minimum of 1 brings the last entry into view.
  const int advance = std::max(after - Rows, 1);
  for (int moved = 0; moved < advance; ++moved) Top = Top->Next;
  TopIndex = I16(TopIndex + advance);
  Current = Top;
  CurRow = 0;
  ScrollBar->SetPosition(TopIndex);
  Notify(NtCurrentMoved);
  Redraw();
}

void ListBox::ToFirstPage() {
  if (Top == First && CurRow == 0) return;
  CursorBar(CurRow, false);
  Current = Top = First;
  CurRow = TopIndex = 0;
  ScrollBar->SetPosition(0);
  Notify(NtCurrentMoved);
  Redraw();
}

void ListBox::ToLastPage() {
  int fromTop = 0;
  ListEntry* last = Top;
  for (ListEntry* entry = Top; entry != nullptr; entry = entry->Next) {
    ++fromTop;
    last = entry;
  }
  if (fromTop <= Rows) return;  // the last entry is already in the window
  Top = last;
  // More than Rows entries start at the old Top, so this cannot run past First. With 10 rows,
  // TopIndex 5 and 25 entries counted, TopIndex becomes 20.
  for (int back = 0; back < Rows - 1; ++back) Top = Top->Prev;
  TopIndex = I16(TopIndex + fromTop - Rows);
  Current = Top;
  CurRow = 0;
  Notify(NtCurrentMoved);
  ScrollBar->SetPosition(TopIndex);
  Redraw();
}

void ListBox::ScrollDropped() {
  RequestFocus();
  const int wanted = ScrollBar->GetPosition();
  if (wanted == TopIndex) return;  // the thumb put down where it was: nothing changes
  CursorBar(CurRow, false);
  Top = First;
  int moved = 0;
  // The walk stops at the last entry even if the wanted position is larger, and TopIndex takes the
  // steps really made.
  while (moved < wanted && Top->Next != nullptr) {
    Top = Top->Next;
    ++moved;
  }
  TopIndex = I16(moved);
  Current = Top;
  CurRow = 0;
  Notify(NtCurrentMoved);
  Redraw();
}

void ListBox::MouseButton(const Event& e) {
  const int w = CharWidth, h = CharHeight;
  const int x1 = Bounds.X1, y1 = Bounds.Y1;
  int line = -1;
  if (x1 < e.X && e.X < x1 + w * Cols)
    for (int l = 0; l < Rows; ++l)
      if (y1 + h * l < e.Y && e.Y < y1 + h * (l + 1)) line = l;
  ListEntry* entry = line < 0 ? nullptr : Top;
  for (int l = 0; l < line && entry != nullptr; ++l) entry = entry->Next;
  const int index = TopIndex + line;
  const bool press = !IsLeftRelease(e);
  if (press) {
    pressVoid_ = false;
    doubleClick_ = false;
    pressIndex_ = index;
    if (pressSawOld_) {
      pressSawOld_ = false;
      // For line -1 this is a huge number, so line < 0 is tested first.
      const auto seen = static_cast<std::size_t>(line);
      pressVoid_ = line < 0 || seen >= shownBeforeReload_.size() || entry == nullptr ||
                   shownBeforeReload_[seen] != entry->Text;
    }
    // The second press of a double click, on the list as the first click
    // left it. When the first click itself changed the list (a directory
    // entered), it has done what the double click means: this one chooses
    // nothing.
    if (!pressVoid_ && entry != nullptr && lastChoice_.Valid && lastChoice_.Index == index &&
        lastChoice_.Loads == loads_ && static_cast<std::uint16_t>(lastChoice_.Time - e.Time) <= DoubleClickTicks) {
      // The clock runs down, so the earlier time is the larger one. The 16-bit difference also
      // holds across a wrap: 3 minus 65534 gives 5 ticks.
      pressVoid_ = lastChoice_.Reloaded;
      doubleClick_ = !pressVoid_;
    }
    lastChoice_.Valid = false;
  }
  if (pressVoid_ || entry == nullptr) return;  // below the last entry, or nothing to choose
  CursorBar(CurRow, false);
  Current = entry;
  CurRow = I16(line);
  CursorBar(CurRow, true);
  Selection = Current->Text;
  // A press only moves the cursor and sets Selection. The release sends the notices, for the entry
  // it happens on, even if the press was on another.
  if (press) return;
  const bool doubled = doubleClick_ && index == pressIndex_;
  doubleClick_ = false;
  // A reload during the notices frees entry, so only index and the counters are used after them.
  const std::uint32_t before = loads_;
  Notify(NtChosen);  // may reload the list
  Notify(NtCurrentMoved);
  // Stored after the notices so that Loads includes the reloads they caused. A completed double
  // click is stored as invalid, so a third click starts anew.
  lastChoice_ = {!doubled, e.Time, index, loads_, loads_ != before};
  if (doubled) Notify(NtDoubleChosen);
}

void ListBox::MoveCursorTo(int index) {
  if (index < 0 || index >= Count || index == TopIndex + CurRow) return;
  ListEntry* target = &entries_[static_cast<std::size_t>(index)];
  if (index >= TopIndex && index < TopIndex + Rows) {
    CursorBar(CurRow, false);
    CurRow = I16(index - TopIndex);
    Current = target;
    CursorBar(CurRow, true);
    Notify(NtCurrentMoved);
    return;
  }
  // The window moves just far enough to show the entry.
  const int top = index < TopIndex ? index : index - Rows + 1;
  Top = &entries_[static_cast<std::size_t>(top)];
  TopIndex = I16(top);
  CurRow = I16(index - top);
  Current = target;
  ScrollBar->SetPosition(TopIndex);
  Notify(NtCurrentMoved);
  Redraw();
}

void ListBox::JumpToLetter(std::uint8_t code) {
  const char wanted = UpCaseChar(static_cast<char>(code));
  const int current = TopIndex + CurRow;
  // With 5 entries and the cursor on 3, the order is 4, 0, 1, 2, 3. If only the current entry
  // matches, MoveCursorTo does nothing. An empty list skips the loop and its division by Count.
  for (int step = 1; step <= Count; ++step) {
    const int index = (current + step) % Count;
    const std::string& text = entries_[static_cast<std::size_t>(index)].Text;
    if (!text.empty() && UpCaseChar(text[0]) == wanted) return MoveCursorTo(index);
  }
}

void ListBox::Choose() {
  Selection = Current->Text;
  Notify(NtChosen);
}

void ListBox::HandleEvent(const Event& e) {
  // Turning an empty list away here lets the movement methods and Choose use Top and Current
  // without checks of their own.
  if (Has(IfHidden) || Current == nullptr) return;
  switch (e.Kind) {
    case EvMouse:
      if (IsLeftPress(e) || IsLeftRelease(e)) MouseButton(e);
      return;
    case EvItem:
      if (e.Notice == NtScrollSet) {
        ScrollDropped();
      } else if (e.Notice == NtActivated && e.Id == ListUpArrowId) {
        RequestFocus();
        LineUp();
      } else if (e.Notice == NtActivated && e.Id == ListDownArrowId) {
        RequestFocus();
        LineDown();
      }
      return;
    case EvKey:
      // Space is used up here, while other characters also go on to the owner group.
      if (e.Code == Space) {
        Choose();
        return;
      }
      if (e.Code > Space) JumpToLetter(e.Code);
      if (Owner != nullptr) Owner->HandleEvent(e);
      return;
    case EvCtrlKey:
      // Ctrl-M is Enter; it chooses the entry and still goes on to the owner group.
      if (e.Code == 'm') Choose();
      if (Owner != nullptr) Owner->HandleEvent(e);
      return;
    case EvExtKey:
      switch (e.Code) {
        case ScanUp: LineUp(); break;
        case ScanDown: LineDown(); break;
        case ScanPgUp: PageUp(); break;
        case ScanPgDn: PageDown(); break;
        case ScanCtrlPgUp: ToFirstPage(); break;
        case ScanCtrlPgDn: ToLastPage(); break;
        case ScanHome: MoveCursorTo(0); break;
        case ScanEnd: MoveCursorTo(Count - 1); break;
        default: break;  // F1 and the rest: the dialog's
      }
      return;
    default:
      return;
  }
}

void ListBox::Hide() {
  // Read before DlgGroup::Hide changes the flags.
  const bool onScreen = !Has(IfHidden) && !Has(IfDirty);
  DlgGroup::Hide();
  if (!onScreen) return;
  // The arrow column lies outside Bounds and is erased separately, but not for a list already
  // hidden or still waiting to be painted.
  FillBar(Bounds.X2, Bounds.Y1, I16(Bounds.X2 + 2 * CharWidth), Bounds.Y2, DialogBackground());
}
