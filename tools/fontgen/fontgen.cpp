// fontgen HERSHEY-DIR OUTPUT: writes the system's stroke font (.FNT) from
// the Hershey simplex sets (futural.jhf, greeks.jhf, mathlow.jhf).
//
// File: a 256-byte header record (description ending with Ctrl-Z, the
// signature words 6501 and 5381 at E0h and E2h, version 1 at E4h), then the
// image in whole records: 256 stroke-list offsets counted from image offset
// 300h, 256 advance widths, the stroke lists. A point is two bytes, x and y
// as signed 7-bit values with y pointing up, bit 7 of the y byte set to draw
// a stroke to the point; 00h 00h ends a list.
//
// Font units: capitals 32 high, standing on the baseline y = -8, so that a
// height scale of h pixels gives capitals h pixels high whose baseline lies
// h/4 below the text origin.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "glyphs.h"

namespace {

constexpr int CapitalHeight = 32;
constexpr int Baseline = -8;
constexpr std::size_t RecordSize = 256;
constexpr std::size_t MaxRecords = 255;

const char* const Description =
    "ORBANEX stroke font, code page 437, version 1.\r\n"
    "The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the "
    "U. S. National Bureau of Standards.\r\n";

// Follows the stroke lists in the image, where nothing reads it: the notice
// the Hershey data asks to travel with the font.
const char* const Acknowledgement =
    "The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the "
    "U. S. National Bureau of Standards. The format of the Font data in this distribution "
    "was originally created by James Hurt, Cognition, Inc., 900 Technology Park Drive, "
    "Billerica, MA 01821.";

struct Scale {
  double Factor = 1;  // font units per Hershey unit
  double Base = 9;    // Hershey y of the baseline
};

// From the capital H: its height maps to CapitalHeight.
Scale ScaleOf(const Glyph& capitalH) {
  double top = 1e9, bottom = -1e9;
  for (const auto& stroke : capitalH.Strokes)
    for (const auto& p : stroke) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  return {CapitalHeight / (bottom - top), bottom};
}

struct FontPoint {
  int x = 0;
  int y = 0;
  bool operator==(const FontPoint&) const = default;
};

bool Encode(const Glyph& glyph, const Scale& scale, std::vector<std::uint8_t>& list, int& advance,
            std::string& error) {
  const auto unit = [&](GlyphPoint p) {
    return FontPoint{int(std::lround((p.x - glyph.Left) * scale.Factor)),
                     int(std::lround(Baseline + (scale.Base - p.y) * scale.Factor))};
  };
  FontPoint pen;  // every character starts at its origin
  for (const auto& stroke : glyph.Strokes) {
    for (std::size_t i = 0; i < stroke.size(); ++i) {
      const FontPoint p = unit(stroke[i]);
      if (p.x < -64 || p.x > 63 || p.y < -64 || p.y > 63) {
        error = "point outside -64..63";
        return false;
      }
      const bool draw = i > 0;
      // A move to where the pen is, or a stroke of no length after the
      // first, adds nothing; a one-point stroke stays as a dot.
      if (p == pen && (!draw || i > 1)) continue;
      std::uint8_t bx = p.x & 0x7F;
      const std::uint8_t by = (p.y & 0x7F) | (draw ? 0x80 : 0);
      // A move to the origin would read as the end mark; bit 7 of the x
      // byte is not part of the value and tells it apart.
      if (bx == 0 && by == 0) bx = 0x80;
      list.push_back(bx);
      list.push_back(by);
      pen = p;
    }
  }
  list.push_back(0);
  list.push_back(0);
  advance = int(std::lround((glyph.Right - glyph.Left) * scale.Factor));
  if (advance < 0 || advance > 255) {
    error = "advance outside 0..255";
    return false;
  }
  return true;
}

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = value & 0xFF;
  bytes[at + 1] = value >> 8;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fontgen HERSHEY-DIR OUTPUT\n");
    return 2;
  }
  const std::string dir = argv[1];
  HersheySets sets;
  std::string error;
  if (!ReadHersheySet(dir + "/futural.jhf", sets.Roman, error) ||
      !ReadHersheySet(dir + "/greeks.jhf", sets.Greek, error) ||
      !ReadHersheySet(dir + "/mathlow.jhf", sets.Math, error)) {
    std::fprintf(stderr, "fontgen: %s\n", error.c_str());
    return 1;
  }
  const Scale scale = ScaleOf(sets.Roman['H' - 32]);
  const auto glyphs = ComposeCodePage(sets);

  std::vector<std::uint8_t> image(0x300, 0);
  // List 0 is the empty list of the characters the font does not draw.
  image.push_back(0);
  image.push_back(0);
  int spaceAdvance = 0;
  std::vector<std::uint8_t> list;
  Encode(glyphs[' '], scale, list, spaceAdvance, error);
  for (int c = 0; c < 256; ++c) {
    const Glyph& glyph = glyphs[c];
    int advance = c >= 0x80 ? spaceAdvance : 0;
    std::size_t offset = 0;
    if (glyph.Defined) {
      list.clear();
      if (!Encode(glyph, scale, list, advance, error)) {
        std::fprintf(stderr, "fontgen: character %02Xh: %s\n", c, error.c_str());
        return 1;
      }
      if (list.size() > 2) {
        offset = image.size() - 0x300;
        image.insert(image.end(), list.begin(), list.end());
      }
    }
    if (offset > 0xFFFF) {
      std::fprintf(stderr, "fontgen: stroke lists exceed 64 KB\n");
      return 1;
    }
    PutWord(image, 2 * c, std::uint16_t(offset));
    image[0x200 + c] = std::uint8_t(advance);
  }
  for (const char* a = Acknowledgement; *a != 0; ++a) image.push_back(std::uint8_t(*a));
  image.resize((image.size() + RecordSize - 1) / RecordSize * RecordSize, 0);

  std::vector<std::uint8_t> header(RecordSize, 0);
  std::size_t at = 0;
  for (const char* d = Description; *d != 0 && at < 0xDF; ++d) header[at++] = std::uint8_t(*d);
  header[at] = 0x1A;  // Ctrl-Z ends the readable part
  PutWord(header, 0xE0, 6501);
  PutWord(header, 0xE2, 5381);
  PutWord(header, 0xE4, 1);

  if (1 + image.size() / RecordSize > MaxRecords) {
    std::fprintf(stderr, "fontgen: the font needs more than %zu records\n", MaxRecords);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
  out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  if (!out) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
