/*
 * Checks the glyph table CellFontRows from two sides. The first test goes through the 256 byte
 * values and wants an empty last row wherever Joins says no. The second looks at single rows of
 * chosen glyphs, so that the row is not freed by cutting off descenders, accents or line ends.
 * Both need only the included table; no driver is started.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "cell_font.inc"

// The drivers' cell font leaves the last row of its cells to the characters
// that must join the next cell: list cursors and frames are drawn over that
// row, and every other glyph stays whole above it.
namespace {

constexpr int LastRow = 13;

// Takes an int because a signed char would turn 0xB3 into -77, which falls outside the range.
bool Joins(int byte) { return (byte >= 0xB0 && byte <= 0xDF) || byte == 0xF4 || byte == 0xF5; }

// Any set pixel in the row counts, so this tells an empty row from a drawn one but not which
// columns are drawn.
bool Inked(int byte, int row) { return CellFontRows[byte][row] != 0; }

TEST(CellFont, OnlyJoiningCharactersUseTheLastRow) {
  for (int byte = 0; byte < 256; ++byte) {
    if (Joins(byte)) continue;
    EXPECT_EQ(CellFontRows[byte][LastRow], 0) << "byte " << byte;
  }
}

TEST(CellFont, GlyphsKeepTheirShapesAboveTheLastRow) {
  // Row counts from 0 at the top of the cell, and Ink false demands an empty row.
  const struct {
    const char* Name;
    int Byte;
    int Row;
    bool Ink;
  } cases[] = {
      {"the underscore one row higher", '_', 12, true},
      {"g keeps a descender", 'g', 12, true},
      {"j keeps a descender", 'j', 12, true},
      {"p keeps a descender", 'p', 12, true},
      {"q keeps a descender", 'q', 12, true},
      {"y keeps a descender", 'y', 12, true},
      {"the bowl of g stays on the line", 'g', 5, true},
      {"g starts where a does", 'g', 4, false},
      {"a is not moved", 'a', 11, true},
      {"the cedilla of c stays below the line", 0x87, 12, true},
      {"mu keeps its tail", 0xE6, 12, true},
      {"y with dots keeps them", 0x98, 3, true},
      {"A with dots keeps them", 0x8E, 1, true},
      {"E with an acute keeps it", 0x90, 1, true},
      {"A with a ring keeps it", 0x8F, 0, true},
      {"$ keeps its top", '$', 0, true},
      {"a vertical line joins below", 0xB3, LastRow, true},
      {"a vertical line joins above", 0xB3, 0, true},
      {"a corner joins below", 0xDA, LastRow, true},
      {"the full block fills the cell", 0xDB, LastRow, true},
      {"the lower half block reaches the bottom", 0xDC, LastRow, true},
      {"the light shade reaches the bottom", 0xB0, LastRow, true},
      {"the top of the integral joins its bottom", 0xF4, LastRow, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Inked(c.Byte, c.Row), c.Ink);
  }
}

}  // namespace
