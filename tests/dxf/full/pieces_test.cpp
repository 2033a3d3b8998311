// Long drawings walked in pieces by worker threads: every drawing must come
// out with the driver calls of one walk on one thread, whatever the pieces
// do (blocks met in several pieces, nested and self-inserting blocks, the
// primitive cap, sections after the entities, a file cut short).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dxf/full/pen.h"
#include "dxf/full/pieces.h"
#include "tests/dxf/full/full_test_util.h"

namespace {

using fulltest::Block;
using fulltest::Lf;

std::string Number(double value) { return std::to_string(value); }

std::string Insert(const std::string& name, double x, double y, int colour = 256) {
  return Lf({"0", "INSERT", "8", "PARTS", "62", std::to_string(colour), "2", name, "10", Number(x), "20", Number(y), "41",
             "0.5", "42", "0.5", "50", Number(x * 7)});
}

// Entities of many kinds, colours and line types, R of them, spread over (0, 0)..(100, 100).
std::string Mix(int rounds, const std::string& block = "PART") {
  std::string out;
  for (int i = 0; i < rounds; ++i) {
    const double x = (i * 37) % 100, y = (i * 53) % 100;
    const std::string colour = std::to_string(1 + i % 14);
    out += Lf({"0", "LINE", "8", "LINES", "62", colour, "6", i % 3 ? "DASHED" : "CONTINUOUS", "10", Number(x), "20",
               Number(y), "11", Number(100 - x), "21", Number(y / 2)});
    out += Lf({"0", "CIRCLE", "8", "ARCS", "10", Number(x), "20", Number(y), "40", Number(1 + i % 9)});
    out += Lf({"0", "ARC", "8", "ARCS", "6", "DOTS", "10", Number(y), "20", Number(x), "40", "4", "50", Number(i * 11),
               "51", Number(i * 11 + 200)});
    out += Lf({"0", "LWPOLYLINE", "8", "LINES", "90", "4", "70", std::to_string(i % 2), "10", Number(x), "20", Number(y),
               "42", "0.4", "10", Number(x + 8), "20", Number(y), "10", Number(x + 8), "20", Number(y + 6), "10",
               Number(x), "20", Number(y + 9)});
    out += Lf({"0", "TEXT", "8", "TEXTS", "10", Number(x), "20", Number(y), "40", "3", "50", Number(i * 13), "1",
               "Teil " + std::to_string(i)});
    out += Lf({"0", "MTEXT", "8", "TEXTS", "10", Number(y), "20", Number(x), "40", "2", "71", "5", "1",
               "{\\fArial;Zeile}\\PZwei"});
    out += Lf({"0", "POLYLINE", "8", "LINES", "66", "1", "70", "1", "0", "VERTEX", "8", "LINES", "10", Number(x), "20",
               Number(100 - y), "0", "VERTEX", "8", "LINES", "10", Number(x + 5), "20", Number(100 - y), "42", "-0.5",
               "0", "VERTEX", "8", "LINES", "10", Number(x + 5), "20", Number(95 - y), "0", "SEQEND", "8", "LINES"});
    out += Insert(block, y, x, i % 4 == 0 ? 0 : 256);
    out += Lf({"0", "POINT", "8", "0", "10", Number(x), "20", Number(x)});
  }
  return out;
}

const std::string Tables = Lf({"0", "TABLE", "2", "LTYPE", "0", "LTYPE", "2", "DASHED", "70", "0", "73", "2", "49", "0.5",
                               "49", "-0.25", "0", "LTYPE", "2", "DOTS", "70", "0", "73", "2", "49", "0", "49", "-0.2",
                               "0", "ENDTAB", "0", "TABLE", "2", "LAYER", "0", "LAYER", "2", "ARCS", "70", "0", "62",
                               "3", "6", "DASHED", "0", "LAYER", "2", "HIDDEN", "70", "1", "62", "4", "0", "ENDTAB"});

const std::string Part = Block("PART", Lf({"0", "LINE", "8", "0", "62", "0", "10", "0", "20", "0", "11", "6", "21", "3",
                                           "0", "CIRCLE", "8", "0", "10", "2", "20", "2", "40", "2", "0", "LINE", "8",
                                           "HIDDEN", "10", "0", "20", "0", "11", "90", "21", "90"}));

struct Walks {
  dxftest::Drawn One, Pieces;
  PieceCounts Counts;
};

// Bytes drawn on one thread, then in pieces of about 48 bytes by three workers.
Walks DrawBothWays(const std::string& bytes, long cap = MostPrimitives) {
  Walks walks;
  SetPrimitiveCap(cap);
  SetPieceWalk(PieceWalk{0, 48, 0});
  walks.One = fulltest::DrawFull(bytes, 300, 200);
  SetPieceWalk(PieceWalk{3, 48, 0});
  walks.Pieces = fulltest::DrawFull(bytes, 300, 200);
  walks.Counts = LastPieceCounts();
  SetPieceWalk(DefaultPieceWalk());
  SetPrimitiveCap(MostPrimitives);
  return walks;
}

std::string Sections(const std::string& tables, const std::string& blocks, const std::string& entities) {
  return Lf({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC", "0", "SECTION", "2",
             "TABLES"}) +
         tables + Lf({"0", "ENDSEC", "0", "SECTION", "2", "BLOCKS"}) + blocks +
         Lf({"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"}) + entities + Lf({"0", "ENDSEC"});
}

std::string Ended(std::string bytes, const std::string& ending) {
  std::string out;
  for (const char c : bytes) out += c == '\n' ? ending : std::string(1, c);
  return out;
}

TEST(PieceWalkTest, EveryDrawingComesOutAsOneWalkDrawsIt) {
  const std::string mix = Sections(Tables, Part, Mix(60)) + Lf({"0", "EOF"});
  // Blocks within blocks, and a block that inserts itself through another.
  const std::string nested =
      Sections(Tables,
               Part + Block("TWO", Insert("PART", 0, 0) + Insert("PART", 9, 9)) +
                   Block("LOOP", Insert("BACK", 1, 1) + Lf({"0", "CIRCLE", "8", "0", "10", "0", "20", "0", "40", "3"})) +
                   Block("BACK", Insert("LOOP", 2, 2)),
               Mix(20, "TWO") + Mix(20, "LOOP")) +
      Lf({"0", "EOF"});
  // Objects after the entities, then entities outside any section.
  const std::string objects =
      Sections(Tables, Part, Mix(40)) +
      Lf({"0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "5", "C", "3", "ACAD_GROUP", "350", "D", "0", "XRECORD", "5",
          "E", "1", "0", "0", "ENDSEC"}) +
      Mix(5) + Lf({"0", "EOF"});
  // An entity of more primitives than a piece may record, amid others.
  const std::string many =
      Sections(Tables, Part + Block("DOT", Lf({"0", "POINT", "8", "0", "10", "0", "20", "0"})),
               Mix(20) +
                   Lf({"0", "INSERT", "8", "0", "2", "DOT", "10", "1", "20", "1", "70", "300", "71", "300", "44", "0.3",
                       "45", "0.3"}) +
                   Mix(20)) +
      Lf({"0", "EOF"});
  // Values longer than the window the pieces' starts are looked for through.
  std::string texts;
  for (int i = 0; i < 6; ++i)
    texts += Lf({"0", "TEXT", "8", "0", "10", "1", "20", std::to_string(i * 10), "40", "1", "1", std::string(3000 + i * 900, 'W')});
  const std::string longLines = Sections(Tables, Part, Mix(20) + texts + Mix(20)) + Lf({"0", "EOF"});
  struct Case {
    const char* Name;
    std::string Bytes;
    bool ExtentsInPieces;
  };
  const std::vector<Case> cases = {
      {"many kinds, LF", mix, true},
      {"CR LF", Ended(mix, "\r\n"), true},
      {"CR", Ended(mix, "\r"), true},
      {"nested and self-inserting blocks", nested, false},
      {"objects and entities after the section", objects, true},
      {"cut short in an entity", mix.substr(0, mix.size() * 2 / 3), true},
      {"a piece of too many primitives", many, true},
      {"lines of kilobytes", longLines, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Walks walks = DrawBothWays(c.Bytes);
    EXPECT_EQ(walks.One.Result, DxfDrawn);
    EXPECT_EQ(walks.Pieces.Result, walks.One.Result);
    EXPECT_GT(walks.One.Calls.size(), 1000u);
    EXPECT_EQ(walks.Pieces.Calls, walks.One.Calls);
    EXPECT_GT(walks.Counts.Drawing, 20u);
    if (c.ExtentsInPieces) EXPECT_GT(walks.Counts.Extents, 20u);
    else EXPECT_EQ(walks.Counts.Extents, 0u);
  }
}

TEST(PieceWalkTest, TheCapCutsWhereOneWalkCutsIt) {
  const std::string mix = Sections(Tables, Part, Mix(60)) + Lf({"0", "EOF"});
  // A cap in the extents pass, and one in the drawing pass only (the extents
  // pass counts an arc as one primitive, the drawing pass each piece of it).
  for (const long cap : {300L, 3000L}) {
    SCOPED_TRACE(cap);
    const Walks walks = DrawBothWays(mix, cap);
    EXPECT_EQ(walks.Pieces.Calls, walks.One.Calls);
    EXPECT_EQ(fulltest::Count(walks.One.Calls, "OutText 2 2"), 1);
  }
}

TEST(PieceWalkTest, ShortRunsStayOnOneThread) {
  const std::string mix = Sections(Tables, Part, Mix(10)) + Lf({"0", "EOF"});
  SetPieceWalk(PieceWalk{3, 48, 1 << 20});  // runs under a megabyte stay whole
  const dxftest::Drawn drawn = fulltest::DrawFull(mix, 300, 200);
  EXPECT_EQ(drawn.Result, DxfDrawn);
  EXPECT_EQ(LastPieceCounts().Drawing, 0u);
  EXPECT_EQ(LastPieceCounts().Extents, 0u);
  SetPieceWalk(DefaultPieceWalk());
}

}  // namespace
