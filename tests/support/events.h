// Event records as tests hand them to handlers and queues.
#pragma once

#include <cstdint>

#include "platform/events.h"

// Builds input event records, one helper for each kind; every helper value-initialises the record
// first, so fields its kind does not set keep their defaults.
inline Event MouseEvent(std::int16_t x, std::int16_t y, std::uint8_t buttons = MbMoved) {
  Event e{};
  e.Kind = EvMouse;
  e.Buttons = buttons;
  e.X = x;
  e.Y = y;
  return e;
}

inline Event KeyEvent(std::uint8_t code) {
  Event e{};
  e.Kind = EvKey;
  e.Code = code;
  return e;
}

// The cast keeps the byte value where char is signed: -124 becomes code 132.
inline Event AltKeyEvent(char letter) {
  Event e{};
  e.Kind = EvAltKey;
  e.Code = static_cast<std::uint8_t>(letter);
  return e;
}

inline Event CtrlKeyEvent(char letter) {
  Event e{};
  e.Kind = EvCtrlKey;
  e.Code = static_cast<std::uint8_t>(letter);
  return e;
}

inline Event ExtKeyEvent(std::uint8_t scan) {
  Event e{};
  e.Kind = EvExtKey;
  e.Code = scan;
  return e;
}

inline Event CommandEvent(std::int16_t id) {
  Event e{};
  e.Kind = EvCommand;
  e.Id = id;
  return e;
}
