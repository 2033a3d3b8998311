// Helpers of the DXF tests: drawings written to temporary files with CR LF
// line ends, drawn through the recording driver into a chosen viewport.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/layers.h"
#include "dxf/reader.h"
#include "platform/config.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "tests/support/png_read.h"
#include "tests/support/recording_driver.h"

namespace dxftest {

// The lines, each ended by Ending.
inline std::string Ended(std::initializer_list<std::string_view> lines, std::string_view ending) {
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += ending;
  }
  return out;
}

// The lines joined by CR LF, the last one ended too.
inline std::string CrLf(std::initializer_list<std::string_view> lines) { return Ended(lines, "\r\n"); }

// The folder of this test process's drawings, removed with its files when
// the process ends, whether its tests passed or not. A forked child that
// ends through exit() runs this destructor too: only the process that made
// the folder removes it.
class SharedDir {
 public:
  SharedDir() : owner_(getpid()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "orbanex-dxf-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~SharedDir() {
    if (getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  SharedDir(const SharedDir&) = delete;
  SharedDir& operator=(const SharedDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  pid_t owner_;
};

inline const std::filesystem::path& TempDir() {
  static const SharedDir dir;
  return dir.Path();
}

// "/tmp/x/a.dxf" as the system writes it: "C:\tmp\x\a.dxf".
inline std::string DosPath(const std::filesystem::path& host) {
  std::string dos = "C:" + host.string();
  for (char& c : dos)
    if (c == '/') c = '\\';
  return dos;
}

inline std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = TempDir() / name;
  std::ofstream(path, std::ios::binary) << bytes;
  return DosPath(path);
}

// A drawing whose limits (0, 0)..(100, 100) map one unit to one pixel in a
// 101 x 101 viewport: x stays, y becomes 100 - y.
inline std::string UnitDrawing(std::initializer_list<std::string_view> entities) {
  std::string out = CrLf({"0", "SECTION", "2", "HEADER", "9", "$LIMMIN", "10", "0.0", "20", "0.0", "9",
                          "$LIMMAX", "10", "100.0", "20", "100.0", "0", "ENDSEC", "0", "SECTION", "2",
                          "ENTITIES"});
  out += CrLf(entities);
  return out + CrLf({"0", "ENDSEC", "0", "EOF"});
}

struct Drawn {
  std::uint8_t Result = 255;
  std::vector<std::string> Calls;
};

inline void BindViewport(std::int16_t maxX, std::int16_t maxY) {
  Recorder.Bind();
  DrvSetViewport(0, 0, maxX, maxY);
  Recorder.Clear();
}

// Draws Bytes as a file into a viewport (0, 0)..(MaxX, MaxY).
inline Drawn DrawBytes(const std::string& bytes, std::int16_t maxX = 100, std::int16_t maxY = 100) {
  const std::string path = WriteFile("drawing.dxf", bytes);
  BindViewport(maxX, maxY);
  Drawn drawn;
  drawn.Result = DrawDxfFile(path);
  drawn.Calls = Recorder.Calls;
  Recorder.Unbind();
  return drawn;
}

// The driver calls that the primitives called by Draw make in the same viewport.
inline std::vector<std::string> CallsOf(const std::function<void()>& draw, std::int16_t maxX = 100,
                                        std::int16_t maxY = 100) {
  BindViewport(maxX, maxY);
  draw();
  std::vector<std::string> calls = Recorder.Calls;
  Recorder.Unbind();
  return calls;
}

// The program directory's stroke font, loaded once for the texts of the
// drawings (a text drawn without a font ends the program).
inline void UseProgramFont() {
  if (FontLoaded()) return;
  const std::filesystem::path dir = TempDir() / "font-ini";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "ORBANEX.INI", std::ios::binary)
      << "[PATHS]\r\nFontDir=" << DosPath(PROGRAM_DIR) << "\r\n[hardware]\r\nFont=ORBANEX\r\n";
  const std::string savedDir = ApplicationDir, savedName = ApplicationName;
  ApplicationDir = DosPath(dir) + "\\";
  ApplicationName = "ORBANEX";
  LoadFont();
  ApplicationDir = savedDir;
  ApplicationName = savedName;
}

// The layer table as most tests want it: only layer "0" in colour 15.
inline void StandardLayers() {
  ClearLayerTable();
  AddLayer("0", 15);
}

struct ShotRun {
  int Status = -1;
  std::string Output;  // standard output
};

// Runs the build's dxfshot with Arguments (shell words), after the shell's
// variable assignments in Environment; standard error is dropped.
inline ShotRun RunDxfshot(const std::string& arguments, const std::string& environment = "") {
  const std::string command = environment + " '" + std::string(PROGRAM_DIR) + "/dxfshot' " + arguments + " 2>/dev/null";
  ShotRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe)) run.Output += chunk;
  const int status = pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// FNV-1a over the size and the decoded RGB pixels of a PNG; 0 when it cannot be read.
inline std::uint64_t PixelHash(const std::filesystem::path& path) {
  Picture picture;
  if (!ReadPng(path.string(), picture)) return 0;
  std::uint64_t hash = 0xCBF29CE484222325ull;
  auto add = [&](std::uint8_t byte) { hash = (hash ^ byte) * 0x100000001B3ull; };
  for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(picture.Width >> shift));
  for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(picture.Height >> shift));
  for (std::uint8_t byte : picture.Rgb) add(byte);
  return hash;
}

}  // namespace dxftest
