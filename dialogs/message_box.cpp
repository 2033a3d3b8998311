#include "dialogs/message_box.h"

// The dialogs are not built yet: a message is not shown.

void ShowMessage(std::int16_t, std::int16_t, const std::string&) {}
