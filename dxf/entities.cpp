#include "dxf/entities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "dxf/draw.h"
#include "dxf/header.h"
#include "dxf/layers.h"
#include "dxf/reader.h"
#include "dxf/reading.h"
#include "platform/config.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/text.h"

PolylineState Polyline;

namespace {

std::uint8_t ColourOf(const std::string& layer) {
  return static_cast<std::uint8_t>(LayerColour(layer));  // the palette index is the low byte
}

void Bell() {
  std::fputc('\a', stdout);
  std::fflush(stdout);
}

enum class Keyword { EndSec, Line, Arc, Point, Circle, Text, Polyline, Vertex, SeqEnd, Solid, None };

constexpr std::array<std::pair<std::string_view, Keyword>, 10> Keywords = {{
    {"ENDSEC", Keyword::EndSec},
    {"LINE", Keyword::Line},
    {"ARC", Keyword::Arc},
    {"POINT", Keyword::Point},
    {"CIRCLE", Keyword::Circle},
    {"TEXT", Keyword::Text},
    {"POLYLINE", Keyword::Polyline},
    {"VERTEX", Keyword::Vertex},
    {"SEQEND", Keyword::SeqEnd},
    {"SOLID", Keyword::Solid},
}};

// Up to eight bytes as one word, the first byte lowest, zeros behind them.
constexpr std::uint64_t AsWord(std::string_view bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return word;
}

constexpr std::array<std::uint64_t, Keywords.size()> KeywordWords = [] {
  std::array<std::uint64_t, Keywords.size()> words{};
  for (std::size_t i = 0; i < Keywords.size(); ++i) words[i] = AsWord(Keywords[i].first);
  return words;
}();

Keyword FindKeyword(const std::string& text) {
  if (text.size() > 8) return Keyword::None;
  // The keywords are ASCII, and UpCaseChar turns no other byte into an ASCII
  // letter, so upper-casing a to z alone finds the same keyword. The text and
  // the keywords are compared as words and lengths.
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned ch = static_cast<unsigned char>(text[i]);
    const unsigned upper = ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
    key |= std::uint64_t{upper} << (8 * i);
  }
  for (std::size_t i = 0; i < Keywords.size(); ++i)
    if (KeywordWords[i] == key && Keywords[i].first.size() == text.size()) return Keywords[i].second;
  return Keyword::None;
}

// The working variables of one ENTITIES section. Every read names the
// number slot it fills; ReadGroup writes a slot only for a real code, so a
// slot keeps its value otherwise. Slots of the same name are shared by the
// entity kinds.
class EntityReader {
 public:
  // Runs the reader of Keyword; returns the code of its read that decides
  // whether the section goes on.
  std::int16_t Run(Keyword keyword) {
    drawn_ = keyword == Keyword::Polyline || keyword == Keyword::SeqEnd;
    switch (keyword) {
      case Keyword::Line: return ReadLine();
      case Keyword::Arc: return ReadArc();
      case Keyword::Point: return ReadPoint();
      case Keyword::Circle: return ReadCircle();
      case Keyword::Text: return ReadText();
      case Keyword::Polyline: return ReadPolyline();
      case Keyword::Vertex: return ReadVertex();
      case Keyword::SeqEnd: return ReadSeqEnd();
      case Keyword::Solid: return ReadSolid();
      case Keyword::EndSec:
      case Keyword::None: break;
    }
    return 0;
  }

  std::int16_t ReadAny() { return ReadGroup(text_, dropped_, integer_); }
  const std::string& Text() const { return text_; }
  // Whether the last entity run was drawn (POLYLINE and SEQEND always are;
  // a VERTEX when it joins its polyline).
  bool Drawn() const { return drawn_; }

 private:
  std::int16_t Read(double& slot) { return ReadGroup(text_, slot, integer_); }

  std::int16_t ReadLayer() {
    const std::int16_t code = ReadAny();  // 8
    if (code >= 0 && code <= 9) layer_.assign(text_, 0, MaxLayerName);
    return code;
  }

  std::int16_t ReadLine() {
    ReadLayer();
    if (Read(a_) == 62) Read(a_);  // 62, colour not used; then 10
    x1_ = a_;
    Read(y1_);                             // 20
    const std::int16_t end = Read(x2_);    // 11, ends the entity
    const std::int16_t codeY2 = Read(y2_); // 21
    if (end == 11 && codeY2 == 21) {
      DrawDxfLine(x1_, y1_, x2_, y2_, layer_);
      drawn_ = true;
    } else {
      Bell();
    }
    return end;
  }

  std::int16_t ReadArc() {
    ReadLayer();
    Read(x_);                              // 10
    Read(y_);                              // 20
    Read(r_);                              // 40
    const std::int16_t end = Read(a1_);    // 50, ends the entity
    const std::int16_t codeA2 = Read(a2_); // 51
    if (end == 50 && codeA2 == 51) DrawDxfArc(x_, y_, a1_, a2_, r_, layer_), drawn_ = true;
    return end;
  }

  std::int16_t ReadPoint() {
    ReadLayer();
    std::int16_t end = Read(a_);  // 62 or 10
    if (end == 62) end = Read(a_);  // 10, ends the entity
    const std::int16_t codeY = Read(y_);  // 20
    if (end == 10 && codeY == 20) DrawDxfPoint(a_, y_, layer_), drawn_ = true;
    return end;
  }

  std::int16_t ReadCircle() {
    ReadLayer();
    ReadAny();                             // 62 or 10, dropped
    Read(x_);                              // 10
    const std::int16_t end = Read(y_);     // 20, ends the entity
    const std::int16_t codeR = Read(r_);   // 40
    if (end == 20 && codeR == 40) DrawDxfCircle(x_, y_, r_, layer_), drawn_ = true;
    return end;
  }

  std::int16_t ReadText() {
    ReadLayer();
    ReadAny();                                 // 62 or 10, dropped
    Read(x_);                                  // 10
    Read(y_);                                  // 20
    const std::int16_t end = Read(h_);         // 40, ends the entity
    const std::int16_t codeText = ReadAny();   // 1
    if (end == 40 && codeText == 1) DrawDxfText(x_, y_, h_, text_, layer_), drawn_ = true;
    return end;
  }

  std::int16_t ReadPolyline() {
    const std::int16_t end = ReadLayer();  // 8, ends the entity
    Polyline.PolyLayer = layer_;
    Polyline.PolyState = 0;
    return end;
  }

  std::int16_t ReadVertex() {
    ReadLayer();                           // 8, not used
    std::int16_t end = Read(a_);           // 62 or 10
    if (end == 62) end = Read(a_);         // 10, ends the entity
    const std::int16_t codeY = Read(y_);   // 20
    if (end != 10 || codeY != 20) return end;
    if (Polyline.PolyState == 0) {
      Polyline.PolyState = 1;
    } else if (Polyline.PolyState == 1) {
      DrawDxfLine(Polyline.PrevX, Polyline.PrevY, a_, y_, Polyline.PolyLayer);
    } else {
      return end;
    }
    Polyline.PrevX = a_;
    Polyline.PrevY = y_;
    drawn_ = true;
    return end;
  }

  // No read of SEQEND ends the section: after a failed layer read the
  // section goes on with the next group.
  std::int16_t ReadSeqEnd() {
    ReadLayer();  // 8
    Polyline.PolyLayer.clear();
    Polyline.PolyState = -1;
    return 0;
  }

  std::int16_t ReadSolid() {
    ReadLayer();
    Read(p_[0]);  // 10
    Read(p_[1]);  // 20
    Read(p_[2]);  // 11
    Read(p_[3]);  // 21
    Read(p_[4]);  // 12
    Read(p_[5]);  // 22
    Read(p_[6]);  // 13
    const std::int16_t end = Read(p_[7]);  // 23, ends the entity
    Polyline.PrevX = p_[0], Polyline.PrevY = p_[1];
    DrawDxfLine(Polyline.PrevX, Polyline.PrevY, p_[2], p_[3], layer_);
    Polyline.PrevX = p_[2], Polyline.PrevY = p_[3];
    DrawDxfLine(Polyline.PrevX, Polyline.PrevY, p_[4], p_[5], layer_);
    Polyline.PrevX = p_[4], Polyline.PrevY = p_[5];
    // A triangle: the fourth corner's slots take the first corner, and keep
    // it for a later SOLID whose fourth corner is not read as numbers.
    if (p_[6] == p_[4] && p_[7] == p_[5]) p_[6] = p_[0], p_[7] = p_[1];
    DrawDxfLine(Polyline.PrevX, Polyline.PrevY, p_[6], p_[7], layer_);
    drawn_ = true;
    return end;
  }

  std::string text_;
  bool drawn_ = false;
  std::string layer_ = "0";  // before the first entity that names one: the standard layer
  double dropped_ = 0;
  std::int16_t integer_ = 0;
  double a_ = 0, x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  double x_ = 0, y_ = 0, r_ = 0, a1_ = 0, a2_ = 0, h_ = 0;
  std::array<double, 8> p_{};  // SOLID corners x1, y1 .. x4, y4
};

}  // namespace

void ResetPolyline() { Polyline = PolylineState{}; }

void ReadEntitiesSection() {
  EntityReader reader;
  for (;;) {
    const std::int16_t code = reader.ReadAny();
    if (code == GroupFailed) return;
    if (code != 0) continue;
    const Keyword keyword = FindKeyword(reader.Text());
    if (keyword == Keyword::EndSec) return;
    if (keyword == Keyword::None) {
      if (CountingDxfKinds()) CountDxfKind(reader.Text(), false);
      continue;
    }
    const bool counting = CountingDxfKinds();
    const std::string kind = counting ? reader.Text() : std::string();
    const std::int16_t end = reader.Run(keyword);
    if (counting) CountDxfKind(kind, reader.Drawn());
    if (end == GroupFailed) return;
  }
}

void DrawDxfLine(double x1, double y1, double x2, double y2, const std::string& layer) {
  MapPoint(x1, y1);
  MapPoint(x2, y2);
  DrawScreenLine(x1, y1, x2, y2, ColourOf(layer));
}

void DrawDxfArc(double x, double y, double startAngle, double endAngle, double radius,
                const std::string& layer) {
  MapPoint(x, y);
  ScaleY(radius);
  DrawScreenArc(x, y, startAngle, endAngle, radius, ColourOf(layer));
}

void DrawDxfCircle(double x, double y, double radius, const std::string& layer) {
  MapPoint(x, y);
  ScaleX(radius);
  DrawScreenCircle(x, y, radius, ColourOf(layer));
}

void DrawDxfPoint(double x, double y, const std::string& layer) {
  const double d = Header.PdSize / 2;
  switch (Header.PdMode) {
    case 0:
    case 1:
      MapPoint(x, y);
      DrawScreenPixel(x, y, ColourOf(layer));
      break;
    case 2:
      DrawDxfLine(x - d, y, x + d, y, layer);
      DrawDxfLine(x, y - d, x, y + d, layer);
      break;
    case 3:
      DrawDxfLine(x - d, y - d, x + d, y + d, layer);
      DrawDxfLine(x + d, y - d, x - d, y + d, layer);
      break;
    default:
      break;
  }
}

void DrawDxfText(double x, double y, double height, const std::string& text, const std::string& layer) {
  y += height / 4;
  MapPoint(x, y);
  ScaleY(height);
  DrawScreenText(x, y, height, text, ColourOf(layer));
}
