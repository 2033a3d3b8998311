// Texts and colours of the full reading: code pages and UTF-8 to code page
// 437, the special codes of TEXT, MTEXT stripped to plain lines, and colour
// numbers and true colours as screen colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf/full/colours.h"
#include "dxf/full/text.h"

namespace {

// Raw holds the bytes as a drawing has them, in CodePage or in UTF-8; Cp437 holds the same text in
// code page 437.
struct TextCase {
  const char* Name;
  const char* CodePage;  // nullptr: UTF-8 (release 2007 and later)
  std::string Raw;
  std::string Cp437;
};

TEST(FullTextTest, CodePagesAndSpecialCodes) {
  // Some literals are split in two because a hex escape takes every hex digit after it: "\x9A"
  // "bergangen" in one piece would read the b and e as part of the number. In "90%%d %%p0.1 50%%%"
  // the three codes become F8, F1 and a plain percent sign.
  const std::vector<TextCase> cases = {
      {"plain", "ANSI_1252", "Wand 1", "Wand 1"},
      {"German letters in ANSI_1252", "ANSI_1252", "\xE4\xF6\xFC\xC4\xD6\xDC\xDF", "\x84\x94\x81\x8E\x99\x9A\xE1"},
      {"German letters in ANSI_1250", "ANSI_1250", "\xE4\xF6\xFC\xDF", "\x84\x94\x81\xE1"},
      {"a letter code page 437 lacks", "ANSI_1250", "\xB3", "?"},  // l with stroke
      {"DOS850", "DOS850", "\x84\xE1", "\x84\xE1"},
      {"no code page named: the system's own 437", "DOS437", "\x9A" "bergangen", "\x9A" "bergangen"},
      {"UTF-8", nullptr, "Stra\xC3\x9F" "e \xC3\xA4", "Stra\xE1" "e \x84"},
      {"degree, plus-minus, percent", "ANSI_1252", "90%%d %%p0.1 50%%%", "90\xF8 \xF1" "0.1 50%"},
      {"upper-case codes", "ANSI_1252", "%%D%%P", "\xF8\xF1"},
      {"diameter as the nearest glyph", "ANSI_1252", "%%c20", "\xED" "20"},
      {"underline and overline toggles vanish", "ANSI_1252", "%%uA%%u%%oB", "AB"},
      {"three-digit character code", "ANSI_1252", "%%065", "A"},
      {"unicode escape", "ANSI_1252", "\\U+00B0C \\U+00DF", "\xF8" "C \xE1"},
      {"escape without four hex digits stays", "ANSI_1252", "\\U+00G", "\\U+00G"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TextDecoder decoder;
    // A new decoder for each case keeps the code page of one from reaching the next; the encoding
    // is chosen before the text it applies to.
    decoder.Reset();
    if (c.CodePage) decoder.UseCodePage(c.CodePage);
    else decoder.UseUtf8();
    std::string out;
    decoder.Text(c.Raw, out);
    EXPECT_EQ(out, c.Cp437);
  }
}

TEST(FullTextTest, MTextToPlainLines) {
  struct Case {
    const char* Name;
    std::string Raw;
    std::vector<std::string> Lines;
  };
  // A code with an argument is dropped up to its semicolon, but \S keeps its argument with a slash
  // between the parts: after a plain 1, \S1^2; gives 1/2, so the line reads 11/2. The empty text
  // still gives one empty line, not an empty list.
  const std::vector<Case> cases = {
      {"paragraphs", "Erste\\PZweite\\PDritte", {"Erste", "Zweite", "Dritte"}},
      {"font, height, colour, tracking and width codes", "{\\fArial|b1|i0;Fett} \\H2.5x;gro\\C1;ss\\T1.1;\\W0.8;e",
       {"Fett grosse"}},
      {"groups and literal braces and backslash", "{a{b}}\\{c\\}\\\\d", {"ab{c}\\d"}},
      {"stacked fractions", "1\\S1^2; und \\S3/4; und \\S5#8;", {"11/2 und 3/4 und 5/8"}},
      {"non-breaking space and toggles", "A\\~B\\LC\\lD\\OE\\oF\\K\\k", {"A BCDEF"}},
      {"alignment and paragraph codes", "\\A1;\\pxi-3,l3;Text", {"Text"}},
      {"caret control characters", "A^JB^IC", {"A", "B C"}},
      {"special codes inside", "%%d\\U+00B1", {"\xF8\xF1"}},
      {"empty", "", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TextDecoder decoder;
    decoder.Reset();
    decoder.UseCodePage("ANSI_1252");
    EXPECT_EQ(decoder.MTextLines(c.Raw), c.Lines);
  }
}

TEST(FullColourTest, NumbersAndTrueColoursAsScreenColours) {
  struct Case {
    int Number;
    std::uint8_t Screen;
  };
  // The named colours, two greys, a dark and a light hue.
  const std::vector<Case> numbers = {{1, 4},   {2, 14},  {3, 2},   {4, 11},  {5, 1},   {6, 13}, {7, 15},
                                     {-1, 4},  {250, 8}, {255, 15}, {170, 1}, {91, 10}, {0, 15}, {999, 15}};
  // -1 gives the same 4 as 1, while 0 and 999 give 15.
  for (const Case& c : numbers) {
    SCOPED_TRACE(c.Number);
    EXPECT_EQ(ScreenColourOfNumber(c.Number), c.Screen);
  }
  // Number 11 is 10, and 23 is 22, with each channel moved halfway to the largest one, rounded
  // down: in CC3300 the 33 becomes (51 + 204) / 2 = 127, which is 7F, and the 00 becomes 66.
  EXPECT_EQ(RgbOfNumber(10), 0xFF0000u);
  EXPECT_EQ(RgbOfNumber(11), 0xFF7F7Fu);
  EXPECT_EQ(RgbOfNumber(22), 0xCC3300u);
  EXPECT_EQ(RgbOfNumber(23), 0xCC7F66u);
  EXPECT_EQ(RgbOfNumber(60), 0xBFFF00u);
  EXPECT_EQ(RgbOfNumber(252), 0x696969u);
  // FAFA50 lies five steps from the palette's yellow FFFF55 in each channel.
  EXPECT_EQ(ScreenColourOfRgb(0xFAFA50), 14);
  EXPECT_EQ(ScreenColourOfRgb(0x000000), 0);
  EXPECT_EQ(ScreenColourOfRgb(0x000055), 0);  // as near to 0 as to 1: the lower index
  EXPECT_EQ(ScreenColourOfRgb(0x55FFFF), 11);
}

}  // namespace
