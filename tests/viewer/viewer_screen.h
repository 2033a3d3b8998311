// What the viewer's screen tests share: a program directory with drawings,
// the geometry of the drawing windows, dxfshot's reference pictures, and
// readers of screenshots and of the operation log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/program_shots.h"
#include "tests/support/temp_dir.h"

namespace viewer_test {

// A rectangle of screen pixels, inclusive corners.
struct Area {
  int X1, Y1, X2, Y2;
  int Width() const { return X2 - X1 + 1; }
  int Height() const { return Y2 - Y1 + 1; }
  Area Inside() const { return {X1 + 1, Y1 + 1, X2 - 1, Y2 - 1}; }
  // The log record that makes this area the viewport.
  std::string Viewport() const {
    return "SetViewport " + std::to_string(X1) + " " + std::to_string(Y1) + " " + std::to_string(X2) + " " +
           std::to_string(Y2);
  }
};

// The outer rectangles of the tiled windows 1..4 (index n - 1) on the
// 640 x 480 screen, and the main area that the zoomed view uses.
inline constexpr Area Outer[4] = {{0, 25, 317, 249}, {322, 25, 639, 249}, {0, 255, 317, 479}, {322, 255, 639, 479}};
inline constexpr Area MainArea{0, 22, 639, 479};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The viewer's program directory: the headless configuration with DXFDir set
// to the folder DXF beside the program (no trailing "\"), the swap files
// there too. DXF holds FLANGE.DXF, FLOORPLN.DXF, KAPUTT.DXF (text that is no
// drawing) and TEXTE.DXF; DXF/TEILE holds ALLKINDS.DXF.
class ViewerDir {
 public:
  // DxfDirLine replaces the DXFDir line ("" removes it); "@DXF@" in it stands
  // for the folder DXF in the system's form.
  explicit ViewerDir(const std::string& dxfDirLine = "DXFDir=@DXF@") {
    namespace fs = std::filesystem;
    fs::create_directories(Path("DXF/TEILE"));
    for (const char* name : {"FLANGE.DXF", "FLOORPLN.DXF", "TEXTE.DXF"})
      fs::copy_file(std::string(SOURCE_DIR "/resources/drawings/") + name, Path("DXF/") + name);
    fs::copy_file(SOURCE_DIR "/resources/drawings/ALLKINDS.DXF", Path("DXF/TEILE/ALLKINDS.DXF"));
    program_.Dir().Write("DXF/KAPUTT.DXF", "Dies ist keine Zeichnung.\r\n");
    std::string line = dxfDirLine;
    if (const auto at = line.find("@DXF@"); at != std::string::npos) line.replace(at, 5, DxfDos());
    program_.Dir().Write("ORBANEX.INI", WithLine(HeadlessIniWithMemory(program_), "DXFDir", line));
  }
  std::string Path(const std::string& name) const { return program_.Path(name); }
  std::string DxfDos() const { return DosPathOfHost(Path("DXF")); }
  ProgramResult Run(const std::string& script) const { return program_.Run(script); }
  Picture Shot(const std::string& name) const { return ::Shot(program_, name); }

 private:
  ProgramDir program_{nullptr};
};

// dxfshot's picture of a sample drawing in an area of Width x Height, and the
// Line records it logs. Made once per test program and size.
struct Reference {
  Picture Image;
  std::vector<std::string> Lines;
};

inline const Reference& DxfShot(const std::string& sample, int width, int height) {
  static std::map<std::string, Reference> made;
  const std::string key = sample + " " + std::to_string(width) + " " + std::to_string(height);
  if (const auto found = made.find(key); found != made.end()) return found->second;
  const TempDir dir;
  const std::string png = dir.Path() + "/shot.png", log = dir.Path() + "/op.log";
  const std::string command = "VDI_OPLOG=" + log + " " PROGRAM_DIR "/dxfshot --reading=STRICT " SOURCE_DIR "/resources/drawings/" +
                              sample + " " + png + " " + std::to_string(width) + " " + std::to_string(height) +
                              " >/dev/null";
  Reference reference;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_TRUE(ReadPng(png, reference.Image)) << command;
  for (const std::string& record : LinesOf(ReadAll(log)))
    if (record.rfind("Line ", 0) == 0) reference.Lines.push_back(record);
  EXPECT_FALSE(reference.Lines.empty()) << command;
  return made.emplace(key, std::move(reference)).first->second;
}

// Pixels of Shot's area that differ from Image (of the area's size).
inline int DifferentPixels(const Picture& shot, const Area& area, const Picture& image) {
  if (image.Width != area.Width() || image.Height != area.Height()) return area.Width() * area.Height();
  int different = 0;
  for (int y = 0; y < area.Height(); ++y)
    for (int x = 0; x < area.Width(); ++x) different += shot.At(area.X1 + x, area.Y1 + y) != image.At(x, y);
  return different;
}

// Pixels of Shot's area that are not of colour Colour (a VGA index).
inline int PixelsNotOf(const Picture& shot, const Area& area, int colour) {
  int other = 0;
  for (int y = area.Y1; y <= area.Y2; ++y)
    for (int x = area.X1; x <= area.X2; ++x) other += shot.At(x, y) != VgaColour(colour);
  return other;
}

// The colour (VGA index) of a frame when every pixel of its outline has the
// same one; -1 otherwise.
inline int FrameColour(const Picture& shot, const Area& outer) {
  const std::uint32_t first = shot.At(outer.X1, outer.Y1);
  for (int x = outer.X1; x <= outer.X2; ++x)
    if (shot.At(x, outer.Y1) != first || shot.At(x, outer.Y2) != first) return -1;
  for (int y = outer.Y1; y <= outer.Y2; ++y)
    if (shot.At(outer.X1, y) != first || shot.At(outer.X2, y) != first) return -1;
  for (int c = 0; c < 16; ++c)
    if (VgaColour(c) == first) return c;
  return -1;
}

// The frame colours of windows 1..4.
inline std::vector<int> FrameColours(const Picture& shot) {
  std::vector<int> colours;
  for (const Area& outer : Outer) colours.push_back(FrameColour(shot, outer));
  return colours;
}

// With the "Fenster" menu open (its items from text column 10): the window
// items 1..4 whose mark cell shows a check mark.
inline std::vector<int> CheckedWindows(const Picture& shot) {
  std::vector<int> checked;
  for (int item = 1; item <= 4; ++item) {
    const int y = 14 * item + 13;
    const std::uint32_t background = shot.At(76, y + 6);
    int marked = 0;
    for (int dy = 0; dy < 14; ++dy)
      for (int x = 80; x < 88; ++x) marked += shot.At(x, y + dy) != background;
    if (marked > 0) checked.push_back(item);
  }
  return checked;
}

// Script lines that move the pointer onto the menu bar, at a place of its own
// for each Marker (1..99), so that the log has a "DrawCursor" record there;
// the pointer then covers no drawing window.
inline std::string MarkerLines(int marker) { return "move " + std::to_string(500 + marker) + " 2\n"; }

// The log's records after Marker's first pointer record, up to Next's (or to
// the end when Next is 0).
inline std::vector<std::string> Between(const std::vector<std::string>& log, int marker, int next) {
  const auto record = [](int m) { return "DrawCursor " + std::to_string(500 + m) + " 2"; };
  auto from = std::find(log.begin(), log.end(), record(marker));
  EXPECT_NE(from, log.end()) << "marker " << marker;
  auto to = next == 0 ? log.end() : std::find(from, log.end(), record(next));
  EXPECT_TRUE(next == 0 || to != log.end()) << "marker " << next;
  return {from, to};
}

// The Line records drawn while the viewport was Area.
inline std::vector<std::string> LinesIn(const std::vector<std::string>& records, const Area& area) {
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string& record : records) {
    if (record.rfind("SetViewport ", 0) == 0) inside = record == area.Viewport();
    if (inside && record.rfind("Line ", 0) == 0) lines.push_back(record);
  }
  return lines;
}

// Records that contain Text.
inline int Count(const std::vector<std::string>& records, const std::string& text) {
  int count = 0;
  for (const std::string& record : records) count += record.find(text) != std::string::npos;
  return count;
}

// The load dialog on the screen; its client area starts at (100, 136). List
// rows are 14 pixels apart.
inline constexpr int NameLineX = 258, NameLineY = 164;
inline constexpr int FileListX = 130, FirstFileY = 205;
inline constexpr int DirListX = 258, FirstDirY = 233;
inline constexpr int OkX = 495, OkY = 161, CancelX = 495, CancelY = 201;

inline std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Script lines that open the load dialog and replace the text of its
// file-name line by Name, without confirming it.
inline std::string TypeInLoadDialog(const std::string& name) {
  return "key Alt+D\nkey L\nclick " + At(NameLineX, NameLineY) + "\nkey Backspace\ntype " + name + "\n";
}

}  // namespace viewer_test
