#include "dialogs/file_name_line.h"

#include <algorithm>

#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/text.h"

namespace {

constexpr std::uint8_t ScanHome = 71, ScanEnd = 79, ScanLeft = 75, ScanRight = 77;
constexpr std::uint8_t EnterCode = 'm', BackspaceCode = 'h';

std::int16_t I16(int value) { return static_cast<std::int16_t>(value); }

std::uint8_t TextInk() { return RoleColour(RoleDlgText); }
std::uint8_t EditPaper() { return RoleColour(RoleDlgEditBkGnd); }

bool IsKey(const Event& e) {
  return e.Kind == EvKey || e.Kind == EvAltKey || e.Kind == EvCtrlKey || e.Kind == EvExtKey;
}

// Drawing with the mouse cursor hidden, shown again on the way out.
class MouseHidden {
 public:
  MouseHidden() { HideMouse(); }
  ~MouseHidden() { ShowMouse(); }
  MouseHidden(const MouseHidden&) = delete;
  MouseHidden& operator=(const MouseHidden&) = delete;
};

}  // namespace

FileNameLine::FileNameLine(std::int16_t x, std::int16_t y, std::int16_t cols, std::int16_t maxLen, std::int16_t id,
                           const std::string& text)
    : DlgItem(x, y, id), Cols(cols), MaxLen(maxLen), Text(CutTo(text, MaxLine)) {
  Bounds = Rect16{x, y, I16(x + cols * CharWidth + 5), I16(y + CharHeight + 4)};
  ToEnd();
}

void FileNameLine::ToEnd() {
  const int length = static_cast<int>(Text.size());
  TextPos = I16(length == MaxLen ? MaxLen - 1 : length);
  // Never left of the text's start, also for a line wider than MaxLen.
  CursorCol = I16(std::max(0, std::min({length, Cols - 1, static_cast<int>(TextPos)})));
}

void FileNameLine::SetText(const std::string& text) {
  Text = CutTo(text, MaxLine);
  TextPos = I16(Text.size());
  CursorCol = I16(std::max(0, std::min(static_cast<int>(Text.size()), Cols - 1)));
  if (!Has(IfDirty)) Draw();
}

std::string FileNameLine::VisibleText() const {
  const std::size_t start = static_cast<std::size_t>(std::clamp(WindowStart(), 0, static_cast<int>(Text.size())));
  return Text.substr(start, static_cast<std::size_t>(std::max<int>(Cols, 0)));
}

int FileNameLine::CellX(int c) const { return Bounds.X1 + c * CharWidth + 4; }
int FileNameLine::CellTop() const { return Bounds.Y1 + 3; }
// The whole character cell of the font: its last row holds descenders, which
// a cell one row shorter would leave behind when characters move.
int FileNameLine::CellBottom() const { return Bounds.Y1 + CharHeight + 2; }

void FileNameLine::PaintCell(int c, std::uint8_t ink, std::uint8_t paper) const {
  if (c < 0 || c >= Cols) return;
  FillBar(I16(CellX(c)), I16(CellTop()), I16(CellX(c) + CharWidth - 1), I16(CellBottom()), paper);
  const int at = WindowStart() + c;
  if (at >= 0 && at < static_cast<int>(Text.size()))
    OutText(I16(CellX(c)), I16(CellTop()), std::string(1, Text[static_cast<std::size_t>(at)]), ink, 0);
}

void FileNameLine::PaintCells(int first, int count) const {
  for (int c = first; c < first + count; ++c) PaintCell(c, TextInk(), EditPaper());
}

bool FileNameLine::CanCopyCells() { return (GetDriverFlags() & 1) != 0; }

void FileNameLine::CopyCells(int first, int count, int delta) const {
  if (count <= 0) return;
  CopyArea(I16(CellX(first)), I16(CellTop()), I16(CellX(first + delta)), I16(CellTop()), I16(count * CharWidth),
           I16(CellBottom() - CellTop() + 1));
}

void FileNameLine::Draw() {
  if (Has(IfHidden)) return;
  MouseHidden hidden;
  const Rect16 b = Bounds;
  std::uint8_t frame = RoleColour(RoleDlgItemColor);
  if (Has(IfDirty)) {
    Validate();
    DrawFrame(I16(b.X1 + 1), I16(b.Y1 + 1), I16(b.X2 - 1), I16(b.Y2 - 1), RoleColour(RoleDlgItemBkGnd));
  }
  std::uint8_t ink = TextInk(), paper = EditPaper();
  if (Has(IfFocused) || Has(IfPressed)) {
    ink = RoleColour(RoleDlgItemBkGnd);
    paper = RoleColour(RoleDlgItemColor);
    CursorHidden = true;
  }
  if (Has(IfDisabled)) frame = ink = RoleColour(RoleDlgDisableCol);
  DrawFrame(b.X1, b.Y1, b.X2, b.Y2, frame);
  FillBar(I16(b.X1 + 2), I16(b.Y1 + 2), I16(b.X2 - 2), I16(b.Y2 - 2), paper);
  OutText(I16(b.X1 + 4), I16(b.Y1 + 3), VisibleText(), ink, 0);
}

void FileNameLine::LoseFocus() {
  DlgItem::LoseFocus();
  if (Changed) Notify(NtTextConfirmed);
  Changed = false;
}

void FileNameLine::ToggleCursor() {
  if (Has(IfHidden)) return;
  MouseHidden hidden;
  if (CursorHidden)
    PaintCell(CursorCol, EditPaper(), TextInk());  // the block is shown
  else
    PaintCell(CursorCol, TextInk(), EditPaper());
  CursorHidden = !CursorHidden;
}

void FileNameLine::HandleEvent(const Event& e) {
  if (e.Kind == EvTimer) {
    // The block blinks only once the selected look has been left.
    if (e.Id == BlinkTimerId && !Has(IfFocused)) ToggleCursor();
    return;
  }
  if (!CursorHidden) ToggleCursor();  // the block goes before anything else happens
  if (IsKey(e) && Has(IfFocused)) {
    LoseFocus();
    if (e.Kind == EvCtrlKey && e.Code == BackspaceCode) {
      SetText("");  // Backspace on the selected line clears it, and nothing more
      return;
    }
    Draw();
  }
  if (Has(IfDisabled)) return;
  switch (e.Kind) {
    case EvKey:
      InsertCharacter(static_cast<char>(e.Code));
      break;
    case EvExtKey:
      if (e.Code == ScanHome) {
        CursorCol = 0;
        TextPos = 0;
        Draw();
      } else if (e.Code == ScanEnd) {
        ToEnd();
        Draw();
      } else if (e.Code == ScanLeft) {
        MoveLeft();
      } else if (e.Code == ScanRight) {
        MoveRight();
      }
      break;
    case EvCtrlKey:
      if (e.Code == EnterCode)
        Notify(NtTextConfirmed);
      else if (e.Code == BackspaceCode)
        Backspace();
      break;
    default:
      break;
  }
}

void FileNameLine::InsertCharacter(char c) {
  const int length = static_cast<int>(Text.size());
  if (length >= MaxLen) return;  // refused silently
  Changed = true;
  {
    MouseHidden hidden;
    const bool copy = CanCopyCells();
    const auto at = static_cast<std::size_t>(TextPos);
    if (CursorCol < Cols - 1) {
      // The characters from the cursor to the window's end move one cell right.
      const int behind = std::min(length - TextPos, Cols - CursorCol);
      const int moved = std::min(behind, Cols - CursorCol - 1);
      if (copy) CopyCells(CursorCol, moved, +1);
      Text.insert(at, 1, c);
      if (!copy) PaintCells(CursorCol + 1, moved);
      PaintCell(CursorCol, TextInk(), EditPaper());
      ++CursorCol;
      ++TextPos;
    } else if (length == MaxLen - 1) {
      // The last cell takes the last character: the cursor now stands on it.
      Text.insert(at, 1, c);
      PaintCell(CursorCol, TextInk(), EditPaper());
    } else {
      // The window scrolls one character; C lands in the cell before the last.
      if (copy) CopyCells(1, Cols - 1, -1);
      Text.insert(at, 1, c);
      ++TextPos;
      if (!copy) PaintCells(0, Cols - 1);
      PaintCell(Cols - 2, TextInk(), EditPaper());
    }
  }
  Notify(NtTextEdited);
}

void FileNameLine::Backspace() {
  if (Text.empty()) return;
  Changed = true;  // also when nothing can be deleted
  if (CursorCol > 0) {
    {
      MouseHidden hidden;
      const bool copy = CanCopyCells();
      if (copy) CopyCells(CursorCol, Cols - CursorCol, -1);
      Text.erase(static_cast<std::size_t>(TextPos - 1), 1);
      --CursorCol;
      --TextPos;
      if (!copy) PaintCells(CursorCol, Cols - 1 - CursorCol);
      PaintCell(Cols - 1, TextInk(), EditPaper());  // what becomes visible at the end
    }
    Notify(NtTextEdited);
  } else if (TextPos > 0) {
    // The character before the window goes; the window shows the same text.
    Text.erase(static_cast<std::size_t>(TextPos - 1), 1);
    --TextPos;
  }
}

void FileNameLine::MoveLeft() {
  if (CursorCol == 0 && TextPos > 0) {
    MouseHidden hidden;
    const bool copy = CanCopyCells();
    if (copy) CopyCells(0, Cols - 1, +1);
    --TextPos;
    if (!copy) PaintCells(1, Cols - 1);
    PaintCell(0, TextInk(), EditPaper());
  } else if (CursorCol > 0) {
    --CursorCol;
    --TextPos;
  }
}

void FileNameLine::MoveRight() {
  if (TextPos >= static_cast<int>(Text.size())) return;
  if (CursorCol < Cols - 1) {
    ++CursorCol;
    ++TextPos;
    return;
  }
  MouseHidden hidden;
  const bool copy = CanCopyCells();
  if (copy) CopyCells(1, Cols - 1, -1);
  ++TextPos;
  if (!copy) PaintCells(0, Cols - 1);
  PaintCell(Cols - 1, TextInk(), EditPaper());
}
