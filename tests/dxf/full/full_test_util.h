// Helpers of the full reading's tests: drawings written with LF line ends
// around a frame of four lines (0, 0)..(100, 100) in colour 7, drawn in the
// full reading into a viewport (0, 0)..(100, 100), where the frame fixes the
// view: screen x = 50 + (x - 50) * 0.95, screen y = 50 - (y - 50) * 0.95.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/full/file.h"
#include "dxf/reading.h"
#include "tests/dxf/dxf_test_util.h"

namespace fulltest {

inline std::string Lf(std::initializer_list<std::string_view> lines) { return dxftest::Ended(lines, "\n"); }

inline std::string Frame() {
  std::string out;
  const int corners[5][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  for (int i = 0; i < 4; ++i)
    out += Lf({"0", "LINE", "8", "FRAME", "62", "7", "10", std::to_string(corners[i][0]), "20",
               std::to_string(corners[i][1]), "11", std::to_string(corners[i + 1][0]), "21",
               std::to_string(corners[i + 1][1])});
  return out;
}

// A drawing of Tables (the TABLES section's inside), Blocks (the BLOCKS
// section's inside) and Entities after the frame.
inline std::string Drawing(const std::string& entities, const std::string& blocks = "", const std::string& tables = "") {
  std::string out = Lf({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC"});
  if (!tables.empty()) out += Lf({"0", "SECTION", "2", "TABLES"}) + tables + Lf({"0", "ENDSEC"});
  if (!blocks.empty()) out += Lf({"0", "SECTION", "2", "BLOCKS"}) + blocks + Lf({"0", "ENDSEC"});
  return out + Lf({"0", "SECTION", "2", "ENTITIES"}) + Frame() + entities + Lf({"0", "ENDSEC", "0", "EOF"});
}

inline std::string Block(const std::string& name, const std::string& entities, double baseX = 0, double baseY = 0) {
  return Lf({"0", "BLOCK", "8", "0", "2", name, "70", "0", "10", std::to_string(baseX), "20", std::to_string(baseY)}) +
         entities + Lf({"0", "ENDBLK", "8", "0"});
}

inline double ScreenX(double x) { return 50 + (x - 50) * 0.95; }
inline double ScreenY(double y) { return 50 - (y - 50) * 0.95; }

// Draws Bytes in the full reading into (0, 0)..(MaxX, MaxY).
inline dxftest::Drawn DrawFull(const std::string& bytes, std::int16_t maxX = 100, std::int16_t maxY = 100) {
  dxftest::UseProgramFont();
  SetDxfReading(DxfReading::Full);
  dxftest::Drawn drawn = dxftest::DrawBytes(bytes, maxX, maxY);
  SetDxfReading(std::nullopt);
  return drawn;
}

// The Line records of the calls in one colour.
inline std::vector<RecordedLine> LinesOf(const std::vector<std::string>& calls, int colour) {
  std::vector<RecordedLine> lines;
  for (const std::string& call : calls) {
    RecordedLine l;
    if (std::sscanf(call.c_str(), "Line %d %d %d %d %d", &l.x1, &l.y1, &l.x2, &l.y2, &l.colour) == 5 && l.colour == colour)
      lines.push_back(l);
  }
  return lines;
}

inline int Count(const std::vector<std::string>& calls, std::string_view prefix) {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

}  // namespace fulltest
