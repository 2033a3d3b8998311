// dxfshot as a converter: SVG, the white background, several drawings in
// one call, thumbnails by the desktop's thumbnailer entry.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_read.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Command {
  int Status = -1;
  std::string Output;  // standard output
  std::string Errors;
};

Command Shell(const std::string& command) {
  const TempDir scratch;
  const std::string out = scratch.Path() + "/out", err = scratch.Path() + "/err";
  const int status = std::system(("(" + command + ") > " + out + " 2> " + err).c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, scratch.Read("out"), scratch.Read("err")};
}

const std::string Dxfshot = PROGRAM_DIR "/dxfshot --reading=STRICT";
const std::string Samples = PROGRAM_DIR "/DXF/";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int Occurrences(const std::string& text, const std::string& what) {
  int count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

int LineRecords(const std::string& log) {
  int count = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) count += line.rfind("Line ", 0) == 0;
  return count;
}

// The SVG is well formed, holds one <line> for every Line the driver drew,
// and only the 16 screen colours.
TEST(DxfshotConverter, SvgHasTheLinesOfThePicture) {
  const TempDir dir;
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"STRICT", "FLANGE.DXF"}, {"STRICT", "TEXTE.DXF"}, {"STRICT", "ALLKINDS.DXF"}, {"STRICT", "FLOORPLN.DXF"},
      {"FULL", "FLANGE.DXF"},   {"FULL", "TEXTE.DXF"},   {"FULL", "ALLKINDS.DXF"},   {"FULL", "FLOORPLN.DXF"},
  };
  for (const auto& [reading, sample] : cases) {
    SCOPED_TRACE(std::string(sample) + " in the reading " + reading);
    const std::string svg = dir.Path() + "/out.svg", log = dir.Path() + "/op.log";
    const Command run = Shell("VDI_OPLOG=" + log + " " PROGRAM_DIR "/dxfshot --reading=" + reading + " --svg " +
                              Samples + sample + " " + svg + " 640 458");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    const Command lint = Shell("xmllint --noout " + svg);
    EXPECT_EQ(lint.Status, 0) << lint.Errors;
    const std::string text = ReadAll(svg);
    EXPECT_EQ(Occurrences(text, "<line "), LineRecords(ReadAll(log)));
    EXPECT_GT(Occurrences(text, "<line "), 20);
    EXPECT_NE(text.find("width=\"640\" height=\"458\""), std::string::npos);
    // Every colour is one of the VGA palette's.
    std::map<std::uint32_t, bool> palette;
    for (int c = 0; c < 16; ++c) palette[VgaColour(c)] = true;
    for (auto at = text.find("=\"#"); at != std::string::npos; at = text.find("=\"#", at + 1))
      EXPECT_TRUE(palette.count(static_cast<std::uint32_t>(std::stoul(text.substr(at + 3, 6), nullptr, 16))))
          << text.substr(at, 10);
    // A stroke text drawing is lines too: TEXTE.DXF has text only.
  }
}

// With --background white, white and black swap, in PNG and SVG alike.
TEST(DxfshotConverter, WhiteBackgroundSwapsWhiteAndBlack) {
  const TempDir dir;
  const std::string drawing = Samples + "FLANGE.DXF";
  ASSERT_EQ(Shell(Dxfshot + " " + drawing + " " + dir.Path() + "/black.png").Status, 0);
  ASSERT_EQ(Shell(Dxfshot + " --background white " + drawing + " " + dir.Path() + "/white.png").Status, 0);
  Picture black, white;
  ASSERT_TRUE(ReadPng(dir.Path() + "/black.png", black));
  ASSERT_TRUE(ReadPng(dir.Path() + "/white.png", white));
  ASSERT_EQ(black.Width, white.Width);
  ASSERT_EQ(black.Height, white.Height);
  int swappedWhite = 0, others = 0, wrong = 0;
  for (int y = 0; y < black.Height; ++y)
    for (int x = 0; x < black.Width; ++x) {
      const std::uint32_t b = black.At(x, y), w = white.At(x, y);
      const std::uint32_t expected = b == VgaColour(0) ? VgaColour(15) : b == VgaColour(15) ? VgaColour(0) : b;
      wrong += w != expected;
      swappedWhite += b == VgaColour(15);
      others += b != VgaColour(0) && b != VgaColour(15);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(swappedWhite, 0) << "the flange has white lines";
  EXPECT_GT(others, 0);
  ASSERT_EQ(Shell(Dxfshot + " --svg " + drawing + " " + dir.Path() + "/black.svg").Status, 0);
  ASSERT_EQ(Shell(Dxfshot + " --svg --background white " + drawing + " " + dir.Path() + "/white.svg").Status, 0);
  const std::string onBlack = ReadAll(dir.Path() + "/black.svg"), onWhite = ReadAll(dir.Path() + "/white.svg");
  EXPECT_EQ(Occurrences(onWhite, "stroke=\"#000000\""), Occurrences(onBlack, "stroke=\"#FFFFFF\""));
  EXPECT_EQ(Occurrences(onWhite, "stroke=\"#FFFFFF\""), Occurrences(onBlack, "stroke=\"#000000\""));
  EXPECT_NE(onWhite.find("<rect width=\"316\" height=\"223\" fill=\"#FFFFFF\"/>"), std::string::npos);
}

// Several drawings in one call: one picture each, the same as one call each
// makes; the exit status is the highest of theirs; a progress bar only on a
// terminal.
TEST(DxfshotConverter, BatchOverAFolderWithOneUnreadableFile) {
  const TempDir in, out, single;
  const std::vector<std::string> good = {"FLANGE.DXF", "TEXTE.DXF", "FLOORPLN.DXF"};
  for (const std::string& name : good) fs::copy_file(Samples + name, in.Path() + "/" + name);
  in.Write("KAPUTT.DXF", "Dies ist keine Zeichnung.\r\n");
  const Command run = Shell(Dxfshot + " -o " + out.Path() + "/pictures " + in.Path() + "/*.DXF");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Errors, "") << "no progress bar without a terminal";
  EXPECT_EQ(Occurrences(run.Output, "DXF gezeichnet (0)"), 3);
  EXPECT_EQ(Occurrences(run.Output, "KAPUTT.DXF: DXF kann nicht interpretiert werden (2)"), 1);
  for (const std::string& name : good) {
    SCOPED_TRACE(name);
    const std::string stem = fs::path(name).stem().string();
    ASSERT_EQ(Shell(Dxfshot + " " + in.Path() + "/" + name + " " + single.Path() + "/" + stem + ".png").Status, 0);
    EXPECT_EQ(ReadAll(out.Path() + "/pictures/" + stem + ".png"), ReadAll(single.Path() + "/" + stem + ".png"))
        << "drawn in a row as alone: the layer table starts anew for each drawing";
  }
  EXPECT_TRUE(fs::exists(out.Path() + "/pictures/KAPUTT.png"));
  // A missing drawing makes the status 2 at most too: the highest counts.
  EXPECT_EQ(Shell(Dxfshot + " -o " + out.Path() + " " + in.Path() + "/FLANGE.DXF " + in.Path() + "/NONE.DXF").Status, 1);
  EXPECT_EQ(Shell(Dxfshot + " --svg -o " + out.Path() + "/svg " + in.Path() + "/TEXTE.DXF").Status, 0);
  EXPECT_EQ(Shell("xmllint --noout " + out.Path() + "/svg/TEXTE.svg").Status, 0);
  // On a terminal: the bar, ending at all files done.
  const Command tty = Shell("script -qec '" + Dxfshot + " -o " + out.Path() + "/tty " + in.Path() + "/*.DXF' /dev/null");
  EXPECT_NE(tty.Output.find("] 4/4"), std::string::npos) << tty.Output;
}

// The thumbnailer's own command line, as a file manager runs it: a PNG whose
// longer side is the size asked for, in the drawing's aspect.
TEST(DxfshotConverter, ThumbnailerCommandGivesAPngOfTheAskedSize) {
  std::string exec;
  std::istringstream entry(ReadAll(SOURCE_DIR "/resources/desktop/orbanex.thumbnailer"));
  for (std::string line; std::getline(entry, line);)
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
  ASSERT_EQ(exec, "dxfshot --thumbnail %s %i %o");
  const TempDir dir;
  const struct {
    const char* Drawing;
    int Size, Width, Height;  // limits: FLANGE 80 x 60, FLOORPLN 14 x 10.5, TEXTE 210 x 148 drawing units
  } cases[] = {
      {"FLANGE.DXF", 128, 128, 96},
      {"FLOORPLN.DXF", 256, 256, 192},
      {"TEXTE.DXF", 64, 64, 45},
      {"FLANGE.DXF", 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Drawing + std::string(" at ") + std::to_string(c.Size));
    std::string command = exec;
    const std::string out = dir.Path() + "/thumbnail.png";
    command.replace(command.find("%s"), 2, std::to_string(c.Size));
    command.replace(command.find("%i"), 2, Samples + c.Drawing);
    command.replace(command.find("%o"), 2, out);
    // A user who pinned the strict reading: the expected aspect is the limits'.
    fs::create_directories(dir.Path() + "/config/orbanex");
    dir.Write("config/orbanex/ORBANEX.INI", "[AutoCad]\nReading=STRICT\n");
    const Command run = Shell("cd " + dir.Path() + " && PATH=" PROGRAM_DIR ":$PATH XDG_CONFIG_HOME=" + dir.Path() +
                              "/config " + command);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    Picture picture;
    ASSERT_TRUE(ReadPng(out, picture));
    EXPECT_EQ(picture.Width, c.Width);
    EXPECT_EQ(picture.Height, c.Height);
  }
  // In the full reading too the longer side is the size asked for.
  const std::string out = dir.Path() + "/full.png";
  const Command full = Shell(PROGRAM_DIR "/dxfshot --reading=FULL --thumbnail 100 " + Samples + "FLANGE.DXF " + out);
  EXPECT_NE(full.Status, 3) << full.Errors;
  Picture picture;
  ASSERT_TRUE(ReadPng(out, picture));
  EXPECT_EQ(std::max(picture.Width, picture.Height), 100);
}

}  // namespace
