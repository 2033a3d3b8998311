// Ready-made modal boxes: a question with two buttons, yes/no, a message.
#pragma once

#include <cstdint>
#include <string>

// A message with an OK button and the warning sign, at desktop position X, Y.
void ShowMessage(std::int16_t x, std::int16_t y, const std::string& text);
