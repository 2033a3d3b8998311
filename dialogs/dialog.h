// The dialog: a framed panel over the saved screen that holds items and runs
// a modal loop; the panel stack that every panel of the system saves the
// screen on; text at character cells and the clearing of a view.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/item.h"
#include "platform/events.h"

enum DialogFlags : std::uint16_t {
  DfCaption = 0x01,    // caption bar above the panel
  DfCancelled = 0x10,  // ended by cancel
  DfDrawn = 0x20,
  DfNoSave = 0x40,     // the panel does not save the screen below it
};

// Coordinates: X, Y are relative to the desktop (the screen below the menu
// bar, from y = CharHeight + 9); items are placed in the client area.
// The record lives in its caller's frame and owns its items.
struct Dialog {
  Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  ~Dialog();

  void Init(std::int16_t width, std::int16_t height, std::uint16_t flags, DialogProc proc);
  void SetTitle(const std::string& text);
  void SetBackground(std::uint8_t colour);
  void MoveTo(std::int16_t x, std::int16_t y);
  // Appends Item and takes ownership of it; returns it for its flag setters.
  template <class T>
  T* Add(std::unique_ptr<T> item) {
    T* raw = item.get();
    AddItem(std::unique_ptr<DlgItem>(std::move(item)));
    return raw;
  }
  void Draw();
  // The modal loop: returns when Ending is set.
  void Execute();
  void EndModal();
  DlgItem* FindItem(std::int16_t id) const;
  // The first item in tree order whose Bounds hold the pointer strictly
  // inside and that can be hit.
  DlgItem* ItemAt(const Event& e) const;
  // One event, never waiting; mouse events in client coordinates. Outside
  // the client area a mouse event arrives at (0, 0), except while an item
  // is pressed: it then keeps its client coordinates, so that what the
  // pressed item follows (a scroll bar's thumb) goes on following.
  void GetEvent(Event& e);
  // The focus moves to Target (nil: no item): the old item loses it and is
  // redrawn, Target gains it and is redrawn. Nothing when Target has it.
  void MoveFocus(DlgItem* target);
  // Handles one event (Enter and Esc are rewritten into NtOk / NtCancel),
  // then passes it to Proc.
  void HandleEvent(Event& e);
  // Disposes the items and puts the screen back; dialogs are disposed in
  // the reverse order of drawing.
  void Done();

  // The reference that EvItem events carry for this dialog.
  std::uint32_t Ref() const { return ref_; }

  std::int16_t X = 0, Y = 0;
  std::int16_t Width = 0, Height = 0;
  std::string Title;      // at most 64 characters
  std::string HelpTopic;  // at most 64 characters; F1 shows it when set
  std::uint16_t Flags = 0;
  bool Ending = false;
  bool PressInside = false;
  DlgItem* Focused = nullptr;
  DlgItem* Items = nullptr;  // first item; the list goes on through Next
  Rect16 Client;             // absolute screen pixels
  DialogProc Proc = nullptr;
  std::uint8_t Background = 0;
  std::uint8_t SavedMode = 0;

 private:
  void AddItem(std::unique_ptr<DlgItem> item);
  void PressSequence(Event& e);
  void TabStep();
  void SetClientFromPosition();
  void ToFocused(const Event& e);

  std::vector<std::unique_ptr<DlgItem>> owned_;
  std::uint32_t ref_ = 0;
  bool tracking_ = false;  // a press sequence runs
};

// The dialog an EvItem event refers to; nullptr when it is gone or none.
Dialog* DialogOf(const Event& e);
// An EvItem event with Id, Notice and the reference to Dlg.
Event ItemEvent(std::int16_t id, std::int16_t notice, const Dialog* dlg);

// Ends the referenced dialog on NtOk, and cancelled on NtCancel.
void StdDialogProc(Event e);

// The panel stack: saved screen chunks, entries 1..16 (at most 15 in use).
inline constexpr int PanelStackSize = 16;

struct PanelEntry {
  std::int32_t TotalBytes = 0;  // rows of the whole panel x bytes per row
  std::int16_t X = 0, Y = 0;    // desktop-relative top-left corner of the chunk
  Rect16 Viewport;              // current when the panel was opened
  std::int16_t Handle = -1;     // save-under block of the chunk's image
  std::uint16_t Chunk = 0;      // 0 for a panel's first chunk
};

enum PanelMode : std::uint16_t {
  PanelFillDialogColour = 1,  // fill with the DlgBkGnd colour, else with Colour
  PanelSaveBelow = 2,
};

// The viewport := the desktop, (0, CharHeight + 9) - (GetMaxX, GetMaxY).
void SelectDesktop();
// A framed panel on the desktop-relative rectangle (inclusive corners, X1 <=
// X2, Y1 <= Y2); leaves the viewport at its interior. Saving fails fatally:
// 40 no block, 41 no address, 43 stack full.
void OpenPanelEx(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint16_t mode,
                 std::uint8_t colour);
// OpenPanelEx with Mode 3.
void OpenPanel(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// Puts back the most recently saved panel and its viewport (44 when a block
// is lost).
void ClosePanel();
// Text at (Column x CharWidth + 8, Row x CharHeight + 2) of the viewport.
void TextAtCell(const std::string& text, std::int16_t column, std::int16_t row, std::uint8_t colour);
// Fills the current viewport with the ScrnBkGnd colour.
void ClearView();

// The next free entry, 1 at program start.
std::uint8_t PanelLevel();
// Entry Level (1..16) of the stack.
PanelEntry PanelStackEntry(int level);
// Start-up state: nothing saved.
void ResetPanelStack();
