// dxfshot, run as a program on the sample drawings of the program directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/dxf/dxf_test_util.h"
#include "tests/support/png_read.h"

namespace {

namespace fs = std::filesystem;

using dxftest::ShotRun;

// dxfshot in the strict reading, whatever the program directory's configuration says
// (a --reading= at the start of Arguments overrides it: the last one counts).
ShotRun Dxfshot(const std::string& arguments, const std::string& environment = "") {
  return dxftest::RunDxfshot("--reading=STRICT " + arguments, environment);
}

// Width and height from a PNG file's IHDR chunk; 0 x 0 when it is none.
std::pair<int, int> PngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (!in || head[1] != 'P' || head[12] != 'I' || head[13] != 'H') return {0, 0};
  auto word = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  return {word(16), word(20)};
}

int CountPrefix(const fs::path& log, const std::string& prefix) {
  std::ifstream in(log);
  int count = 0;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) ++count;
  return count;
}

// Every sample drawing in the full reading (the shipped one); the classic
// ones, written as the strict reading wants them, in the strict reading too.
// WERKHALL.DXF is as a CAD program of today writes it (LF line ends, R2018):
// the strict reading cannot interpret it.
TEST(DxfshotTest, DrawsEverySampleDrawing) {
  std::vector<fs::path> samples;
  for (const auto& entry : fs::directory_iterator(fs::path(PROGRAM_DIR) / "DXF"))
    if (entry.path().extension() == ".DXF") samples.push_back(entry.path());
  ASSERT_GE(samples.size(), 5u);
  for (const char* reading : {"--reading=FULL ", ""}) {
    for (const fs::path& sample : samples) {
      SCOPED_TRACE(sample.filename().string() + " " + reading);
      const bool today = sample.filename() == "WERKHALL.DXF";
      const fs::path png = dxftest::TempDir() / (sample.stem().string() + ".png");
      const fs::path log = dxftest::TempDir() / (sample.stem().string() + ".log");
      fs::remove(png);
      fs::remove(log);
      const ShotRun run = Dxfshot(reading + ("'" + sample.string() + "' '" + png.string() + "'"),
                                  "VDI_OPLOG='" + log.string() + "'");
      if (today && *reading == '\0') {
        EXPECT_EQ(run.Status, 2);
        continue;
      }
      EXPECT_EQ(run.Status, 0);
      EXPECT_NE(run.Output.find("gezeichnet"), std::string::npos) << run.Output;
      EXPECT_EQ(PngSize(png), std::make_pair(316, 223));
      // The area is cleared first, then the drawing is drawn into it.
      EXPECT_EQ(CountPrefix(log, "SetViewport 0 0 315 222"), 1);
      EXPECT_EQ(CountPrefix(log, "FillBar 0 0 315 222"), 1);
      EXPECT_GT(CountPrefix(log, "Line "), today ? 400 : 20);
    }
  }
}

TEST(DxfshotTest, ResultsAndWrongCalls) {
  const std::string broken = dxftest::WriteFile("broken.dxf", dxftest::CrLf({"0", "SECTION", "2", "ENTITIES"}));
  const fs::path brokenHost = dxftest::TempDir() / "broken.dxf";
  const fs::path png = dxftest::TempDir() / "result.png";
  const std::string sample = std::string(PROGRAM_DIR) + "/DXF/FLANGE.DXF";
  struct Case {
    const char* Name;
    std::string Arguments;
    int Status;
    std::pair<int, int> Size;  // of the PNG, 0 x 0 when none is written
  };
  const std::vector<Case> cases = {
      {"enlarged view", "'" + sample + "' '" + png.string() + "' 640 458", 0, {640, 458}},
      {"missing file", "'" + (dxftest::TempDir() / "none.dxf").string() + "' '" + png.string() + "'", 1, {316, 223}},
      {"not a whole drawing", "'" + brokenHost.string() + "' '" + png.string() + "' 100 50", 2, {100, 50}},
      {"no arguments", "", 3, {0, 0}},
      {"one size only", "'" + sample + "' '" + png.string() + "' 640", 3, {0, 0}},
      {"size not a number", "'" + sample + "' '" + png.string() + "' 64x 48", 3, {0, 0}},
      {"zero size", "'" + sample + "' '" + png.string() + "' 0 48", 3, {0, 0}},
      {"larger than the viewer's screen", "'" + sample + "' '" + png.string() + "' 641 480", 0, {641, 480}},
      {"8192 wide", "'" + sample + "' '" + png.string() + "' 8192 20", 0, {8192, 20}},
      {"8192 high", "'" + sample + "' '" + png.string() + "' 20 8192", 0, {20, 8192}},
      {"wider than 8192", "'" + sample + "' '" + png.string() + "' 8193 20", 3, {0, 0}},
      {"the size as an option", "--size 64x48 '" + sample + "' '" + png.string() + "'", 0, {64, 48}},
      {"an unknown option", "--bunt '" + sample + "' '" + png.string() + "'", 3, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove(png);
    EXPECT_EQ(Dxfshot(c.Arguments).Status, c.Status);
    EXPECT_EQ(PngSize(png), c.Size);
  }
}

using dxftest::PixelHash;

// The exact pixels of the sample drawings and of two generated ones (random
// entities, and the mix of a dense sheet with lines and circles cut by the
// area's edges) at three sizes, as the interpreter and the driver drew them
// when these figures were taken. Faster drawing code must keep every pixel.
TEST(DxfshotTest, PixelsOfKnownDrawingsStayTheSame) {
  const fs::path large = dxftest::TempDir() / "LARGE.DXF";
  const fs::path dense = dxftest::TempDir() / "DENSE.DXF";
  const fs::path png = dxftest::TempDir() / "pixels.png";
  struct Cleanup {
    std::vector<fs::path> Files;
    ~Cleanup() {
      std::error_code ignored;
      for (const fs::path& file : Files) fs::remove(file, ignored);
    }
  } cleanup{{large, dense, png}};
  ASSERT_EQ(std::system(("'" DXFGEN "' large '" + large.string() + "' 0.3 7").c_str()), 0);
  ASSERT_EQ(std::system(("'" DXFGEN "' dense '" + dense.string() + "' 0.6 7").c_str()), 0);
  const fs::path samples = fs::path(PROGRAM_DIR) / "DXF";
  struct Case {
    fs::path Drawing;
    const char* Size;
    std::uint64_t Hash;
  };
  const std::vector<Case> cases = {
      {samples / "FLOORPLN.DXF", "316 223", 0x4385da4f713f2b73},
      {samples / "FLOORPLN.DXF", "640 458", 0xd5f8a0a48e0d2b36},
      {samples / "FLOORPLN.DXF", "97 61", 0x9a69ad4324dd85bc},
      {samples / "FLANGE.DXF", "316 223", 0xc0e5e76b57ca4143},
      {samples / "FLANGE.DXF", "640 458", 0xd79a2317beadad6e},
      {samples / "FLANGE.DXF", "97 61", 0xf436d677d79348e1},
      {samples / "TEXTE.DXF", "316 223", 0x8dd26fe103f65fb2},
      {samples / "TEXTE.DXF", "640 458", 0x9d4aca46ff5ba68a},
      {samples / "TEXTE.DXF", "97 61", 0x98965116e04a7576},
      {samples / "ALLKINDS.DXF", "316 223", 0x4b765db345ca3919},
      {samples / "ALLKINDS.DXF", "640 458", 0x83658477fe5961c6},
      {samples / "ALLKINDS.DXF", "97 61", 0x8c2200c7558d0fe8},
      {large, "316 223", 0xc4d8ea7b98c12326},
      {large, "640 458", 0x90b6b18ab6b69f8f},
      {dense, "316 223", 0x120afedb09e74dba},
      {dense, "640 458", 0xf28271a643349224},
      {dense, "97 61", 0xdcc96ea7a6f970c4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Drawing.filename().string() + " at " + c.Size);
    fs::remove(png);
    EXPECT_EQ(Dxfshot("'" + c.Drawing.string() + "' '" + png.string() + "' " + c.Size).Status, 0);
    EXPECT_EQ(PixelHash(png), c.Hash) << std::hex << "0x" << PixelHash(png);
  }
}

}  // namespace
