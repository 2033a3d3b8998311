// Texts of the full reading: the file's bytes (its code page before release
// 2007, UTF-8 from then on) to code page 437 for the stroke font, with the
// special codes of TEXT (%%c, %%d, %%p, %%%, \U+XXXX) and the formatting
// codes of MTEXT stripped to plain lines.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class TextDecoder {
 public:
  // Before release 2007: bytes of $DWGCODEPAGE ("ANSI_1252", "ANSI_1250",
  // "DOS850", ...; unknown names read as ANSI_1252). Without one (Reset):
  // code page 437, the system's own.
  void UseCodePage(std::string_view name);
  void UseUtf8() { utf8_ = true; }
  void Reset();

  // A TEXT or ATTRIB value in code page 437, into Out.
  void Text(std::string_view raw, std::string& out) const;
  // An MTEXT value as its plain lines in code page 437.
  std::vector<std::string> MTextLines(std::string_view raw) const;

 private:
  void Decode(std::string_view raw, std::u32string& out) const;

  bool utf8_ = false;
  std::array<char32_t, 128> high_{};  // the code page's characters 80h..FFh
};

// A character in code page 437: "?" for one it lacks; the diameter sign
// comes out as the nearest glyph it has.
char ToCp437Char(char32_t ch);
