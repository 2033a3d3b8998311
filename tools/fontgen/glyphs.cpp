/*
 * Turns Hershey stroke data into the table of 256 characters the font is built from.
 * ReadHersheySet parses one data file into a vector of glyphs, and ComposeCodePage copies, scales,
 * mirrors and joins those glyphs, adding accents and hand-drawn shapes where a letter needs them.
 * All three sets have to be read successfully first, because composing indexes them by character
 * code minus 32 without checking. Helpers return new glyphs and leave their base untouched, so one
 * letter can serve many characters. Everything here stays in Hershey units with y pointing down;
 * fontgen's Encode scales and flips the result.
 */
#include "glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

// .jhf: five columns glyph number, three columns vertex count (the bounds
// pair included), then coordinate pairs as letters counted from 'R'; " R"
// lifts the pen. Long glyphs continue on the next lines.
void ParseGlyph(const std::string& body, Glyph& glyph) {
  // Body must hold at least the bounds pair, which the reader ensures by refusing a count below 1.
  // The letters M and W give 77 - 82 = -5 and 87 - 82 = 5, an advance of 10.
  glyph.Defined = true;
  glyph.Left = body[0] - 'R';
  glyph.Right = body[1] - 'R';
  GlyphStroke stroke;
  for (std::size_t i = 2; i + 1 < body.size(); i += 2) {
    // Tested before decoding, since the blank would otherwise become x = -50. The empty check
    // keeps repeated pen lifts from leaving strokes without points.
    if (body[i] == ' ' && body[i + 1] == 'R') {
      if (!stroke.empty()) glyph.Strokes.push_back(stroke);
      stroke.clear();
      continue;
    }
    stroke.push_back({double(body[i] - 'R'), double(body[i + 1] - 'R')});
  }
  // The last stroke ends with the data, not with a pen lift, so it is stored here.
  if (!stroke.empty()) glyph.Strokes.push_back(stroke);
}

struct Box {
  // The limits start inside out so that the first point replaces all four. With no points they
  // stay that way, and both centres come out as 0.
  double X1 = 1e9, Y1 = 1e9, X2 = -1e9, Y2 = -1e9;
  double CentreX() const { return (X1 + X2) / 2; }
  double CentreY() const { return (Y1 + Y2) / 2; }
};

Box Bounds(const std::vector<GlyphStroke>& strokes) {
  Box box;
  for (const auto& stroke : strokes)
    for (const auto& p : stroke) {
      box.X1 = std::min(box.X1, p.x), box.X2 = std::max(box.X2, p.x);
      box.Y1 = std::min(box.Y1, p.y), box.Y2 = std::max(box.Y2, p.y);
    }
  return box;
}

// X' = X * sx + dx, Y' = Y * sy + dy; a negative sx mirrors the bounds too.
Glyph Transformed(const Glyph& glyph, double sx, double sy, double dx, double dy) {
  Glyph out = glyph;
  for (auto& stroke : out.Strokes)
    for (auto& p : stroke) p = {p.x * sx + dx, p.y * sy + dy};
  out.Left = glyph.Left * sx + dx;
  out.Right = glyph.Right * sx + dx;
  // Bounds of -5 and 7 under sx = -1 become 5 and -7. Swapping them to -7 and 5 keeps the advance
  // at 12; Encode refuses a negative one.
  if (out.Left > out.Right) std::swap(out.Left, out.Right);
  return out;
}

// Adds strokes but leaves the side bearings alone, so an accent does not widen its letter. Strokes
// must not be the glyph's own list, as a vector cannot insert a range of itself.
void Append(Glyph& glyph, const std::vector<GlyphStroke>& strokes) {
  glyph.Strokes.insert(glyph.Strokes.end(), strokes.begin(), strokes.end());
}

Glyph Handmade(double left, double right, std::vector<GlyphStroke> strokes) {
  Glyph glyph;
  glyph.Defined = true;
  glyph.Left = left;
  glyph.Right = right;
  glyph.Strokes = std::move(strokes);
  return glyph;
}

// Accents sit above the x-height (y = -5) or above the capitals (y = -12).
enum class Level { Small, Capital };

// As y grows downwards, accents start 3 units above the small letters (-5 to -8) and 2 above the
// capitals (-12 to -14).
double AccentBase(Level level) { return level == Level::Small ? -8 : -14; }

// The dot of the i: a diamond of radius 1.
GlyphStroke Dot(double x, double y) { return {{x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}}; }

// The heights are those of the dot centres: with radius 1 the small pair covers y = -12 to -10 and
// the capital pair -17 to -15.
std::vector<GlyphStroke> Diaeresis(double cx, Level level) {
  const double y = level == Level::Small ? -11 : -16;
  const double d = level == Level::Small ? 3 : 4;
  return {Dot(cx - d, y), Dot(cx + d, y)};
}

std::vector<GlyphStroke> Acute(double cx, Level level) {
  const double y = AccentBase(level);
  return {{{cx - 1, y}, {cx + 2, y - 4}}};
}

std::vector<GlyphStroke> Grave(double cx, Level level) {
  const double y = AccentBase(level);
  return {{{cx + 1, y}, {cx - 2, y - 4}}};
}

std::vector<GlyphStroke> Circumflex(double cx, Level level) {
  const double y = AccentBase(level);
  return {{{cx - 3, y}, {cx, y - 3}, {cx + 3, y}}};
}

std::vector<GlyphStroke> Ring(double cx, Level level) {
  const double cy = AccentBase(level) - 2;
  GlyphStroke ring;
  // Eight steps of 45 degrees need nine points; the last repeats the first and closes the ring.
  // Its centre lies one radius above the accent base, so a small ring spans -12 to -8.
  for (int i = 0; i <= 8; ++i) {
    const double a = i * std::numbers::pi / 4;
    ring.push_back({cx + 2 * std::cos(a), cy + 2 * std::sin(a)});
  }
  return {ring};
}

std::vector<GlyphStroke> Tilde(double cx, Level level) {
  const double y = AccentBase(level) - 1.5;
  return {{{cx - 4, y + 1}, {cx - 3, y - 0.5}, {cx - 1.5, y - 1}, {cx + 1.5, y + 1}, {cx + 3, y + 0.5},
           {cx + 4, y - 1}}};
}

// Hangs from the baseline at X.
std::vector<GlyphStroke> Cedilla(double x) {
  return {{{x, 9}, {x, 11}, {x + 2, 12}, {x + 2, 13.5}, {x, 14.5}, {x - 2, 14.5}}};
}

using AccentMaker = std::vector<GlyphStroke> (*)(double, Level);

// The accent is centred on the drawn strokes, not between the side bearings, so uneven bearings do
// not push it off the letter.
Glyph Accented(const Glyph& base, AccentMaker accent, Level level) {
  Glyph out = base;
  Append(out, accent(Bounds(base.Strokes).CentreX(), level));
  return out;
}

Glyph WithCedilla(const Glyph& base) {
  Glyph out = base;
  Append(out, Cedilla(Bounds(base.Strokes).CentreX()));
  return out;
}

// The i without its dot: the strokes that reach below the accent zone.
Glyph Dotless(const Glyph& base) {
  Glyph out = base;
  // Y2 is a stroke's lowest point. A dot spanning -13 to -11 goes, while a stem from -5 to 9
  // stays.
  std::erase_if(out.Strokes, [](const GlyphStroke& s) { return Bounds({s}).Y2 < -8; });
  return out;
}

// Small raised copy (superscripts, ordinals): scale 0.6, baseline at y = -3.
Glyph Raised(const Glyph& base) { return Transformed(base, 0.6, 0.6, 0, -3 - 9 * 0.6); }

// The line is drawn at y = 0, 3 units below the raised baseline, and is as wide as the letter
// after scaling.
Glyph Ordinal(const Glyph& base) {
  Glyph out = Raised(base);
  const Box box = Bounds(out.Strokes);
  out.Strokes.push_back({{box.X1, 0}, {box.X2, 0}});
  return out;
}

// Turned half round, hanging below the baseline (the Spanish marks).
Glyph Inverted(const Glyph& base) { return Transformed(base, -1, -1, 0, 1); }

// Numerator raised on the left, denominator on the baseline on the right.
Glyph Fraction(const Glyph& numerator, const Glyph& denominator) {
  // The bounds are fixed, so each fraction advances 24 units whatever its digits. At half size the
  // numerator's baseline moves from 9 to -2 and the top of the denominator from -12 to -1.5, which
  // keeps the two apart vertically.
  Glyph out = Handmade(-11, 13, {{{-5, 9}, {7, -12}}});
  const Glyph top = Transformed(numerator, 0.5, 0.5, -6, -2 - 9 * 0.5);
  const Glyph bottom = Transformed(denominator, 0.5, 0.5, 7, 9 - 9 * 0.5);
  Append(out, top.Strokes);
  Append(out, bottom.Strokes);
  return out;
}

// Two glyphs side by side, the second moved right by Shift.
Glyph Joined(const Glyph& first, const Glyph& second, double shift) {
  // Left comes from the first glyph and Right from the shifted second, so the advance covers both.
  Glyph out = first;
  const Glyph moved = Transformed(second, 1, 1, shift, 0);
  Append(out, moved.Strokes);
  out.Right = moved.Right;
  return out;
}

Glyph WithStrokes(const Glyph& base, std::vector<GlyphStroke> extra) {
  Glyph out = base;
  Append(out, extra);
  return out;
}

// The first stroke of the tilde glyph, centred on (0, Y).
GlyphStroke Wave(const HersheySet& roman, double y) {
  // The tilde needs at least one stroke, as front() requires a non-empty list.
  GlyphStroke wave = roman['~' - 32].Strokes.front();
  const Box box = Bounds({wave});
  for (auto& p : wave) p = {p.x - box.CentreX(), p.y - box.CentreY() + y};
  return wave;
}

Glyph FilledSquare() {
  std::vector<GlyphStroke> lines;
  // Strokes cannot fill an area, so nine lines one unit apart stand for a solid square of 8 by 8
  // units.
  for (int y = -3; y <= 5; ++y) lines.push_back({{-4, double(y)}, {4, double(y)}});
  return Handmade(-8, 8, lines);
}

Glyph SharpS() {
  return Handmade(-10, 10, {{{-6, 9}, {-6, -6}, {-5, -9}, {-4, -11}, {-2, -12}, {1, -12}, {3, -11},
                             {4, -10}, {5, -8}, {5, -6}, {4, -4}, {2, -3}, {0, -3}},
                            {{2, -3}, {4, -2}, {6, 0}, {7, 2}, {7, 5}, {6, 7}, {5, 8}, {3, 9}, {1, 9},
                             {-1, 8}}});
}

Glyph CapitalAE() {
  // The slanted leg climbs 21 units over 9, so at y = 2 it has reached x = -9 + 7 * 9 / 21 = -6,
  // where the lower crossbar begins.
  return Handmade(-11, 12, {{{-9, 9}, {0, -12}, {9, -12}},
                            {{0, -12}, {0, 9}, {9, 9}},
                            {{0, -2}, {7, -2}},
                            {{-6, 2}, {0, 2}}});
}

Glyph Pound() {
  return Handmade(-9, 10, {{{6, -9}, {5, -11}, {3, -12}, {1, -12}, {-1, -11}, {-2, -9}, {-2, 5}, {-3, 7},
                            {-5, 9}, {7, 9}},
                           {{-6, -2}, {3, -2}}});
}

}  // namespace

bool ReadHersheySet(const std::string& path, HersheySet& set, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  // Cleared once the file is open; a later failure leaves the glyphs read so far in Set.
  set.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    // Five columns of number and three of count must be present before substr may take them.
    if (line.size() < 8) {
      error = path + ": short glyph line";
      return false;
    }
    // Text that is no number gives 0, which the count check below refuses.
    const int count = std::atoi(line.substr(5, 3).c_str());
    std::string body = line.substr(8);
    // A further line is taken just while coordinates are lacking, so the next glyph's line is not
    // swallowed. A count of 40 needs 80 letters: if the first line holds 64, the next supplies 16.
    while (body.size() < 2 * std::size_t(count) && std::getline(in, line)) {
      // A carriage return left in the middle would be taken for a coordinate and shift all pairs
      // after it.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      body += line;
    }
    if (count < 1 || body.size() < 2 * std::size_t(count)) {
      error = path + ": glyph " + std::to_string(set.size()) + " is cut short";
      return false;
    }
    Glyph glyph;
    // Cutting to the counted length keeps trailing blanks from being read as points.
    ParseGlyph(body.substr(0, 2 * std::size_t(count)), glyph);
    set.push_back(glyph);
  }
  // Codes 32 to 126 are 95 characters, so the highest index used, 126 - 32 = 94, needs this many.
  if (set.size() < 95) {
    error = path + ": fewer than 95 glyphs";
    return false;
  }
  return true;
}

std::array<Glyph, 256> ComposeCodePage(const HersheySets& sets) {
  const auto roman = [&](char c) { return sets.Roman[c - 32]; };
  const auto greek = [&](char c) { return sets.Greek[c - 32]; };
  const auto math = [&](char c) { return sets.Math[c - 32]; };
  const Glyph dotlessI = Dotless(roman('i'));
  using enum Level;

  // Characters not assigned below stay undefined; fontgen gives them the empty stroke list, and
  // from 80h on the advance of a space.
  std::array<Glyph, 256> g{};
  for (int c = 32; c <= 126; ++c) g[c] = sets.Roman[c - 32];

  g[24] = math('j');  // arrows up, down, right, left
  g[25] = math('l');
  g[26] = math('i');
  g[27] = math('k');

  g[0x80] = WithCedilla(roman('C'));
  g[0x81] = Accented(roman('u'), Diaeresis, Small);
  g[0x82] = Accented(roman('e'), Acute, Small);
  g[0x83] = Accented(roman('a'), Circumflex, Small);
  g[0x84] = Accented(roman('a'), Diaeresis, Small);
  g[0x85] = Accented(roman('a'), Grave, Small);
  g[0x86] = Accented(roman('a'), Ring, Small);
  g[0x87] = WithCedilla(roman('c'));
  g[0x88] = Accented(roman('e'), Circumflex, Small);
  g[0x89] = Accented(roman('e'), Diaeresis, Small);
  g[0x8A] = Accented(roman('e'), Grave, Small);
  g[0x8B] = Accented(dotlessI, Diaeresis, Small);
  g[0x8C] = Accented(dotlessI, Circumflex, Small);
  g[0x8D] = Accented(dotlessI, Grave, Small);
  g[0x8E] = Accented(roman('A'), Diaeresis, Capital);
  g[0x8F] = Accented(roman('A'), Ring, Capital);
  g[0x90] = Accented(roman('E'), Acute, Capital);
  // The e is moved 11 units right, and the pair ends at its shifted right bearing.
  g[0x91] = Joined(roman('a'), roman('e'), 11);
  g[0x92] = CapitalAE();
  g[0x93] = Accented(roman('o'), Circumflex, Small);
  g[0x94] = Accented(roman('o'), Diaeresis, Small);
  g[0x95] = Accented(roman('o'), Grave, Small);
  g[0x96] = Accented(roman('u'), Circumflex, Small);
  g[0x97] = Accented(roman('u'), Grave, Small);
  g[0x98] = Accented(roman('y'), Diaeresis, Small);
  g[0x99] = Accented(roman('O'), Diaeresis, Capital);
  g[0x9A] = Accented(roman('U'), Diaeresis, Capital);
  g[0x9B] = WithStrokes(roman('c'), {{{0, -8}, {0, 12}}});
  g[0x9C] = Pound();
  g[0x9D] = WithStrokes(roman('Y'), {{{-5, 1}, {5, 1}}, {{-5, 4}, {5, 4}}});
  g[0xA0] = Accented(roman('a'), Acute, Small);
  g[0xA1] = Accented(dotlessI, Acute, Small);
  g[0xA2] = Accented(roman('o'), Acute, Small);
  g[0xA3] = Accented(roman('u'), Acute, Small);
  g[0xA4] = Accented(roman('n'), Tilde, Small);
  g[0xA5] = Accented(roman('N'), Tilde, Capital);
  g[0xA6] = Ordinal(roman('a'));
  g[0xA7] = Ordinal(roman('o'));
  // Here y becomes 1 - y: a mark from -12 to 9 then spans -8 to 13, hanging 4 units below the
  // baseline.
  g[0xA8] = Inverted(roman('?'));
  g[0xA9] = Handmade(-13, 13, {{{-8, 4}, {-8, 0}, {8, 0}}});  // reversed not sign
  g[0xAA] = Handmade(-13, 13, {{{-8, 0}, {8, 0}, {8, 4}}});   // not sign
  g[0xAB] = Fraction(roman('1'), roman('2'));
  g[0xAC] = Fraction(roman('1'), roman('4'));
  g[0xAD] = Inverted(roman('!'));
  g[0xAE] = Handmade(-7, 8, {{{-1, -3}, {-4, 1}, {-1, 5}}, {{3, -3}, {0, 1}, {3, 5}}});
  // The previous glyph with each x negated, bounds included; keep the two in step.
  g[0xAF] = Handmade(-8, 7, {{{1, -3}, {4, 1}, {1, 5}}, {{-3, -3}, {0, 1}, {-3, 5}}});

  g[0xE0] = greek('a');  // alpha
  g[0xE1] = SharpS();    // also beta in this code page
  g[0xE2] = greek('C');  // Gamma
  g[0xE3] = greek('p');  // pi
  g[0xE4] = greek('R');  // Sigma
  g[0xE5] = greek('r');  // sigma
  g[0xE6] = WithStrokes(roman('u'), {{{-5, 3}, {-5, 16}}});  // mu, the micro sign
  g[0xE7] = greek('s');  // tau
  g[0xE8] = greek('U');  // Phi
  g[0xE9] = greek('H');  // Theta
  g[0xEA] = greek('X');  // Omega
  g[0xEB] = greek('d');  // delta
  g[0xEC] = math('_');   // infinity
  g[0xED] = greek('u');  // phi
  g[0xEE] = greek('e');  // epsilon
  g[0xEF] = math('g');   // intersection
  g[0xF0] = math('@');   // identical to
  g[0xF1] = math('!');   // plus-minus
  g[0xF2] = math('\'');  // greater or equal
  g[0xF3] = math('&');   // less or equal
  g[0xF6] = math('x');   // division
  g[0xF7] = Handmade(-13, 13, {Wave(sets.Roman, -2.5), Wave(sets.Roman, 2.5)});
  g[0xF8] = math('`');  // degree
  g[0xF9] = math('$');  // bullet
  g[0xFA] = math('$');  // middle dot
  g[0xFB] = math('b');  // square root
  g[0xFC] = Raised(roman('n'));
  g[0xFD] = Raised(roman('2'));
  g[0xFE] = FilledSquare();
  // Defined but without strokes, so it shares the empty list yet keeps the space's own advance.
  g[0xFF] = roman(' ');  // no-break space
  return g;
}
