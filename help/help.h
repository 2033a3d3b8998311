// The help viewer: the keyword index of the application's help file and
// context help from the file "online", each topic shown in a modal box.
#pragma once

#include <string>

#include "help/help_file.h"
#include "platform/events.h"

// The help index dialog ("Stichwort:"); the menu manager's help entry and F1.
// Nothing happens when the application's help file is missing.
void ShowHelpIndex();
// Context help for a menu item's text or a dialog's help topic: the text
// without its "&" marks, as a topic of the file "online".
void OnlineHelp(const std::string& text);

// A topic of the remembered help file in the large box (72 x 17 cells), or
// nothing when it is not found.
void ShowHelpTopic(const std::string& topic);
// A topic in the small box (51 x 13 cells), centred on the screen.
void ShowOnlineTopic(const std::string& topic);

// The dialog procedure of the index: "Ende" ends it, a chosen entry shows
// its topic over it.
void KeywordDialogProc(Event e);
