// Build tool: turns a console font (PSF 1 or 2 with a Unicode table, plain or
// gzip-compressed) into the drivers' cell font, 256 code page 437 characters
// of 8 x 14 pixels whose last row only the joining characters use, written
// as a C++ table; and writes the drivers' table of
// the Unicode characters of code page 437, so that the drivers convert text
// without the system's code.
//
//   cellfont FONT.psf.gz CELL_FONT.inc CP437_TABLE.inc
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace {

constexpr int CellWidth = 8;
constexpr int CellHeight = 14;

struct PsfFont {
  int Glyphs = 0;
  int Width = 0;
  int Height = 0;
  int BytesPerGlyph = 0;
  std::size_t GlyphOffset = 0;
  std::map<char32_t, int> GlyphOf;  // Unicode character -> glyph number
};

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& data) {
  gzFile file = gzopen(path, "rb");
  if (!file) return false;
  std::uint8_t chunk[8192];
  int got;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
  const bool ok = got == 0;
  gzclose(file);
  return ok;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// PSF 1: 16-bit Unicode entries per glyph, 0xFFFF ends a glyph's list and
// 0xFFFE starts its sequences (which are skipped).
bool ReadPsf1Table(const std::vector<std::uint8_t>& d, std::size_t at, PsfFont& font) {
  bool inSequence = false;
  for (int glyph = 0; glyph < font.Glyphs;) {
    if (at + 2 > d.size()) return false;
    const unsigned value = d[at] | d[at + 1] << 8;
    at += 2;
    if (value == 0xFFFF) {
      ++glyph;
      inSequence = false;
    } else if (value == 0xFFFE) {
      inSequence = true;
    } else if (!inSequence) {
      font.GlyphOf.emplace(value, glyph);
    }
  }
  return true;
}

// PSF 2: UTF-8 entries per glyph, 0xFF ends a glyph's list and 0xFE starts
// its sequences.
bool ReadPsf2Table(const std::vector<std::uint8_t>& d, std::size_t at, PsfFont& font) {
  for (int glyph = 0; glyph < font.Glyphs; ++glyph) {
    std::size_t end = at;
    while (end < d.size() && d[end] != 0xFF) ++end;
    if (end >= d.size()) return false;
    std::string_view entry(reinterpret_cast<const char*>(d.data() + at), end - at);
    const std::size_t sequences = entry.find('\xFE');
    entry = entry.substr(0, sequences);
    char32_t ch;
    while (NextUtf8(entry, ch))
      if (ch != 0xFFFD) font.GlyphOf.emplace(ch, glyph);
    at = end + 1;
  }
  return true;
}

bool ReadPsf(const std::vector<std::uint8_t>& d, PsfFont& font, std::string& error) {
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    const std::uint8_t mode = d[2];
    font.Glyphs = (mode & 1) ? 512 : 256;
    font.Width = 8;
    font.Height = d[3];
    font.BytesPerGlyph = font.Height;
    font.GlyphOffset = 4;
    if (!(mode & 2)) return error = "the font has no Unicode table", false;
    const std::size_t table = font.GlyphOffset + std::size_t(font.Glyphs) * font.BytesPerGlyph;
    if (table > d.size()) return error = "the font is truncated", false;
    if (!ReadPsf1Table(d, table, font)) return error = "the Unicode table is truncated", false;
    return true;
  }
  if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    const std::uint32_t headerSize = Le32(d, 8), flags = Le32(d, 12), glyphs = Le32(d, 16),
                        bytes = Le32(d, 20), height = Le32(d, 24), width = Le32(d, 28);
    if (glyphs > 65536 || bytes > 4096 || height > 64 || width > 64 || bytes < height * ((width + 7) / 8))
      return error = "the font header is out of range", false;
    font.Glyphs = static_cast<int>(glyphs);
    font.Width = static_cast<int>(width);
    font.Height = static_cast<int>(height);
    font.BytesPerGlyph = static_cast<int>(bytes);
    font.GlyphOffset = headerSize;
    if (!(flags & 1)) return error = "the font has no Unicode table", false;
    const std::size_t table = std::size_t(headerSize) + std::size_t(glyphs) * bytes;
    if (table > d.size()) return error = "the font is truncated", false;
    if (!ReadPsf2Table(d, table, font)) return error = "the Unicode table is truncated", false;
    return true;
  }
  return error = "not a PSF font", false;
}

// The rows of one glyph cut or padded to the cell: the leftmost 8 columns,
// the top 14 rows.
void CellOf(const std::vector<std::uint8_t>& d, const PsfFont& font, int glyph, std::uint8_t* cell) {
  const int rowBytes = (font.Width + 7) / 8;
  const std::size_t base = font.GlyphOffset + std::size_t(glyph) * font.BytesPerGlyph;
  for (int row = 0; row < CellHeight; ++row) {
    cell[row] = row < font.Height ? d[base + std::size_t(row) * rowBytes] : 0;
  }
}

using Cells = std::uint8_t[256][CellHeight];

bool Finish(FILE* out, const char* path) {
  const bool written = std::fclose(out) == 0;
  if (!written) std::fprintf(stderr, "cellfont: cannot write %s\n", path);
  return written;
}

bool WriteCellFont(const char* path, const Cells& cells) {
  FILE* out = std::fopen(path, "w");
  if (!out) {
    std::fprintf(stderr, "cellfont: cannot write %s\n", path);
    return false;
  }
  std::fprintf(out,
               "// Made by the cellfont tool: the 8 x 14 cells of the 256 code page 437\n"
               "// characters, one byte a row, top row first, the most significant bit leftmost.\n"
               "inline constexpr unsigned char CellFontRows[256][14] = {\n");
  for (int byte = 0; byte < 256; ++byte) {
    std::fprintf(out, "    {");
    for (int row = 0; row < CellHeight; ++row) std::fprintf(out, "%s0x%02X", row ? ", " : "", cells[byte][row]);
    std::fprintf(out, "},  // %d\n", byte);
  }
  std::fprintf(out, "};\n");
  return Finish(out, path);
}

bool WriteCp437Table(const char* path) {
  FILE* out = std::fopen(path, "w");
  if (!out) {
    std::fprintf(stderr, "cellfont: cannot write %s\n", path);
    return false;
  }
  std::fprintf(out,
               "// Made by the cellfont tool: the Unicode character of each code page 437\n"
               "// byte (bytes below 32 and 127 stand for themselves).\n"
               "inline constexpr char16_t Cp437Unicode[256] = {\n");
  for (int byte = 0; byte < 256; byte += 8) {
    std::fprintf(out, "   ");
    for (int i = byte; i < byte + 8; ++i)
      std::fprintf(out, " 0x%04X,", static_cast<unsigned>(Cp437ToUnicode(static_cast<std::uint8_t>(i))));
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "};\n");
  return Finish(out, path);
}

// The characters that must join the cells above and below them: the shades,
// the box-drawing and block characters, and the two halves of the integral.
bool Joins(int byte) { return (byte >= 0xB0 && byte <= 0xDF) || byte == 0xF4 || byte == 0xF5; }

// The screens draw list cursors and frames over the last row of a text
// cell, so every other character leaves it empty: a glyph that reaches it
// loses one row of its descender (the first of rows 11 and 12 that repeats
// the row below it, else row 12), and what lies below moves one row up.
// The underscore thus stands one row higher; nothing above the baseline
// moves, so accented capitals keep their tops.
void KeepLastRowFree(Cells& cells) {
  constexpr int Last = CellHeight - 1;
  for (int byte = 0; byte < 256; ++byte) {
    std::uint8_t* cell = cells[byte];
    if (Joins(byte) || cell[Last] == 0) continue;
    const int dropped = cell[Last - 2] == cell[Last - 1] ? Last - 2 : Last - 1;
    for (int row = dropped; row < Last; ++row) cell[row] = cell[row + 1];
    cell[Last] = 0;
  }
}

// Characters the console font may lack, and one it has that looks the same.
char32_t LookAlike(char32_t ch) {
  switch (ch) {
    case 0x25BA: return 0x25B6;  // black right-pointing pointer: triangle
    case 0x25C4: return 0x25C0;  // black left-pointing pointer: triangle
    default: return ch;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: cellfont FONT.psf[.gz] CELL_FONT.inc CP437_TABLE.inc\n");
    return 2;
  }
  std::vector<std::uint8_t> data;
  if (!ReadWholeFile(argv[1], data)) {
    std::fprintf(stderr, "cellfont: cannot read %s\n", argv[1]);
    return 1;
  }
  PsfFont font;
  std::string error;
  if (!ReadPsf(data, font, error)) {
    std::fprintf(stderr, "cellfont: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (font.Width != CellWidth || font.Height != CellHeight)
    std::fprintf(stderr, "cellfont: warning: %s has %d x %d cells, cut or padded to %d x %d\n", argv[1],
                 font.Width, font.Height, CellWidth, CellHeight);

  Cells cells = {};
  std::string missing;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t ch = Cp437Glyph(static_cast<std::uint8_t>(byte));
    if (ch == 0) continue;  // the blank of byte 0
    auto found = font.GlyphOf.find(ch);
    if (found == font.GlyphOf.end()) found = font.GlyphOf.find(LookAlike(ch));
    if (found == font.GlyphOf.end()) {
      missing += " " + std::to_string(byte);
      found = font.GlyphOf.find(U'?');
      if (found == font.GlyphOf.end()) continue;
    }
    CellOf(data, font, found->second, cells[byte]);
  }
  if (!missing.empty()) std::fprintf(stderr, "cellfont: no glyph for bytes%s, shown as '?'\n", missing.c_str());
  KeepLastRowFree(cells);

  return WriteCellFont(argv[2], cells) && WriteCp437Table(argv[3]) ? 0 : 1;
}
