// The scalable stroke font: loaded once from the .FNT file the configuration
// names, drawn as clipped lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

bool LoadFont();
bool FontLoaded();
// Scales: 32 = one pixel per font unit. Text is code page 437.
void DrawStrokeText(std::int16_t x, std::int16_t y, std::int16_t widthScale, std::int16_t heightScale,
                    const std::string& text, std::uint8_t colour);
// The loaded font image (offset table, advance widths, stroke lists) and its
// size, for readers that place strokes themselves; nullptr without a font.
const std::uint8_t* FontImage(std::size_t& size);
// Start-up state: no font.
void ResetFont();
