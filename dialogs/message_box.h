// Ready-made modal boxes: a question with two buttons, yes/no, a message.
// Each builds its dialog, runs it and puts the screen back before it returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/events.h"

struct Question {
  std::string Text;   // at most 255 characters
  std::int16_t X = 0, Y = 0;  // desktop position of the box
  std::string Title;  // at most 31 characters; the box shows no caption
};

// 37 x 35 pixels, 5 bytes a row, most significant bit leftmost.
inline constexpr int WarningIconWidth = 37;
inline constexpr int WarningIconHeight = 35;
extern const std::array<std::uint8_t, 5 * WarningIconHeight> WarningIcon;

// True for the left button or Enter, false for the right one or Esc.
bool AskTwoChoices(const std::string& leftLabel, const std::string& rightLabel, const std::string& text);
// True for "Ja" or Enter, false for "Nein" or Esc.
bool AskYesNo(const Question& q);
// A message with an OK button and the warning sign, at desktop position X, Y.
void ShowMessage(std::int16_t x, std::int16_t y, const std::string& text);

// Ends the referenced dialog on NtOk; everything else is ignored.
void EndOnOkProc(Event e);
