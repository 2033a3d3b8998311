// dxfshot's --reading and --stats, run as a program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dxf/full/colours.h"
#include "tests/support/png_read.h"

#include "tests/dxf/full/full_test_util.h"

namespace {

namespace fs = std::filesystem;
using fulltest::Lf;

using dxftest::ShotRun;

ShotRun Dxfshot(const std::string& arguments) { return dxftest::RunDxfshot(arguments); }

std::string Host(const std::string& name) { return "'" + (dxftest::TempDir() / name).string() + "'"; }

TEST(DxfshotReadingTest, StatsCountKindsInTheReadingInForce) {
  // LF line ends; a block of two lines inserted twice, an invisible and a
  // visible attribute, a solid body that is never drawn, a paper-space line.
  const std::string blocks = fulltest::Block("TWO", Lf({"0", "LINE", "8", "0", "10", "0", "20", "0", "11", "1", "21", "0",
                                                        "0", "LINE", "8", "0", "10", "0", "20", "1", "11", "1", "21", "1"}));
  const std::string entities =
      Lf({"0", "INSERT", "8", "0", "66", "1", "2", "TWO", "10", "10", "20", "10", "0", "ATTRIB", "8", "0", "10", "10",
          "20", "20", "40", "2", "1", "Wert", "2", "TAG", "70", "0", "0", "ATTRIB", "8", "0", "10", "10", "20", "30", "40",
          "2", "1", "Geheim", "2", "HIDDEN", "70", "1", "0", "SEQEND", "8", "0", "0", "INSERT", "8", "0", "2", "TWO", "10",
          "20", "20", "10", "0", "3DSOLID", "8", "0", "0", "LINE", "8", "0", "67", "1", "10", "0", "20", "0", "11", "5",
          "21", "5"});
  dxftest::WriteFile("stats.dxf", fulltest::Drawing(entities, blocks));
  const ShotRun full = Dxfshot("--reading=FULL --stats " + Host("stats.dxf"));
  EXPECT_EQ(full.Status, 0);
  EXPECT_EQ(full.Output,
            "3DSOLID drawn 0 skipped 1\n"
            "ATTRIB drawn 1 skipped 1\n"
            "INSERT drawn 2 skipped 0\n"
            "LINE drawn 8 skipped 1\n"  // the frame, twice two in the block, the paper-space one skipped
            "SEQEND drawn 1 skipped 0\n");
  // The strict reading cannot read LF line ends: nothing is counted, status 2.
  const ShotRun strict = Dxfshot("--stats --reading=strict " + Host("stats.dxf"));
  EXPECT_EQ(strict.Status, 2);
  EXPECT_EQ(strict.Output, "");
  // In CR LF, the strict reading counts what its readers take (an ARC with a
  // colour group is not among them).
  std::string crlf;
  for (const char c : fulltest::Drawing(Lf({"0", "CIRCLE", "8", "0", "62", "1", "10", "5", "20", "5", "40", "1", "0", "ARC",
                                            "8", "0", "62", "1", "10", "5", "20", "5", "40", "1", "50", "0", "51", "90"}),
                                        blocks))
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  dxftest::WriteFile("crlf.dxf", crlf);
  const ShotRun classic = Dxfshot("--reading=STRICT --stats " + Host("crlf.dxf"));
  EXPECT_EQ(classic.Status, 0);
  EXPECT_EQ(classic.Output, "ARC drawn 0 skipped 1\nCIRCLE drawn 1 skipped 0\nLINE drawn 4 skipped 0\n");
}

TEST(DxfshotReadingTest, ReadingOptionAndWrongCalls) {
  dxftest::WriteFile("lf.dxf", fulltest::Drawing(""));
  const fs::path png = dxftest::TempDir() / "reading.png";
  struct Case {
    const char* Name;
    std::string Arguments;
    int Status;
    bool Picture;
  };
  const std::vector<Case> cases = {
      {"full reads LF line ends", "--reading=FULL " + Host("lf.dxf") + " '" + png.string() + "'", 0, true},
      {"the shipped configuration reads FULL", Host("lf.dxf") + " '" + png.string() + "' 100 80", 0, true},
      {"strict does not", "--reading=STRICT " + Host("lf.dxf") + " '" + png.string() + "'", 2, true},
      {"a missing file", "--reading=FULL --stats " + Host("none.dxf"), 1, false},
      {"an unknown reading", "--reading=LOOSE " + Host("lf.dxf") + " '" + png.string() + "'", 3, false},
      {"an unknown option", "--fast " + Host("lf.dxf") + " '" + png.string() + "'", 3, false},
      {"stats with a picture name", "--stats " + Host("lf.dxf") + " '" + png.string() + "'", 3, false},
      {"stats without a drawing", "--stats", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove(png);
    EXPECT_EQ(Dxfshot(c.Arguments).Status, c.Status);
    EXPECT_EQ(fs::exists(png), c.Picture);
  }
}

// The system's own samples give their layers screen colours, as the strict
// reading takes them; the full reading must show the same colours, not read
// the numbers as standard colour numbers. Only an entity's own colour (the
// strict reading ignores it) may add one.
TEST(DxfshotReadingTest, TheSamplesLayersKeepTheirColoursInTheFullReading) {
  struct Case {
    const char* Sample;
    int OwnColour;  // the colour number some entities carry; 0: none
  };
  const Case cases[] = {{"FLANGE.DXF", 4}, {"FLOORPLN.DXF", 8}, {"ALLKINDS.DXF", 1}, {"TEXTE.DXF", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sample);
    std::set<std::uint32_t> colours[2];
    const char* readings[2] = {"STRICT", "FULL"};
    for (int r = 0; r < 2; ++r) {
      const fs::path png = dxftest::TempDir() / (std::string(readings[r]) + c.Sample + ".png");
      const std::string sample = std::string(SOURCE_DIR) + "/resources/drawings/" + c.Sample;
      ASSERT_EQ(Dxfshot("--reading=" + std::string(readings[r]) + " '" + sample + "' '" + png.string() + "'").Status, 0);
      Picture picture;
      ASSERT_TRUE(ReadPng(png.string(), picture));
      for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) colours[r].insert(picture.At(x, y));
    }
    std::set<std::uint32_t> allowed = colours[0];
    if (c.OwnColour > 0) allowed.insert(VgaColour(ScreenColourOfNumber(c.OwnColour)));
    for (const std::uint32_t colour : colours[1]) EXPECT_TRUE(allowed.count(colour)) << std::hex << colour;
    EXPECT_GE(colours[1].size() + 1, colours[0].size()) << "the layers' colours are all there";
  }
}

// A drawing long enough to be walked in pieces by worker threads, as dxfshot
// does by default, comes out as one thread draws it: the same operation log.
TEST(DxfshotReadingTest, WorkerThreadsDrawWhatOneThreadDraws) {
  std::string entities;
  for (int i = 0; entities.size() < (5u << 20); ++i) {
    const std::string x = std::to_string(i % 997), y = std::to_string((i * 7) % 991);
    entities += Lf({"0", "LINE", "8", "L" + std::to_string(i % 5), "62", std::to_string(1 + i % 15), "10", x, "20", y,
                    "11", y, "21", x, "0", "CIRCLE", "8", "0", "10", y, "20", x, "40", std::to_string(1 + i % 40), "0",
                    "TEXT", "8", "0", "10", x, "20", x, "40", "9", "1", "Nr. " + std::to_string(i)});
  }
  dxftest::WriteFile("long.dxf", fulltest::Drawing(entities));
  std::string logs[2];
  const char* threads[2] = {"--threads=0", ""};
  for (int k = 0; k < 2; ++k) {
    const fs::path log = dxftest::TempDir() / ("long" + std::to_string(k) + ".log");
    const ShotRun run = dxftest::RunDxfshot(std::string(threads[k]) + " --reading=FULL " + Host("long.dxf") + " " +
                                                Host("long.png") + " 640 458",
                                            "VDI_OPLOG='" + log.string() + "'");
    EXPECT_EQ(run.Status, 0);
    std::ifstream in(log, std::ios::binary);
    logs[k].assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_GT(logs[0].size(), 1000000u);
  EXPECT_TRUE(logs[0] == logs[1]) << "the operation logs differ";
  EXPECT_EQ(Dxfshot("--threads=x " + Host("long.dxf") + " " + Host("long.png")).Status, 3);
}

}  // namespace
