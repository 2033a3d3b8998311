/*
 * Gives dialog items their shared behaviour: flags, focus, showing and hiding, notices, and the
 * drawing and input of texts and buttons. An event handled by an item becomes a notice, which goes
 * to the owning group if there is one and otherwise to the dialog procedure in Proc. Groups own
 * their children and chain them through Next, and that one chain serves drawing, tab order and
 * lookup. Children must be appended first and then adopted, because only adoption sets the Owner
 * that notices and tree walks rely on.
 */
#include "dialogs/item.h"

#include "dialogs/dialog.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

constexpr std::uint16_t HideFlags = IfHidden | IfDisabled | IfNoHit;  // 0x2480
constexpr std::uint16_t DottedPattern = 0xCC, SolidPattern = 0xFF;
constexpr std::uint8_t Space = 32;
constexpr std::uint8_t EnterCode = 'm';  // EvCtrlKey of Enter

// The role is looked up at every call, so a changed colour shows at the next drawing.
std::uint8_t Ink() { return RoleColour(RoleDlgItemColor); }
std::uint8_t Light() { return RoleColour(RoleDlgItemBkGnd); }
std::uint8_t Face() { return RoleColour(RoleDlgButtonArea); }
std::uint8_t Shadow() { return RoleColour(RoleDlgButtonShadow); }

// Coordinates are computed in int and narrowed here without a range check.
std::int16_t I16(int value) { return static_cast<std::int16_t>(value); }

}  // namespace

// Accepts presses outside too; a caller that needs the pointer inside must also test Kind or
// Contains.
bool IsLeftPress(const Event& e) {
  return (e.Kind == EvMouse || e.Kind == EvMouseOutside) && (e.Buttons & MbLeftPressed) != 0;
}

bool IsLeftRelease(const Event& e) {
  return (e.Kind == EvMouse || e.Kind == EvMouseOutside) && (e.Buttons & MbLeftReleased) != 0;
}

// For non-negative x and y the initial Bounds contain no point, so an item cannot be hit until a
// derived class sets them.
DlgItem::DlgItem(std::int16_t x, std::int16_t y, std::int16_t id)
    : X(x), Y(y), Bounds{x, y, 0, 0}, Id(id), Proc(StdDialogProc) {}

void DlgItem::Done() {}

// The last child continues with whatever follows its group, which takes Owner to be set.
DlgItem* DlgItem::NextInTree() const {
  if (Next == nullptr && Owner != nullptr) return Owner->Next;
  return Next;
}

DlgItem* DlgItem::NextTabStop() const { return DlgItem::NextInTree(); }

// The flag changes before the notice goes out, so a receiver that redraws the item sees it
// unfocused.
void DlgItem::LoseFocus() {
  Flags &= ~IfFocused;
  Notify(NtLostFocus);
}

void DlgItem::SetMark() { Flags |= IfMarked; }

void DlgItem::ClearMark() { Flags &= ~IfMarked; }

void DlgItem::Show() {
  if (!Has(IfHidden)) return;
  // Restores the flags as they were at Hide, dropping changes made while hidden. This must precede
  // Draw, which skips items with IfHidden.
  Flags = SavedFlags | IfDirty;
  Draw();
}

void DlgItem::Hide() {
  // A second Hide would save the hide flags themselves, and Show could then no longer reveal the
  // item.
  if (Has(IfHidden)) return;
  // Read before the flags change; an item still waiting to be drawn has nothing on screen to
  // erase.
  const bool onScreen = !Has(IfDirty);
  SavedFlags = Flags;
  Flags |= HideFlags;
  if (onScreen) FillBar(Bounds.X1, Bounds.Y1, Bounds.X2, Bounds.Y2, DialogBackground());
}

void DlgItem::GainFocus() {
  Flags |= IfFocused;
  Notify(NtGotFocus);
}

void DlgItem::Notify(std::int16_t notice) {
  Event e = ItemEvent(Id, notice, Dlg);
  if (Owner != nullptr)
    Owner->HandleEvent(e);
  else if (Proc != nullptr)
    Proc(e);
  // Ending notices go straight to Proc, past the owner, and only after the original notice.
  // Notices from NtWantFocus upwards never end the dialog this way.
  if (notice >= NtWantFocus || Proc == nullptr) return;
  if (Has(IfEndsOk)) {
    e.Notice = NtOk;
    Proc(e);
  }
  if (Has(IfEndsCancel)) {
    e.Notice = NtCancel;
    Proc(e);
  }
}

void DlgItem::RequestFocus() { PutEvent(ItemEvent(Id, NtWantFocus, Dlg)); }

bool DlgItem::Contains(const Event& e) const {
  // The edges do not count: with Bounds 10,10,30,20 a hit needs X from 11 to 29 and Y from 11 to
  // 19.
  return Bounds.X1 < e.X && e.X < Bounds.X2 && Bounds.Y1 < e.Y && e.Y < Bounds.Y2;
}

void DlgItem::AssignRect(Rect16& rect, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  rect = Rect16{x1, y1, x2, y2};
}

std::uint8_t DlgItem::DialogBackground() const {
  return Dlg != nullptr ? Dlg->Background : RoleColour(RoleDlgBkGnd);
}

// Takes the same route as Notify but leaves the event unchanged and adds no NtOk or NtCancel.
void DlgItem::PassOn(const Event& e) const {
  if (Owner != nullptr)
    Owner->HandleEvent(e);
  else if (Proc != nullptr)
    Proc(e);
}

DlgGroup::DlgGroup(std::int16_t x, std::int16_t y, std::int16_t id) : DlgItem(x, y, id) { Flags |= IfGroup; }

void DlgGroup::Done() {
  // All children finish while their siblings still exist; clearing owned_ then destroys them, so
  // pointers to them kept elsewhere become invalid.
  for (DlgItem* child = Children; child != nullptr; child = child->Next) child->Done();
  Children = nullptr;
  owned_.clear();
}

// With children A and B and a following item C, the walk runs group, A, B, C.
DlgItem* DlgGroup::NextInTree() const { return Children != nullptr ? Children : Next; }

DlgItem* DlgGroup::NextTabStop() const {
  // A closed group is stepped over as a whole, its children included.
  if (Children == nullptr || Has(IfClosedGroup)) return Next;
  return Children;
}

void DlgGroup::Show() {
  if (!Has(IfHidden)) return;
  // Flags are restored directly instead of through the child's Show, which would draw each child
  // once more. It has to happen before the group draws, since hidden children are skipped.
  for (DlgItem* child = Children; child != nullptr; child = child->Next) child->Flags = child->SavedFlags | IfDirty;
  DlgItem::Show();
}

void DlgGroup::Hide() {
  DlgItem::Hide();
  for (DlgItem* child = Children; child != nullptr; child = child->Next) child->Hide();
}

void DlgGroup::AppendChild(std::unique_ptr<DlgItem> item) {
  DlgItem* raw = item.get();
  owned_.push_back(std::move(item));
  if (Children == nullptr) {
    Children = raw;
    return;
  }
  DlgItem* last = Children;
  while (last->Next != nullptr) last = last->Next;
  // Appending at the tail makes insertion order the drawing and tab order.
  last->Next = raw;
}

void DlgGroup::AdoptChildren() {
  // Until this runs, a child's notices go to its Proc instead of the group; children appended
  // later need another call.
  for (DlgItem* child = Children; child != nullptr; child = child->Next) child->Owner = this;
}

// Searches direct children only and returns the first match.
DlgItem* DlgGroup::FindChild(std::int16_t id) const {
  for (DlgItem* child = Children; child != nullptr; child = child->Next)
    if (child->Id == id) return child;
  return nullptr;
}

void DlgGroup::DrawChildren() {
  if (Has(IfHidden)) return;
  for (DlgItem* child = Children; child != nullptr; child = child->Next) child->Draw();
}

StaticText::StaticText(std::int16_t x, std::int16_t y, std::int16_t id, const std::string& text)
    : DlgItem(x, y, id), Text(CutTo(text, MaxItemText)) {
  Flags |= IfPassive | IfNoHit;
}

void StaticText::Draw() {
  if (Has(IfHidden)) return;
  Validate();
  OutText(X, Y, Text, Ink(), 0);
}

void StaticText::HandleEvent(const Event& e) { PassOn(e); }

void StaticText::SetText(const std::string& text) {
  // Erases by the old text's length, so it must come before Text is replaced.
  FillBar(X, Y, I16(X + CharWidth * static_cast<int>(Text.size())), I16(Y + CharHeight), DialogBackground());
  Text = CutTo(text, MaxItemText);
  Draw();
}

// Returns the pixels by which the caller shifts its label or icon right and down: 1 when pressed,
// 0 when raised.
int DrawButtonLook(const Rect16& b, bool pressed) {
  const int x1 = b.X1, y1 = b.Y1, x2 = b.X2, y2 = b.Y2;
  DrawFrame(b.X1, b.Y1, b.X2, b.Y2, Ink());
  if (pressed) {
    DrawLine(I16(x1 + 1), I16(y1 + 1), I16(x2 - 1), I16(y1 + 1), Shadow());
    DrawLine(I16(x1 + 1), I16(y1 + 1), I16(x1 + 1), I16(y2 - 1), Shadow());
    FillBar(I16(x1 + 2), I16(y1 + 2), I16(x2 - 1), I16(y2 - 1), Face());
    return 1;
  }
  DrawLine(I16(x1 + 1), I16(y1 + 1), I16(x2 - 1), I16(y1 + 1), Light());
  DrawLine(I16(x1 + 1), I16(y1 + 2), I16(x2 - 2), I16(y1 + 2), Light());
  DrawLine(I16(x1 + 1), I16(y1 + 1), I16(x1 + 1), I16(y2 - 1), Light());
  DrawLine(I16(x1 + 2), I16(y1 + 1), I16(x1 + 2), I16(y2 - 2), Light());
  FillBar(I16(x1 + 3), I16(y1 + 3), I16(x2 - 3), I16(y2 - 3), Face());
  // Shadow follows light so that it wins the corner pixels both share, such as x1+1, y2-1.
  DrawLine(I16(x1 + 2), I16(y2 - 2), I16(x2 - 1), I16(y2 - 2), Shadow());
  DrawLine(I16(x1 + 1), I16(y2 - 1), I16(x2 - 1), I16(y2 - 1), Shadow());
  DrawLine(I16(x2 - 1), I16(y1 + 1), I16(x2 - 1), I16(y2 - 1), Shadow());
  DrawLine(I16(x2 - 2), I16(y1 + 2), I16(x2 - 2), I16(y2 - 1), Shadow());
  return 0;
}

PushButton::PushButton(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t id,
                       const std::string& label)
    : DlgItem(x, y, id), Label(CutTo(label, MaxItemText)) {
  Bounds = Rect16{x, y, I16(x + w), I16(y + h)};
}

void PushButton::Draw() {
  if (Has(IfHidden)) return;
  Validate();
  const int x1 = Bounds.X1, y1 = Bounds.Y1, x2 = Bounds.X2, y2 = Bounds.Y2;
  // The ring lies one pixel outside Bounds; without the focus it is painted in the background
  // colour, which removes an earlier ring.
  DrawFrame(I16(x1 - 1), I16(y1 - 1), I16(x2 + 1), I16(y2 + 1), Has(IfFocused) ? Ink() : DialogBackground());
  const int half = (CharWidth * static_cast<int>(Label.size())) / 2;
  const int cx = (x2 - x1) / 2 + x1, cy = (y2 - y1) / 2 + y1;
  const int halfH = CharHeight / 2;
  const int shift = DrawButtonLook(Bounds, Has(IfPressed));
  // If CharWidth is 8, four characters in a button from 100 to 180 give half 16 and cx 140, so tx
  // is 124, or 125 when pressed.
  const int tx = cx - half + shift, ty = cy - halfH + 2 + shift;
  OutText(I16(tx), I16(ty), Label, Ink(), 0);
  SetLinePattern(DottedPattern);
  DrawFrame(I16(tx - 2), I16(ty - 1), I16(tx + 2 * half + 1), I16(ty + CharHeight - 1),
            Has(IfFocused) ? Ink() : Face());
  // Puts the solid pattern back so that later lines are not dotted.
  SetLinePattern(SolidPattern);
}

void PushButton::HandleEvent(const Event& e) {
  if (Has(IfDisabled)) return;
  // IsLeftRelease also accepts EvMouseOutside, hence the separate test of Kind.
  const bool releasedInside = e.Kind == EvMouse && IsLeftRelease(e) && Contains(e);
  const bool space = e.Kind == EvKey && e.Code == Space;
  // Enter presses the button that shows the focus ring (the dialog then
  // leaves the key as it is).
  const bool enter = e.Kind == EvCtrlKey && e.Code == EnterCode && Has(IfFocused);
  if (!releasedInside && !space && !enter) return;
  Draw();
  Notify(NtActivated);
}

IconButton::IconButton(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t iconWidth,
                       std::int16_t iconHeight, std::int16_t id, char tag, const std::uint8_t* bits)
    : DlgItem(x, y, id), IconWidth(iconWidth), IconHeight(iconHeight), Tag(tag), Bits(bits) {
  Flags |= IfPassive;
  Bounds = Rect16{x, y, I16(x + w), I16(y + h)};
}

void IconButton::Draw() {
  if (Has(IfHidden)) return;
  Validate();
  const int shift = DrawButtonLook(Bounds, Has(IfPressed));
  // Without a bitmap the button stays a blank face.
  if (Bits == nullptr) return;
  const int cx = (Bounds.X2 - Bounds.X1) / 2 + Bounds.X1, cy = (Bounds.Y2 - Bounds.Y1) / 2 + Bounds.Y1;
  DrawBitmapItem(I16(cx - IconWidth / 2 + shift), I16(cy - IconHeight / 2 + shift), IconWidth, IconHeight, 0, Ink(),
                 Bits);
}

void IconButton::HandleEvent(const Event& e) {
  if (IsLeftPress(e)) PressTime = e.Time;
  if (e.Kind == EvTimer) {
    // The tick counter runs down: the ticks since the press.
    const auto held = static_cast<std::uint16_t>(PressTime - e.Time);
    // The 16-bit cast keeps the difference right when the counter wraps: pressed at 5 and now
    // 65530 gives 11 ticks. From RepeatDelayTicks on, each repeat timer event activates the button
    // again while it stays pressed.
    if (e.Id == RepeatTimerId && Has(IfAutoRepeat) && Has(IfPressed) && held >= RepeatDelayTicks)
      Notify(NtActivated);
    return;
  }
  const bool releasedInside = e.Kind == EvMouse && IsLeftRelease(e) && Contains(e);
  const bool space = e.Kind == EvKey && e.Code == Space;
  if (!releasedInside && !space) return;
  Draw();
  Notify(NtActivated);
}
