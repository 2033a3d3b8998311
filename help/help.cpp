#include "help/help.h"

// The help files are not read yet: both entry points show nothing.

void ShowHelpIndex() {}

void OnlineHelp(const std::string&) {}
