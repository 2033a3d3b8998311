/*
 * Gathers the drawing limits and point settings of a drawing's header into the global Header, then
 * maps drawing coordinates onto the viewport from those limits. ResetHeader has to run before each
 * file, because a variable the file omits keeps its previous value. The mapping functions look at
 * Header on every call, so limits read later change their results.
 */
#include "dxf/header.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "dxf/reader.h"
#include "platform/graphics.h"

DrawingHeader Header;

namespace {

enum class Variable { LimMin, LimMax, ExtMin, ExtMax, ViewCtr, TdCreate, TdUpdate, PdMode, PdSize, None };

constexpr std::array<std::pair<std::string_view, Variable>, 9> Variables = {{
    {"$LIMMIN", Variable::LimMin},
    {"$LIMMAX", Variable::LimMax},
    {"$EXTMIN", Variable::ExtMin},
    {"$EXTMAX", Variable::ExtMax},
    {"$VIEWCTR", Variable::ViewCtr},
    {"$TDCREATE", Variable::TdCreate},
    {"$TDUPDATE", Variable::TdUpdate},
    {"$PDMODE", Variable::PdMode},
    {"$PDSIZE", Variable::PdSize},
}};

Variable FindVariable(std::string_view name) {
  for (const auto& [text, variable] : Variables)
    if (name == text) return variable;
  return Variable::None;
}

bool EndsHeader(std::int16_t code) { return code == 0 || code == GroupFailed; }

// The extent of the limits on one axis; a zero or overflowing extent is
// replaced by the default one.
double Extent(double min, double max, double fallback) {
  const double extent = max - min;
  // A maximum below the minimum keeps its negative extent, which mirrors that axis; NaN takes the
  // fallback too.
  return extent != 0 && std::isfinite(extent) ? extent : fallback;
}

// The fallback comes from a fresh DrawingHeader, 15 wide, since Header.LimMax may already hold the
// file's value.
double Width() { return Extent(Header.LimMin.X, Header.LimMax.X, DrawingHeader{}.LimMax.X); }
double Height() { return Extent(Header.LimMin.Y, Header.LimMax.Y, DrawingHeader{}.LimMax.Y); }

}  // namespace

void ResetHeader() { Header = DrawingHeader{}; }

void ReadHeaderSection() {
  std::string text;
  double number = 0;
  std::int16_t integer = 0;
  for (;;) {
    std::int16_t code = ReadGroup(text, number, integer);
    if (EndsHeader(code)) return;
    if (code != 9) continue;
    const Variable variable = FindVariable(text);
    switch (variable) {
      case Variable::LimMin:
      case Variable::LimMax:
      case Variable::ExtMin:
      case Variable::ExtMax:
      case Variable::ViewCtr: {
        code = ReadGroup(text, number, integer);  // 10
        // The next read overwrites number, so x is saved first.
        const double x = number;
        const std::int16_t codeY = ReadGroup(text, number, integer);  // 20
        if (code == 10 && codeY == 20) {
          if (variable == Variable::LimMin) Header.LimMin = {x, number};
          if (variable == Variable::LimMax) Header.LimMax = {x, number};
        }
        break;
      }
      case Variable::TdCreate:
      case Variable::TdUpdate:
        code = ReadGroup(text, number, integer);  // 40, not used
        break;
      case Variable::PdMode:
        code = ReadGroup(text, number, integer);  // 70
        if (code == 70) Header.PdMode = integer;
        break;
      case Variable::PdSize:
        code = ReadGroup(text, number, integer);  // 40
        if (code == 40) Header.PdSize = number;
        break;
      case Variable::None:
        break;
    }
    // A 0 group found where, say, the $PDMODE value was expected ends the section here instead of
    // being skipped.
    if (EndsHeader(code)) return;
  }
}

void MapPoint(double& x, double& y) {
  const double w = GetViewMaxX();
  const double h = GetViewMaxY();
  // With default limits and view maxima of 640 and 480, (7.5, 11.25) becomes (320, 0) and (0, 0)
  // becomes (0, 480).
  x = w * (x - Header.LimMin.X) / Width();
  y = h - h * (y - Header.LimMin.Y) / Height();
}

// Lengths take no LimMin offset and keep their sign: 1.5 of 15 units across 640 gives 64.
void ScaleX(double& d) { d = GetViewMaxX() * d / Width(); }

void ScaleY(double& d) { d = GetViewMaxY() * d / Height(); }
