/*
 * Builds a modal dialog over the saved screen and runs its event loop. A caller fills the dialog,
 * then calls Draw, Execute and Done in that order: Draw leaves the viewport inside the panel,
 * Execute takes its client area from that viewport, and Done pops what Draw pushed. In the loop,
 * mouse positions become client coordinates, the items are served first, and Proc then gets the
 * event, perhaps rewritten. Item events name their dialog by number through a registry that all
 * dialogs share, so a late event finds no dialog instead of a dead pointer.
 */
#include "dialogs/dialog.h"

#include <algorithm>

#include "help/help.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/text.h"

namespace {

constexpr std::uint8_t F1 = 0x3B;
// Enter and Tab arrive as control keys, so their codes are the letters of Ctrl-M (13) and Ctrl-I
// (9).
constexpr std::uint8_t EnterCode = 'm', TabCode = 'i';
constexpr std::uint8_t EscCode = 27;

std::int16_t I16(int value) { return static_cast<std::int16_t>(value); }

// The live dialogs by their event reference. Never destroyed, so a dialog of
// static lifetime can still leave it at the end of the run.
struct Registry {
  std::vector<Dialog*> Live;
  std::uint32_t NextRef = 1;  // 0 is no dialog
};

Registry& Dialogs() {
  static Registry* registry = new Registry;
  return *registry;
}

// Remembers the viewport and sets it again on the way out.
class KeptViewport {
 public:
  KeptViewport() { GetViewport(v_.X1, v_.Y1, v_.X2, v_.Y2); }
  ~KeptViewport() { SetViewport(v_.X1, v_.Y1, v_.X2, v_.Y2); }
  KeptViewport(const KeptViewport&) = delete;
  KeptViewport& operator=(const KeptViewport&) = delete;

 private:
  Rect16 v_;
};

// Enter and Esc become the dialog's own notice; the Time stays the key's.
void RewriteAsNotice(Event& e, std::int16_t notice, const Dialog* dialog) {
  const std::uint16_t time = e.Time;
  e = ItemEvent(0, notice, dialog);
  e.Time = time;
}

// A push button that can be pressed and shows the focus ring.
bool HoldsFocusRing(const DlgItem* item) {
  return dynamic_cast<const PushButton*>(item) != nullptr && item->Has(IfFocused) && !item->Has(IfDisabled);
}

}  // namespace

Dialog::Dialog() {
  Registry& registry = Dialogs();
  ref_ = registry.NextRef++;
  // When the counter wraps to 0, which means no dialog, it goes on at 1.
  if (registry.NextRef == 0) registry.NextRef = 1;
  registry.Live.push_back(this);
}

// The items are freed with owned_, but no panel is closed here: a drawn dialog needs Done first,
// or its panels stay on the stack.
Dialog::~Dialog() {
  std::vector<Dialog*>& live = Dialogs().Live;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Dialog* DialogOf(const Event& e) {
  if (e.Kind != EvItem || e.DialogRef == 0) return nullptr;
  for (Dialog* dialog : Dialogs().Live)
    if (dialog->Ref() == e.DialogRef) return dialog;
  return nullptr;
}

Event ItemEvent(std::int16_t id, std::int16_t notice, const Dialog* dlg) {
  Event e{};
  e.Kind = EvItem;
  e.Id = id;
  e.Notice = notice;
  e.DialogRef = dlg != nullptr ? dlg->Ref() : 0;
  return e;
}

void StdDialogProc(Event e) {
  if (e.Kind != EvItem) return;
  // EndModal calls Proc again with NtClosed; this test ends that nested call instead of closing
  // the dialog twice.
  if (e.Notice != NtOk && e.Notice != NtCancel) return;
  Dialog* dialog = DialogOf(e);
  if (dialog == nullptr) return;
  if (e.Notice == NtCancel) dialog->Flags |= DfCancelled;
  dialog->EndModal();
}

void Dialog::SetClientFromPosition() {
  // The desktop starts at screen row CharHeight + 9, and the frame takes one more pixel: with
  // CharHeight 14 and Y 167 the client area starts at row 191.
  const int top = Y + CharHeight + 10;
  Client = Rect16{I16(X + 1), I16(top), I16(X + 1 + Width), I16(top + Height)};
}

void Dialog::Init(std::int16_t width, std::int16_t height, std::uint16_t flags, DialogProc proc) {
  Width = width;
  Height = height;
  if (flags & DfCaption) Height = I16(height + CharHeight + 2);
  X = I16(GetMaxX() / 2 - width / 2);
  // Y is relative to the desktop, yet the panel is centred on the whole screen: with GetMaxY 479,
  // height 100 and CharHeight 14 it is 239 - 50 - 22 = 167, which is screen row 190.
  Y = I16(GetMaxY() / 2 - height / 2 - CharHeight - 8);
  // The caption takes the CharHeight + 2 rows above Y, so a smaller Y would put it above the
  // desktop.
  if (flags & DfCaption) Y = std::max<std::int16_t>(Y, I16(CharHeight + 2));
  SetClientFromPosition();
  Flags = flags;
  Title.clear();
  HelpTopic.clear();
  Ending = false;
  Focused = nullptr;
  Items = nullptr;
  Proc = proc;
  Background = RoleColour(RoleDlgBkGnd);
}

void Dialog::SetTitle(const std::string& text) { Title = CutTo(text, MaxItemText); }

void Dialog::SetBackground(std::uint8_t colour) { Background = colour; }

void Dialog::MoveTo(std::int16_t x, std::int16_t y) {
  if (!(Flags & DfDrawn)) {
    X = x;
    Y = y;
    if (Flags & DfCaption) Y = std::max<std::int16_t>(Y, I16(CharHeight + 2));
    SetClientFromPosition();
    return;
  }
  // Panels come off in the reverse order of Draw: the body first, when it was saved, then the
  // caption.
  if (!(Flags & DfNoSave)) ClosePanel();
  if (Flags & DfCaption) ClosePanel();
  X = x;
  Y = y;
  for (DlgItem* item = Items; item != nullptr; item = item->Next) item->Invalidate();
  Draw();
}

void Dialog::AddItem(std::unique_ptr<DlgItem> item) {
  DlgItem* raw = item.get();
  owned_.push_back(std::move(item));
  if (Items == nullptr) {
    Items = raw;
  } else {
    DlgItem* last = Items;
    while (last->Next != nullptr) last = last->Next;
    last->Next = raw;
  }
  if (raw->Has(IfGroup)) {
    auto* group = static_cast<DlgGroup*>(raw);
    // Only children already in the group are reached here; one put into it later gets no Owner or
    // Dlg from this call.
    for (DlgItem* child = raw->NextInTree(); child != nullptr; child = child->Next) {
      child->Owner = group;
      child->Dlg = this;
    }
  }
  raw->Proc = Proc;
  raw->Dlg = this;
}

void Dialog::Draw() {
  HideMouse();
  SavedMode = GetWriteMode();
  SetWriteMode(0);
  if (Flags & DfCaption) {
    OpenPanel(X, I16(Y - CharHeight - 2), I16(X + Width), I16(Y - 1));
    FillBar(0, 0, Width, I16(CharHeight + 1), RoleColour(RoleDlgCaptionBar));
    const int textWidth = CharWidth * static_cast<int>(Title.size());
    OutText(I16(Width / 2 - textWidth / 2), 0, Title, RoleColour(RoleDlgCaptionText), 0);
  }
  OpenPanelEx(X, Y, I16(X + Width), I16(Y + Height), (Flags & DfNoSave) ? 1 : 3, 0);
  if (Background != RoleColour(RoleDlgBkGnd)) FillBar(0, 0, Width, Height, Background);
  // OpenPanelEx has left the viewport at the panel's interior, which replaces the client area
  // computed from the position.
  if (!(Flags & DfNoSave)) GetViewport(Client.X1, Client.Y1, Client.X2, Client.Y2);
  Flags |= DfDrawn;
  for (DlgItem* item = Items; item != nullptr; item = item->Next) item->Draw();
  ShowMouse();
}

void Dialog::Execute() {
  PressInside = false;
  Ending = false;
  Flags &= ~DfCancelled;
  GetViewport(Client.X1, Client.Y1, Client.X2, Client.Y2);
  Focused = Items;
  if (Focused != nullptr) {
    Focused->GainFocus();
    Focused->Draw();
  }
  // At least one event is read, also when the first focus gain ended it.
  Event e{};
  do {
    GetEvent(e);
    HandleEvent(e);
  } while (!Ending);
}

// Only marks the end: Execute returns once the current HandleEvent is through, so the items still
// exist while Proc handles NtClosed.
void Dialog::EndModal() {
  Ending = true;
  if (Proc != nullptr) Proc(ItemEvent(-1, NtClosed, this));
}

DlgItem* Dialog::FindItem(std::int16_t id) const {
  if (id == -1) return nullptr;
  for (DlgItem* item = Items; item != nullptr; item = item->NextInTree())
    if (item->Id == id) return item;
  return nullptr;
}

DlgItem* Dialog::ItemAt(const Event& e) const {
  for (DlgItem* item = Items; item != nullptr; item = item->NextInTree())
    if (item->Contains(e) && !item->Has(IfNoHit)) return item;
  return nullptr;
}

void Dialog::GetEvent(Event& e) {
  ::GetEvent(e);
  if (e.Kind != EvMouse) return;
  const bool across = Client.X1 <= e.X && e.X <= Client.X2;
  // With Client.Y1 at 191 and CharHeight 14 the caption band is rows 175 to 190, and Proc gets
  // them as 0 to 15.
  const int bandTop = Client.Y1 - CharHeight - 2;
  if (across && Client.Y1 <= e.Y && e.Y <= Client.Y2) {
    e.X = I16(e.X - Client.X1);
    e.Y = I16(e.Y - Client.Y1);
  } else if (across && bandTop <= e.Y && e.Y <= Client.Y1 - 1 && IsLeftPress(e)) {
    e.X = I16(e.X - Client.X1);
    e.Y = I16(e.Y - bandTop);
    e.Kind = EvCaption;
  } else if (tracking_) {
    e.X = I16(e.X - Client.X1);
    e.Y = I16(e.Y - Client.Y1);
  } else {
    e.X = 0;
    e.Y = 0;
  }
}

void Dialog::MoveFocus(DlgItem* target) {
  if (target == Focused) return;
  if (Focused != nullptr) {
    Focused->LoseFocus();
    Focused->Draw();
  }
  Focused = target;
  if (target != nullptr) {
    target->GainFocus();
    target->Draw();
  }
}

void Dialog::ToFocused(const Event& e) {
  if (Focused != nullptr) Focused->HandleEvent(e);
}

// The inner block puts the caller's viewport back before Proc runs, so Proc does not draw in
// client coordinates by default.
void Dialog::HandleEvent(Event& e) {
  {
    KeptViewport kept;
    SetViewport(Client.X1, Client.Y1, Client.X2, Client.Y2);
    switch (e.Kind) {
      case EvTimer:
        ToFocused(e);
        break;
      case EvItem:
        if (e.Notice == NtWantFocus) {
          // An Id of -1, or one that no item has, leaves the dialog without a focused item.
          MoveFocus(FindItem(e.Id));
        } else if (e.Notice == NtCloseRequest) {
          // Proc sees NtClosed from EndModal first, and the close request itself afterwards.
          EndModal();
        }
        break;
      case EvMouse:
        if (IsLeftPress(e)) PressSequence(e);
        break;
      case EvExtKey:
        if (e.Code == F1 && !HelpTopic.empty())
          OnlineHelp(HelpTopic);
        else
          ToFocused(e);
        break;
      case EvCtrlKey:
        if (e.Code == TabCode) {
          TabStep();
        } else {
          // Enter presses the push button that shows the focus ring; with the
          // focus anywhere else it ends the dialog as OK does.
          const bool button = e.Code == EnterCode && HoldsFocusRing(Focused);
          ToFocused(e);
          // The rewritten event does not end the dialog by itself; Proc must act on it, as
          // StdDialogProc does.
          if (e.Code == EnterCode && !button) RewriteAsNotice(e, NtOk, this);
        }
        break;
      case EvKey:
        ToFocused(e);
        if (e.Code == EscCode) RewriteAsNotice(e, NtCancel, this);
        break;
      default:
        break;
    }
  }
  if (Proc != nullptr) Proc(e);
}

// Runs its own loop until the left button is released. Events read meanwhile go to the pressed
// item and not to Proc; E ends as the release, which is what Proc then receives in place of the
// press.
void Dialog::PressSequence(Event& e) {
  DlgItem* pressed = ItemAt(e);
  if (pressed == nullptr || pressed->Has(IfDisabled)) return;
  const bool active = !pressed->Has(IfPassive);
  if (active) pressed->GainFocus();
  pressed->SetPressed();
  if (pressed != Focused && Focused != nullptr) {
    Focused->LoseFocus();
    Focused->Draw();
  }
  Focused = pressed;
  if (active) pressed->GainFocus();
  pressed->SetPressed();
  pressed->HandleEvent(e);
  pressed->Draw();
  PressInside = true;
  tracking_ = true;
  do {
    GetEvent(e);
    // The release is held back until the item is drawn unpressed, so the item gets it once, as the
    // last event; PressInside then tells whether it fell on the item.
    if (!IsLeftRelease(e)) pressed->HandleEvent(e);
    if (e.Kind != EvMouse) continue;
    if (pressed->Contains(e)) {
      if (PressInside) continue;
      pressed->SetPressed();
      pressed->Draw();
      PressInside = true;
    } else {
      pressed->ClearPressed();
      // Redrawn only when the pointer crosses the item's edge, not on each move outside.
      if (PressInside) pressed->Draw();
      PressInside = false;
    }
  } while (!IsLeftRelease(e));
  tracking_ = false;
  pressed->ClearPressed();
  pressed->Draw();
  pressed->HandleEvent(e);
}

void Dialog::TabStep() {
  if (Focused == nullptr) return;
  Focused->LoseFocus();
  Focused->Draw();
  int wraps = 0;
  // Past the last stop the search restarts at the first item. The second wrap ends it, since
  // otherwise a dialog with only passive or disabled items would loop forever.
  do {
    Focused = Focused->NextTabStop();
    if (Focused == nullptr) {
      Focused = Items;
      ++wraps;
    }
  } while ((Focused->Has(IfPassive) || Focused->Has(IfDisabled)) && wraps < 2);
  if (Focused != nullptr && !Focused->Has(IfPassive)) {
    Focused->GainFocus();
    Focused->Draw();
  }
}

void Dialog::Done() {
  // The items finish while the list is still linked; owned_ frees them only after Focused and
  // Items are cleared.
  for (DlgItem* item = Items; item != nullptr; item = item->Next) item->Done();
  Focused = nullptr;
  Items = nullptr;
  owned_.clear();
  // A dialog that was never drawn saved nothing: closing a panel for it
  // would put back another panel's screen.
  if (Flags & DfDrawn) {
    if (!(Flags & DfNoSave)) ClosePanel();
    if (Flags & DfCaption) ClosePanel();
    // With the flag cleared, a second Done closes no panel of another dialog.
    Flags &= ~DfDrawn;
  }
  SetWriteMode(SavedMode);
}
