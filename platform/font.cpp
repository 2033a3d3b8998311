#include "platform/font.h"

#include "platform/errors.h"

namespace {
bool loaded = false;
}

bool LoadFont() {
  loaded = true;
  return true;
}

bool FontLoaded() { return loaded; }

void DrawStrokeText(std::int16_t, std::int16_t, std::int16_t, std::int16_t, const std::string&, std::uint8_t) {
  if (!loaded) Fail(51);
}

void ResetFont() { loaded = false; }
