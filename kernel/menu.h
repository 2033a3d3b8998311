// The menu bar and its pull-down menus.
#pragma once

#include "kernel/application.h"
#include "kernel/menu_resource.h"

// The menu manager client's handler.
void MenuManager(Event e);
// True when E opens a menu: Alt and a title's hot key, or F1 with the help entry.
bool MenuTitleForKey(const Event& e);
void DrawMenuBar(MenuRecord* tree);
// No menu open, nothing highlighted, no tree.
void ResetMenuState();
