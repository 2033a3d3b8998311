// The list box: a scrollable window of text entries with a highlighted
// current entry, two arrow buttons and a vertical scroll bar on its right.
// The entries are pulled from two procedures of the creator and copied.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "dialogs/item.h"
#include "dialogs/scroll_bar.h"

// The entry source: fills Text (at most 63 characters are kept) and Done;
// Done true means no entry was delivered and the list is complete.
using ListEntryProc = void (*)(std::string& text, bool& done);

inline constexpr std::size_t MaxListText = 63;

// Two clicks on the same entry at most this many ticks of the 18.2 Hz clock
// apart (about 440 ms) are a double click.
inline constexpr std::uint16_t DoubleClickTicks = 8;

// Ids of the list box's children.
inline constexpr std::int16_t ListDownArrowId = 30000;
inline constexpr std::int16_t ListUpArrowId = 30001;
inline constexpr std::int16_t ListScrollBarId = 30011;

// The arrow images: 15 x 8 pixels, 2 bytes a row, most significant bit leftmost.
extern const std::array<std::uint8_t, 16> UpArrowIcon;
extern const std::array<std::uint8_t, 16> DownArrowIcon;

struct ListEntry {
  ListEntry* Next = nullptr;
  ListEntry* Prev = nullptr;
  std::string Text;  // at most 63 characters
};

// Bounds (X, Y, X + CharWidth x Cols + 2, Y + CharHeight x Rows + 1); the
// arrow column lies right of X2, 2 x CharWidth wide. Rows at least 3, so
// that the scroll bar is longer than 2 pixels; Cols at least 1.
// Invariants: Top is TopIndex entries after First, Current CurRow entries
// after Top, 0 <= CurRow < Rows, Current nil only for an empty list.
class ListBox : public DlgGroup {
 public:
  // Creates the up arrow, the down arrow and the scroll bar, then loads the
  // entries; the cursor is on the first one. Tab stops at the list box, never
  // at its children.
  ListBox(std::int16_t x, std::int16_t y, std::int16_t cols, std::int16_t rows, std::int16_t id,
          ListEntryProc firstProc, ListEntryProc nextProc);

  // New entries from the two procedures, the cursor on the first one,
  // Selection empty, then a full redraw.
  void Reload();
  // The text of the entry last chosen.
  const std::string& SelectedText() const { return Selection; }

  void Done() override;                       // slot 1: the entries, then the children and itself
  void Draw() override;                       // slot 7
  void HandleEvent(const Event& e) override;  // slot 8
  void Hide() override;                       // slot 10: also erases the arrow column

  std::int16_t Cols = 0;      // visible width in character cells
  std::int16_t Rows = 0;      // visible lines
  std::int16_t CurRow = 0;    // line of Current in the window, 0 = top
  std::int16_t Count = 0;     // entries
  std::int16_t TopIndex = 0;  // entries above the first visible one
  std::string Selection;      // at most 63 characters
  ListEntryProc FirstProc = nullptr;
  ListEntryProc NextProc = nullptr;
  VScrollBar* ScrollBar = nullptr;
  ListEntry* First = nullptr;
  ListEntry* Current = nullptr;
  ListEntry* Top = nullptr;

 private:
  // Frees the entries and reads them again while the heap's largest free
  // block exceeds 4096 bytes, at most 32767; the scroll bar gets the count.
  void Load();
  void Append(ListEntry*& last, const std::string& text);
  void FreeEntries();

  // The cursor bar at line R: inverse when Focused, else plain.
  void CursorBar(std::int16_t row, bool focused);
  // The cursor bar in the look of the focus flag.
  void CursorBar() { CursorBar(CurRow, Has(IfFocused)); }
  // The one-line scrolls of the window's content; the new current entry
  // is written at CurRow.
  void ContentUp();
  void ContentDown();
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void ToFirstPage();
  void ToLastPage();
  void ScrollDropped();
  // A press puts the cursor on the entry under the pointer, a release there
  // chooses it (NtChosen, NtCurrentMoved); the second click of a double click
  // on the same entry also sends NtDoubleChosen. A press on a list reloaded
  // beneath it chooses nothing unless the same entry is still under the
  // pointer; the second click of a double click whose first click reloaded
  // the list chooses nothing.
  void MouseButton(const Event& e);
  // The cursor onto entry Index (0-based); the window moves only as far as
  // needed to show it.
  void MoveCursorTo(int index);
  // The cursor onto the next entry after the current one that starts with
  // the character (upper-cased), wrapping around.
  void JumpToLetter(std::uint8_t code);
  void Redraw();
  // Chooses the current entry: Selection := its text, NtChosen.
  void Choose();

  std::deque<ListEntry> entries_;  // owns the entries in list order; a deque keeps their addresses

  // The last release that chose an entry, for double clicks.
  struct Choice {
    bool Valid = false;
    std::uint16_t Time = 0;  // tick counter (it runs down)
    int Index = -1;
    std::uint32_t Loads = 0;  // Load calls after its notices
    bool Reloaded = false;    // its notices reloaded the list
  };
  Choice lastChoice_;
  std::uint32_t loads_ = 0;          // Load calls so far
  bool pressSawOld_ = false;         // reloaded while pressed; the press has not come yet
  std::vector<std::string> shownBeforeReload_;  // the window's texts before that reload
  bool pressVoid_ = false;           // the current press chooses nothing
  bool doubleClick_ = false;         // the current press is the second of a double click
  int pressIndex_ = -1;
};
