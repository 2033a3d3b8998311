#include "kernel/menu.h"

#include <algorithm>

#include "dialogs/message_box.h"
#include "help/help.h"
#include "platform/config.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/text.h"
#include "saveunder/store.h"

namespace {

// What the menu manager knows between events. Exactly one box is open at a
// time, so one saved area suffices.
struct MenuStateRecord {
  std::int16_t OpenIndex = 0;  // 0 = closed; HelpIndex = the help entry is shown highlighted
  MenuRecord* OpenTitle = nullptr;
  std::int16_t HighlightedItem = 0;
  MenuRecord* HighlightedNode = nullptr;
  std::int16_t ItemCount = 0;
  std::int16_t HelpIndex = 0;
  std::int16_t SavedHandle = -1;  // -1: nothing saved (or the store had no room)
  std::int16_t SavedX = 0, SavedY = 0;
} menu;

const char* const HelpText = "&F&1=Hilfe";
constexpr int HelpVisible = 8;
constexpr std::uint8_t CheckMark = 251;  // code page 437
constexpr std::uint8_t EnterCode = 'm';  // EvCtrlKey of Enter
constexpr std::uint8_t EscCode = 27;
enum MenuScan : std::uint8_t { ScanF1 = 59, ScanUp = 72, ScanLeft = 75, ScanRight = 77, ScanDown = 80 };

int W() { return CharWidth; }
int H() { return CharHeight; }
// Text columns of the screen.
int Columns() { return W() > 0 ? (GetMaxX() + 1) / W() : 0; }
std::int16_t Px(int value) { return static_cast<std::int16_t>(value); }

bool HasHelpEntry() { return !(ApplicationFlags() & AfNoHelpKey); }

std::uint8_t Colour(ColourRole role) { return RoleColour(role); }

MenuRecord* TitleByIndex(MenuRecord* tree, int n) {
  int i = 1;
  for (MenuRecord* title = tree; title; title = title->NextTitle(), ++i)
    if (i == n) return title;
  return nullptr;
}

MenuRecord* ItemByIndex(MenuRecord* title, int n) {
  if (!title) return nullptr;
  int i = 1;
  for (MenuRecord* item = title->FirstItem(); item; item = item->NextItem(), ++i)
    if (i == n) return item;
  return nullptr;
}

// The visible length of the bar string up to and including the last title's
// two blanks.
int TitlesEnd(MenuRecord* tree) {
  int column = 2;
  for (MenuRecord* title = tree; title; title = title->NextTitle()) column += VisibleLength(title->Text()) + 2;
  return column;
}

// Blanks between the last title and the help entry; none when the titles
// leave no room.
int FillerBlanks(MenuRecord* tree) { return std::max(0, Columns() - TitlesEnd(tree) - HelpVisible - 2); }

// The column of the help entry: C - 10 when the titles leave room.
int HelpColumn(MenuRecord* tree) { return TitlesEnd(tree) + FillerBlanks(tree); }

std::string BarString(MenuRecord* tree) {
  std::string bar = "  ";
  for (MenuRecord* title = tree; title; title = title->NextTitle()) bar += title->Text() + "  ";
  bar += std::string(static_cast<std::size_t>(FillerBlanks(tree)), ' ');
  if (HasHelpEntry()) bar += std::string(HelpText) + "  ";
  return bar;
}

struct TitlePlace {
  int Left = 1;
  int Right = 79;
  std::string Text;
};

TitlePlace TitleColumns(MenuRecord* tree, int n) {
  int column = 2;
  int i = 1;
  for (MenuRecord* title = tree; title; title = title->NextTitle(), ++i) {
    const std::string text = title->Text();
    if (i == n) return {column, column + VisibleLength(text) + 1, text};
    column += VisibleLength(text) + 2;
  }
  if (n == menu.HelpIndex && HasHelpEntry()) {
    // Where the bar placed the entry, so that the highlight covers it also
    // when the titles leave no room.
    const int left = HelpColumn(tree);
    return {left, left + 9, HelpText};
  }
  return {};
}

struct BoxSize {
  int Count = 0;
  int Width = 1;
};

BoxSize MenuSize(MenuRecord* tree, int n) {
  BoxSize size;
  MenuRecord* title = TitleByIndex(tree, n);
  for (MenuRecord* item = title ? title->FirstItem() : nullptr; item; item = item->NextItem()) {
    ++size.Count;
    size.Width = std::max(size.Width, VisibleLength(item->Text()));
  }
  return size;
}

// The box of title n moved left so that its frame, at column left + width
// + 4, stays on the screen.
void AdjustMenuColumns(int width, int& left, int& right) {
  if (GetMaxX() < W() * (left + width + 4)) {
    const int shift = left + width - Columns() + 5;
    left -= shift;
    right -= shift;
  }
}

// The text column of the open box's left edge, and its item width.
struct BoxPlace {
  int Left = 0;
  int Width = 1;
  int Count = 0;
};

BoxPlace OpenBoxPlace(MenuRecord* tree, int n) {
  const BoxSize size = MenuSize(tree, n);
  TitlePlace place = TitleColumns(tree, n);
  AdjustMenuColumns(size.Width, place.Left, place.Right);
  return {place.Left, size.Width, size.Count};
}

bool EventInRect(const Event& e, int x1, int y1, int x2, int y2) {
  if (e.Kind != EvMouse && e.Kind != EvMouseOutside) return false;
  return x1 <= e.X && e.X <= x2 && y1 <= e.Y && e.Y <= y2;
}

void HighlightTitle(MenuRecord* tree, int n, bool highlighted) {
  const TitlePlace place = TitleColumns(tree, n);
  const std::uint8_t lines = Colour(highlighted ? RoleMenueFrame : RoleMenueBkGnd);
  const std::uint8_t fill = Colour(highlighted ? RoleHighBkGnd : RoleMenueBkGnd);
  const std::uint8_t text = Colour(highlighted ? RoleHighText : RoleMenueText);
  const int left = place.Left * W(), right = place.Right * W();
  DrawLine(Px(left - 4), 2, Px(left - 4), Px(H() + 5), lines);
  DrawLine(Px(right - 6), 2, Px(right - 6), Px(H() + 5), lines);
  FillBar(Px(left - 3), 2, Px(right - 7), Px(H() + 5), fill);
  DrawHotKeyText(Px(left), 4, place.Text, text);
}

std::string MarkedText(const MenuRecord& item) {
  const std::string mark = item.ItemFlags() & MfChecked ? std::string{static_cast<char>(CheckMark), ' '} : "  ";
  return mark + item.Text();
}

void DrawSeparator(int left, int width, int row) {
  const int y = H() + H() * row + 4;
  DrawLine(Px(W() * left - 3), Px(y), Px(W() * (left + width + 4)), Px(y), Colour(RoleMenueText));
}

void DrawMenuItem(const std::string& text, int column, int row, bool highlighted, bool disabled) {
  const int x = W() * column, y = H() * row + 13;
  std::uint8_t ink = Colour(highlighted ? RoleHighText : RoleMenueText);
  const std::uint8_t paper = Colour(highlighted ? RoleHighBkGnd : RoleMenueBkGnd);
  if (disabled) ink = Colour(RoleDisableText);
  FillBar(Px(W() * (column - 1)), Px(y - 1), Px(W() * VisibleLength(text) + W() * column - 4), Px(y + H() - 1), paper);
  DrawHotKeyText(Px(x), Px(y), text, ink);
}

// Keeps the screen under a box in the save-under store. When the store has
// no room or no address, the box is drawn over an unsaved area and its
// closing restores nothing.
void SaveMenuArea(int x1, int y1, int x2, int y2) {
  menu.SavedHandle = -1;
  const std::int32_t size = ImageSize(Px(x1), Px(y1), Px(x2), Px(y2));
  // A size beyond 16 bits would not hold the image; it counts as no room.
  const std::int16_t handle = size > 0xFFFF ? -1 : VmAlloc(static_cast<std::uint16_t>(size));
  if (handle == -1) {
    ShowMessage(40, 40, Cp437Text("Kein Speicher mehr"));
    return;
  }
  void* image = VmLock(handle);
  if (!image) {
    ShowMessage(100, 100, Cp437Text("NIL Page Address"));
    VmFree(handle);
    return;
  }
  GetImage(Px(x1), Px(y1), Px(x2), Px(y2), image);
  menu.SavedHandle = handle;
  menu.SavedX = Px(x1);
  menu.SavedY = Px(y1);
}

void RestoreMenuArea() {
  if (menu.SavedHandle == -1) return;
  if (const void* image = VmLock(menu.SavedHandle)) PutImage(menu.SavedX, menu.SavedY, image, 0);
  VmFree(menu.SavedHandle);
  menu.SavedHandle = -1;
}

void DrawMenuBox(int leftColumn, int rightColumn, int rows) {
  const int top = H() + 8, bottom = H() * rows + 16;
  const int left = W() * leftColumn, right = W() * rightColumn;
  SaveMenuArea(left - 4, top, right, bottom);
  FillBar(Px(left - 3), Px(top + 1), Px(right), Px(bottom - 1), Colour(RoleMenueBkGnd));
  const std::uint8_t mode = GetWriteMode();
  SetWriteMode(0);
  DrawFrame(Px(left - 4), Px(top), Px(right), Px(bottom), Colour(RoleMenueFrame));
  SetWriteMode(mode);
}

void HighlightItem(MenuRecord* tree, int i, bool highlighted) {
  HideMouse();
  const BoxPlace box = OpenBoxPlace(tree, menu.OpenIndex);
  MenuRecord* item = ItemByIndex(menu.OpenTitle, i);
  if (item) {
    std::string text = MarkedText(*item);
    // Every bar of the box has the same width.
    while (VisibleLength(text) < box.Width + 3) text += ' ';
    if (item->ItemFlags() & MfSeparator) DrawSeparator(box.Left, box.Width, i);
    else DrawMenuItem(text, box.Left + 1, i, highlighted, item->ItemFlags() & MfDisabled);
  }
  menu.HighlightedNode = item;
  ShowMouse();
}

void CloseMenu(MenuRecord* tree, int n) {
  HideMouse();
  if (n != menu.HelpIndex) RestoreMenuArea();
  HighlightTitle(tree, n, false);
  menu.OpenTitle = nullptr;
  menu.HighlightedNode = nullptr;
  menu.OpenIndex = 0;
  menu.HighlightedItem = 0;
  menu.ItemCount = 0;
  ShowMouse();
}

void OpenMenu(MenuRecord* tree, int n) {
  HideMouse();
  if (menu.OpenTitle) CloseMenu(tree, menu.OpenIndex);
  menu.OpenTitle = TitleByIndex(tree, n);
  HighlightTitle(tree, n, true);
  menu.OpenIndex = static_cast<std::int16_t>(n);
  if (n != menu.HelpIndex) {
    const BoxPlace box = OpenBoxPlace(tree, n);
    DrawMenuBox(box.Left, box.Left + box.Width + 4, box.Count + 1);
    int i = 1;
    for (MenuRecord* item = menu.OpenTitle ? menu.OpenTitle->FirstItem() : nullptr; item;
         item = item->NextItem(), ++i) {
      if (item->ItemFlags() & MfSeparator) DrawSeparator(box.Left, box.Width, i);
      else DrawMenuItem(MarkedText(*item), box.Left + 1, i, false, item->ItemFlags() & MfDisabled);
    }
    // An empty box has nothing highlighted.
    menu.HighlightedItem = static_cast<std::int16_t>(box.Count > 0 ? 1 : 0);
    menu.ItemCount = static_cast<std::int16_t>(box.Count);
    HighlightItem(tree, menu.HighlightedItem, true);
  }
  ShowMouse();
}

int MenuTitleAtPoint(MenuRecord* tree, const Event& e) {
  int result = -1;
  int column = 2;
  int i = 1;
  for (MenuRecord* title = tree; title; title = title->NextTitle(), ++i) {
    const int visible = VisibleLength(title->Text());
    if (result == -1 && EventInRect(e, column * W(), 4, (column + visible) * W(), H() + 4)) result = i;
    column += visible + 2;
  }
  if (HasHelpEntry()) {
    const int left = HelpColumn(tree);
    if (EventInRect(e, left * W(), 4, (left + HelpVisible) * W(), H() + 4)) result = menu.HelpIndex;
  }
  return result;
}

// The item under the pointer in the open box: its number, -2 for a
// separator, -1 outside the box. An item is hit on its drawn bar, from the
// box's left padding to the bar's right end; the padding and the frame
// around the bars count as -2, so a press there chooses nothing and never
// reaches what lies beneath the box. On the row two bars share, the lower
// item wins.
int MenuItemAtPoint(MenuRecord* tree, const Event& e, std::int16_t& command) {
  if (!menu.OpenTitle) return -1;
  HideMouse();
  const BoxPlace box = OpenBoxPlace(tree, menu.OpenIndex);
  // DrawMenuItem's fill for a text of visible length Width + 3 in column Left + 1.
  const int x1 = W() * box.Left, x2 = W() * (box.Left + 1) + W() * (box.Width + 3) - 4;
  int result = -1;
  int i = 1;
  for (MenuRecord* item = menu.OpenTitle->FirstItem(); item; item = item->NextItem(), ++i) {
    const int y1 = H() * i + 12, y2 = y1 + H();
    if (!EventInRect(e, x1, y1, x2, y2)) continue;
    result = item->ItemFlags() & MfSeparator ? -2 : i;
    command = item->Command();
  }
  // DrawMenuBox's outline.
  const int boxLeft = W() * box.Left - 4, boxRight = W() * (box.Left + box.Width + 4);
  const int boxTop = H() + 8, boxBottom = H() * (box.Count + 1) + 16;
  if (result == -1 && EventInRect(e, boxLeft, boxTop, boxRight, boxBottom)) result = -2;
  ShowMouse();
  return result;
}

int MenuItemForKey(std::uint8_t key, std::int16_t& command) {
  const auto wanted = static_cast<std::uint8_t>(UpCaseChar(static_cast<char>(key)));
  int i = 1;
  for (MenuRecord* item = menu.OpenTitle ? menu.OpenTitle->FirstItem() : nullptr; item;
       item = item->NextItem(), ++i) {
    if (item->HotKey() != wanted) continue;
    command = item->Command();
    return i;
  }
  return -1;
}

bool BoxOpen() { return menu.OpenIndex != 0 && menu.OpenIndex != menu.HelpIndex; }

// Moves the highlight to item i; true when that item can be chosen.
bool MoveHighlight(MenuRecord* tree, int i) {
  if (menu.HighlightedItem != 0) HighlightItem(tree, menu.HighlightedItem, false);
  menu.HighlightedItem = static_cast<std::int16_t>(i);
  HighlightItem(tree, i, true);
  const MenuRecord* item = menu.HighlightedNode;
  return item && !(item->ItemFlags() & (MfDisabled | MfSeparator));
}

// Up and Down: one step with wrapping, and one more over a separator.
void StepHighlight(MenuRecord* tree, int step) {
  if (!BoxOpen() || menu.ItemCount == 0) return;
  const auto next = [](int i, int by) {
    i += by;
    if (i < 1) i = menu.ItemCount;
    if (i > menu.ItemCount) i = 1;
    return i;
  };
  HighlightItem(tree, menu.HighlightedItem, false);
  menu.HighlightedItem = static_cast<std::int16_t>(next(menu.HighlightedItem, step));
  HighlightItem(tree, menu.HighlightedItem, true);
  if (menu.HighlightedNode && (menu.HighlightedNode->ItemFlags() & MfSeparator)) {
    menu.HighlightedItem = static_cast<std::int16_t>(next(menu.HighlightedItem, step));
    HighlightItem(tree, menu.HighlightedItem, true);
  }
}

void CloseOpenMenu(MenuRecord* tree) {
  if (menu.OpenIndex != 0) CloseMenu(tree, menu.OpenIndex);
}

}  // namespace

int VisibleLength(const std::string& text) {
  return static_cast<int>(text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '&')));
}

void DrawHotKeyText(std::int16_t x, std::int16_t y, const std::string& text, std::uint8_t colour) {
  std::string rest = text;
  int at = x;
  for (auto p = rest.find('&'); p != std::string::npos; p = rest.find('&')) {
    OutText(Px(at), y, rest.substr(0, p), colour, 0);
    at += static_cast<int>(p) * W();
    OutText(Px(at), y, rest.substr(p + 1, 1), colour, 1);
    at += W();
    rest.erase(0, p + 2);
  }
  OutText(Px(at), y, rest, colour, 0);
}

void DrawMenuBar(MenuRecord* tree) {
  HideMouse();
  const std::string bar = BarString(tree);
  int titles = 0;
  for (MenuRecord* title = tree; title; title = title->NextTitle()) ++titles;
  menu.HelpIndex = static_cast<std::int16_t>(titles + 1);
  for (const int y : {0, 1, H() + 6, H() + 7}) DrawLine(0, Px(y), GetMaxX(), Px(y), Colour(RoleMenueFrame));
  FillBar(0, 2, GetMaxX(), Px(H() + 5), Colour(RoleMenueBkGnd));
  DrawHotKeyText(0, 4, bar, Colour(RoleMenueText));
  ShowMouse();
}

std::int16_t MenuTitleForKey(MenuRecord* tree, const Event& e) {
  if (e.Kind == EvAltKey) {
    std::int16_t i = 1;
    for (MenuRecord* title = tree; title; title = title->NextTitle(), ++i)
      if (title->HotKey() == e.Code) return i;
    return -1;
  }
  if (e.Kind == EvExtKey && e.Code == ScanF1 && HasHelpEntry()) return menu.HelpIndex;
  return -1;
}

void MenuManager(Event e) {
  MenuRecord* tree = MenuTree;
  const std::uint8_t mode = GetWriteMode();
  SetWriteMode(0);
  SetViewport(0, 0, GetMaxX(), GetMaxY());
  // A chosen item becomes a command for the main application; the write mode
  // goes back before it is dispatched.
  const auto choose = [&](std::int16_t command) {
    e.Kind = EvCommand;
    e.Id = command;
    ReleaseEvents();
    SetWriteMode(mode);
    DispatchEvent(e);
  };
  const bool mouse = e.Kind == EvMouse || e.Kind == EvMouseOutside;
  if (mouse) e.Buttons &= static_cast<std::uint8_t>(~MbMoved);

  if (mouse && e.Buttons == MbLeftPressed) {
    std::int16_t command = 0;
    const int title = MenuTitleAtPoint(tree, e);
    if (title != -1) {
      OpenMenu(tree, title);
      GrabEvents(MenuClient);
      if (title == menu.HelpIndex) {
        ShowHelpIndex();
        CloseMenu(tree, title);
        ReleaseEvents();
      }
    } else if (const int item = MenuItemAtPoint(tree, e, command); item >= 1) {
      if (MoveHighlight(tree, item)) {
        CloseMenu(tree, menu.OpenIndex);
        return choose(command);
      }
    } else if (item == -1) {
      ReleaseEvents();
      CloseOpenMenu(tree);
      if (e.Kind == EvMouseOutside) {
        // The press reaches the client under the pointer, in screen coordinates.
        e.Kind = EvMouse;
        SetWriteMode(mode);
        return DispatchEvent(e);
      }
    }
  } else if (mouse && e.Buttons == MbRightPressed) {
    ReleaseEvents();
    CloseOpenMenu(tree);
  } else if (e.Kind == EvKey && e.Code == EscCode) {
    if (menu.OpenIndex != 0) {
      ReleaseEvents();
      CloseMenu(tree, menu.OpenIndex);
    }
  } else if (e.Kind == EvKey) {
    std::int16_t command = 0;
    const int item = menu.OpenIndex != 0 ? MenuItemForKey(e.Code, command) : -1;
    if (item != -1 && MoveHighlight(tree, item)) {
      CloseMenu(tree, menu.OpenIndex);
      return choose(command);
    }
  } else if (e.Kind == EvCtrlKey && e.Code == EnterCode) {
    const MenuRecord* node = menu.HighlightedNode;
    if (node && !(node->ItemFlags() & (MfDisabled | MfSeparator))) {
      const std::int16_t command = node->Command();
      CloseMenu(tree, menu.OpenIndex);
      return choose(command);
    }
  } else if (e.Kind == EvAltKey) {
    const int title = MenuTitleForKey(tree, e);
    if (title != -1) {
      if (menu.OpenIndex != 0) CloseMenu(tree, menu.OpenIndex);
      else GrabEvents(MenuClient);
      OpenMenu(tree, title);
    }
  } else if (e.Kind == EvExtKey) {
    switch (e.Code) {
      case ScanF1:
        if (menu.OpenIndex != 0) {
          // The highlighted item's own text: looked up by its command, "Beenden"
          // (command 0) would find the separator above it, which carries 0 too.
          if (menu.HighlightedNode) OnlineHelp(menu.HighlightedNode->Text());
        } else if (HasHelpEntry()) {
          OpenMenu(tree, menu.HelpIndex);
          ShowHelpIndex();
          CloseMenu(tree, menu.HelpIndex);
        }
        break;
      case ScanUp:
        StepHighlight(tree, -1);
        break;
      case ScanDown:
        StepHighlight(tree, 1);
        break;
      case ScanLeft:
        if (menu.OpenIndex != 0) {
          int title = menu.OpenIndex - 1;
          CloseMenu(tree, menu.OpenIndex);
          if (title < 1) title = menu.HelpIndex - 1;
          OpenMenu(tree, title);
        }
        break;
      case ScanRight:
        if (menu.OpenIndex != 0) {
          int title = menu.OpenIndex + 1;
          CloseMenu(tree, menu.OpenIndex);
          if (title >= menu.HelpIndex) title = 1;
          OpenMenu(tree, title);
        }
        break;
      default:
        break;
    }
  }
  SetWriteMode(mode);
}

void CheckMenuItem(MenuRecord* tree, std::int16_t command, std::uint8_t mark) {
  if (mark != 0 && mark != MfChecked) return;
  MenuRecord* item = FindMenuItem(tree, command);
  if (!item) return;
  const std::uint8_t flags = item->ItemFlags();
  item->SetItemFlags(mark ? flags | MfChecked : flags & static_cast<std::uint8_t>(~MfChecked));
}

void ChangeMenuItem(MenuRecord* tree, std::int16_t command, const std::string& text, std::int16_t newCommand,
                    std::uint8_t hotKey) {
  MenuRecord* item = FindMenuItem(tree, command);
  if (!item) return;
  item->SetItemText(text);
  item->SetCommand(newCommand);
  item->SetHotKey(hotKey);
}

std::string GetMenuItemText(MenuRecord* tree, std::int16_t command) {
  const MenuRecord* item = FindMenuItem(tree, command);
  return item ? item->Text() : std::string();
}

MenuRecord* FindMenuItem(MenuRecord* tree, std::int16_t command) {
  for (MenuRecord* title = tree; title; title = title->NextTitle())
    for (MenuRecord* item = title->FirstItem(); item; item = item->NextItem())
      if (item->Command() == command) return item;
  return nullptr;
}

void ResetMenuState() {
  MenuTree = nullptr;
  menu = MenuStateRecord{};
}

MenuStateInfo MenuState() {
  return {menu.OpenIndex, menu.HighlightedItem, menu.ItemCount, menu.HelpIndex, menu.SavedHandle};
}
