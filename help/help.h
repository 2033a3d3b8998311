// Help files, the keyword index and context help.
#pragma once

#include <string>

// The help index dialog ("Stichwort:"); the menu manager's help entry and F1.
void ShowHelpIndex();
// Context help for a menu item's text or a dialog's help topic.
void OnlineHelp(const std::string& text);
