// Dialog items: the common item and the group, whose ten virtual operations
// keep a fixed slot order, the item flags and notices, and the three simple
// item types (static text, push button, icon button).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/events.h"

struct Dialog;
class DlgGroup;

// Dialog and item procedures: the same form as the kernel's client handlers,
// so an application's handler can serve as a dialog procedure.
using DialogProc = void (*)(Event e);

// A rectangle by its two inclusive corners.
struct Rect16 {
  std::int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

enum ItemFlags : std::uint16_t {
  IfFocused = 0x0001,
  IfPressed = 0x0002,
  IfPassive = 0x0004,      // never takes the focus; skipped by Tab
  IfEndsOk = 0x0008,       // notices below 1000 are followed by NtOk to Proc
  IfEndsCancel = 0x0010,   // notices below 1000 are followed by NtCancel to Proc
  IfDirty = 0x0020,        // must be drawn completely
  IfGroup = 0x0040,
  IfNoHit = 0x0080,        // skipped by the mouse hit test
  IfMarked = 0x0100,
  IfAutoRepeat = 0x0200,   // an icon button repeats while held
  IfDisabled = 0x0400,     // clicks and Space refused; skipped by Tab
  IfClosedGroup = 0x1000,  // Tab does not step into the children
  IfHidden = 0x2000,       // draws nothing
};

// Notice codes of EvItem events.
enum ItemNotice : std::int16_t {
  NtActivated = 3,
  NtChosen = 8,
  NtDoubleChosen = 9,  // list box: the entry just chosen was double-clicked
  NtCurrentMoved = 13,
  NtScrollSet = 15,
  NtScrollTrack = 16,
  NtOk = 998,
  NtCancel = 999,
  NtWantFocus = 1000,
  NtGotFocus = 1001,
  NtLostFocus = 1002,
  NtClosed = 1003,
  NtCloseRequest = 1004,
};

// The owner id of the application's 50 ms timer that drives auto-repeat.
inline constexpr std::int16_t RepeatTimerId = 1;
// A held auto-repeat button repeats only after this many ticks of the
// 18.2 Hz clock (about 400 ms), so that an ordinary click acts once.
inline constexpr std::uint16_t RepeatDelayTicks = 7;

// True for an EvMouse or EvMouseOutside event with the left button just
// pressed, respectively released.
bool IsLeftPress(const Event& e);
bool IsLeftRelease(const Event& e);

// Items are made with std::make_unique and handed to a dialog (Dialog::Add)
// or a group (AddChild), which owns them from then on. Next, Owner and Dlg
// never own.
class DlgItem {
 public:
  DlgItem(std::int16_t x, std::int16_t y, std::int16_t id);
  DlgItem(const DlgItem&) = delete;
  DlgItem& operator=(const DlgItem&) = delete;
  virtual ~DlgItem() = default;

  // Takes the item apart; its owner releases it right afterwards.
  virtual void Done();                               // slot 1
  virtual DlgItem* NextInTree() const;               // slot 2
  virtual DlgItem* NextTabStop() const;              // slot 3
  virtual void LoseFocus();                          // slot 4
  virtual void SetMark();                            // slot 5
  virtual void ClearMark();                          // slot 6
  // Paints the item in the current viewport, the dialog's client area.
  // Nothing when hidden; otherwise IfDirty is cleared first.
  virtual void Draw() = 0;                           // slot 7
  virtual void HandleEvent(const Event& e) = 0;      // slot 8
  virtual void Show();                               // slot 9
  virtual void Hide();                               // slot 10

  void GainFocus();
  // Sends Notice to the owner group, or to Proc when there is none; below
  // 1000 followed by NtOk / NtCancel to the item's own Proc for IfEndsOk /
  // IfEndsCancel.
  void Notify(std::int16_t notice);
  // Posts NtWantFocus; the dialog moves the focus when it reads it.
  void RequestFocus();
  // Strictly inside Bounds: the border pixels do not count.
  bool Contains(const Event& e) const;

  void SetEndsOk() { Flags |= IfEndsOk; }
  void SetEndsCancel() { Flags |= IfEndsCancel; }
  void SetAutoRepeat() { Flags |= IfAutoRepeat; }
  void Invalidate() { Flags |= IfDirty; }
  void Validate() { Flags &= ~IfDirty; }
  void SetPressed() { Flags |= IfPressed; }
  void ClearPressed() { Flags &= ~IfPressed; }
  bool Has(std::uint16_t flag) const { return (Flags & flag) != 0; }
  static void AssignRect(Rect16& rect, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

  std::int16_t X = 0, Y = 0;  // anchor in the dialog's client coordinates
  Rect16 Bounds;              // client coordinates
  std::uint16_t Flags = IfDirty;
  std::int16_t Id = 0;
  DlgItem* Next = nullptr;    // next item of the same list
  DlgGroup* Owner = nullptr;  // nil for an item placed directly in a dialog
  Dialog* Dlg = nullptr;
  DialogProc Proc;            // StdDialogProc until the item is added to a dialog
  std::uint16_t SavedFlags = 0;  // Flags before Hide

 protected:
  // The Background of the item's dialog (the dialog colour when there is none).
  std::uint8_t DialogBackground() const;
  // An event to the owner's HandleEvent, or to Proc when there is none.
  void PassOn(const Event& e) const;
};

// An item that holds a list of child items and owns them.
class DlgGroup : public DlgItem {
 public:
  DlgGroup(std::int16_t x, std::int16_t y, std::int16_t id);

  void Done() override;                    // slot 1: the children first, in list order
  DlgItem* NextInTree() const override;    // slot 2
  DlgItem* NextTabStop() const override;   // slot 3
  void Show() override;                    // slot 9
  void Hide() override;                    // slot 10

  // Appends Item to the child list; the group owns it from then on.
  template <class T>
  T* AddChild(std::unique_ptr<T> item) {
    T* raw = item.get();
    AppendChild(std::unique_ptr<DlgItem>(std::move(item)));
    return raw;
  }
  // Every child's Owner := this group.
  void AdoptChildren();
  DlgItem* FindChild(std::int16_t id) const;
  // Unless the group is hidden, every child's Draw in list order.
  void DrawChildren();

  DlgItem* Children = nullptr;

 private:
  void AppendChild(std::unique_ptr<DlgItem> item);
  std::vector<std::unique_ptr<DlgItem>> owned_;
};

class StaticText : public DlgItem {
 public:
  // Passive and never hit; Bounds stay (X, Y, 0, 0).
  StaticText(std::int16_t x, std::int16_t y, std::int16_t id, const std::string& text);
  void Draw() override;
  void HandleEvent(const Event& e) override;
  // Erases the old text, keeps the first 64 characters of Text, draws.
  void SetText(const std::string& text);

  std::string Text;
};

class PushButton : public DlgItem {
 public:
  PushButton(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t id,
             const std::string& label);
  void Draw() override;
  void HandleEvent(const Event& e) override;

  std::string Label;
};

class IconButton : public DlgItem {
 public:
  // Bits: IconWidth x IconHeight pixels, one bit each, rows padded to whole
  // bytes, most significant bit leftmost; nullptr for no image. Not copied:
  // it must outlive the button.
  IconButton(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t iconWidth,
             std::int16_t iconHeight, std::int16_t id, char tag, const std::uint8_t* bits);
  void Draw() override;
  void HandleEvent(const Event& e) override;

  std::int16_t IconWidth = 0, IconHeight = 0;
  char Tag = 0;  // stored, not read
  const std::uint8_t* Bits = nullptr;
  std::uint16_t PressTime = 0;  // tick counter at the last left press
};

// The raised or pressed look of push and icon buttons inside Bounds; returns
// the offset (0 or 1) by which the content moves right and down.
int DrawButtonLook(const Rect16& bounds, bool pressed);
