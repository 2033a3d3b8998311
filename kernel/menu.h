// The menu bar and its pull-down menus: drawing, geometry, the screen saved
// under an open box, and the menu manager's handling of mouse and keys.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/application.h"
#include "kernel/menu_resource.h"

enum MenuItemFlags : std::uint8_t {
  MfSeparator = 2,   // a horizontal line; cannot be chosen
  MfDisabled = 64,   // drawn in DisableText; can be highlighted, not chosen
  MfChecked = 128,   // a check mark before the text
};

// The menu manager client's handler; DispatchEvent also calls it for menu keys.
void MenuManager(Event e);
// The title that E opens: Alt and a title's hot key gives its number, F1
// gives the help entry's number unless the application has AfNoHelpKey;
// -1 otherwise.
std::int16_t MenuTitleForKey(MenuRecord* tree, const Event& e);
// Draws the bar in rows 0..CharHeight+7 and numbers the help entry.
void DrawMenuBar(MenuRecord* tree);

// Mark 128 sets the check mark of the first item with Command, 0 clears it,
// other values change nothing. Nothing is redrawn.
void CheckMenuItem(MenuRecord* tree, std::int16_t command, std::uint8_t mark);
// Gives the first item with Command a new text (cut to 23), command and hot key.
void ChangeMenuItem(MenuRecord* tree, std::int16_t command, const std::string& text, std::int16_t newCommand,
                    std::uint8_t hotKey);
// The text (with its "&" marks) of the first item with Command; empty when none.
std::string GetMenuItemText(MenuRecord* tree, std::int16_t command);
// The first item, in title order and then item order, with Command; nil when none.
MenuRecord* FindMenuItem(MenuRecord* tree, std::int16_t command);
// Draws Text at X, Y of the current viewport; the character after each "&"
// is drawn with the hot-key mark, the "&" itself not at all.
void DrawHotKeyText(std::int16_t x, std::int16_t y, const std::string& text, std::uint8_t colour);
// The length of Text without its "&" characters.
int VisibleLength(const std::string& text);

// No menu open, nothing highlighted, no tree, help entry number 0.
void ResetMenuState();

// What the menu manager holds, for tests.
struct MenuStateInfo {
  std::int16_t OpenIndex = 0;        // 0 = no menu open
  std::int16_t HighlightedItem = 0;  // 0 = none
  std::int16_t ItemCount = 0;
  std::int16_t HelpIndex = 0;        // number of titles + 1
  std::int16_t SavedArea = -1;       // save-under handle of the open box, -1 = none
};
MenuStateInfo MenuState();
