#include "kernel/menu.h"

// The menu bar and the pull-down menus are not built yet: the bar stays
// empty, no key opens a menu and the menu manager lets every event pass.

void MenuManager(Event) {}

bool MenuTitleForKey(const Event&) { return false; }

void DrawMenuBar(MenuRecord*) {}

void ResetMenuState() { MenuTree = nullptr; }
