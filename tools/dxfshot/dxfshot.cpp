// dxfshot [--reading=STRICT|FULL] DRAWING.DXF OUT.PNG [WIDTH HEIGHT]
// dxfshot [--reading=STRICT|FULL] --stats DRAWING.DXF
//
// Draws one DXF file with the viewer's interpreter on the headless driver
// MEMORY.VDI into a drawing area of WIDTH x HEIGHT pixels (316 x 223 by
// default, the client area of a tiled drawing window) at the top left of the
// screen, and writes that area as a PNG. The configuration and the layer
// defaults come from ORBANEX.INI in the program's own directory, as for the
// viewer; only the driver is always the headless one, and --reading chooses
// the reading over the configuration's "Reading" key. VDI_OPLOG=FILE also
// writes the driver's operation log.
//
// --stats writes no picture: it draws the file into the default area and
// prints one line "KIND drawn N skipped M" per entity kind met, sorted by
// kind; entities inside inserted blocks count as often as they are drawn.
//
// Exit status: 0 drawn, 1 the file cannot be opened, 2 the file cannot be
// interpreted, 3 a wrong call or a program directory without what the
// drawing needs (driver, font).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/core/frame.h"
#include "dxf/layers.h"
#include "dxf/reading.h"
#include "platform/config.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/draw.h"
#include "platform/errors.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace {

constexpr int WrongCall = 3;

int Usage() {
  std::fprintf(stderr,
               "usage: dxfshot [--reading=STRICT|FULL] DRAWING.DXF OUT.PNG [WIDTH HEIGHT]\n"
               "       dxfshot [--reading=STRICT|FULL] --stats DRAWING.DXF\n");
  return WrongCall;
}

// The call: options first, then the files and the size.
struct Call {
  std::optional<DxfReading> Reading;
  bool Stats = false;
  std::vector<std::string> Words;
};

bool ParseCall(int argc, char** argv, Call& call) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--stats") {
      call.Stats = true;
    } else if (word.rfind("--reading=", 0) == 0) {
      DxfReading reading{};
      if (!ParseDxfReading(word.substr(10), reading)) return false;
      call.Reading = reading;
    } else if (word.rfind("--", 0) == 0) {
      return false;
    } else {
      call.Words.push_back(word);
    }
  }
  const std::size_t n = call.Words.size();
  return call.Stats ? n == 1 : n == 2 || n == 4;
}

bool ParseSize(const char* text, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < 1 || number > 32767) return false;
  value = static_cast<int>(number);
  return true;
}

// The program directory's configuration with the headless driver named, in
// a private directory that goes when the run ends.
class PrivateConfiguration {
 public:
  bool Make(const std::string& programDirDos, std::string& error) {
    const std::optional<std::string> host = ExistingHostPath(programDirDos + "ORBANEX.INI");
    std::string text;
    if (host) {
      std::ifstream in(*host, std::ios::binary);
      std::ostringstream all;
      all << in.rdbuf();
      text = all.str();
    }
    std::string out;
    bool named = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::string key = line.substr(0, 6);
      UpCaseString(key);
      if (key == "VIDEO=") {
        line = "video=MEMORY" + std::string(line.empty() || line.back() != '\r' ? "" : "\r");
        named = true;
      }
      out += line + "\n";
    }
    if (!named) {
      error = "no video key in " + (host ? *host : programDirDos + "ORBANEX.INI");
      return false;
    }
    char pattern[] = "/tmp/dxfshot-XXXXXX";
    if (!mkdtemp(pattern)) {
      error = "cannot make a temporary directory";
      return false;
    }
    dir_ = pattern;
    std::ofstream(dir_ / "ORBANEX.INI", std::ios::binary) << out;
    return true;
  }
  ~PrivateConfiguration() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  std::string DosDir() const { return DosPathOfHost(dir_.string()) + "\\"; }
  std::filesystem::path HostDir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// Copies the top-left Width x Height pixels of the driver's screenshot.
bool CropPng(const std::string& from, const std::string& to, int width, int height, std::string& error) {
  std::vector<std::uint8_t> pixels;
  int fullWidth = 0, fullHeight = 0;
  if (!vdi::ReadIndexedPng(from, pixels, fullWidth, fullHeight, error)) return false;
  if (width > fullWidth || height > fullHeight) {
    error = "the screenshot is smaller than the area";
    return false;
  }
  return vdi::WriteIndexedPng(to, pixels.data(), width, height, fullWidth, error);
}

const char* ResultWords(std::uint8_t result) {
  switch (result) {
    case DxfDrawn: return "gezeichnet";
    case DxfCannotOpen: return "kann nicht geöffnet werden";
    default: return "kann nicht interpretiert werden";
  }
}

}  // namespace

int main(int argc, char** argv) {
  Call call;
  if (!ParseCall(argc, argv, call)) return Usage();
  int width = 316, height = 223;
  if (call.Words.size() == 4 && (!ParseSize(call.Words[2].c_str(), width) || !ParseSize(call.Words[3].c_str(), height)))
    return Usage();
  const std::string drawing = call.Words[0];
  const std::string png = call.Stats ? std::string() : call.Words[1];
  SetDxfReading(call.Reading);

  InitPlatform();
  SuppressErrorReport();
  ApplicationName = "ORBANEX";
  PrivateConfiguration configuration;
  std::string error;
  if (!configuration.Make(ApplicationDir, error)) {
    std::fprintf(stderr, "dxfshot: %s\n", error.c_str());
    return WrongCall;
  }
  // The seeding reads the program directory's own configuration.
  LoadLayerDefaults();
  const std::string programDir = ApplicationDir;
  ApplicationDir = configuration.DosDir();

  const std::string shot = (configuration.HostDir() / "screen.png").string();
  setenv("VDI_SHOT", shot.c_str(), 1);
  if (!OpenGraphics()) {
    const std::int16_t code = GraphResult();
    std::fprintf(stderr, "dxfshot: no headless driver (%d: %s)\n", code, ToUtf8(ErrorText(code)).c_str());
    return WrongCall;
  }
  if (!LoadFont()) {
    const std::int16_t code = GraphResult();
    CloseGraphics();
    std::fprintf(stderr, "dxfshot: no font (%d: %s)\n", code, ToUtf8(ErrorText(code)).c_str());
    return WrongCall;
  }
  const int screenWidth = GetMaxX() + 1, screenHeight = GetMaxY() + 1;
  if (width > screenWidth || height > screenHeight) {
    CloseGraphics();
    std::fprintf(stderr, "dxfshot: the area must fit the screen of %d x %d pixels\n", screenWidth, screenHeight);
    return WrongCall;
  }
  HideMouse();  // the pointer stays off the picture
  SetViewport(0, 0, static_cast<std::int16_t>(width - 1), static_cast<std::int16_t>(height - 1));
  ClearViewport();
  CountDxfKinds(call.Stats);
  const std::uint8_t result = DrawDxfFile(ToCp437(drawing));
  CloseGraphics();
  ApplicationDir = programDir;
  if (call.Stats) {
    for (const auto& [kind, count] : DxfKindCounts())
      std::printf("%s drawn %ld skipped %ld\n", ToUtf8(kind).c_str(), count.Drawn, count.Skipped);
    return result;
  }

  if (!CropPng(shot, png, width, height, error)) {
    std::fprintf(stderr, "dxfshot: cannot write %s: %s\n", png.c_str(), error.c_str());
    return WrongCall;
  }
  std::printf("%s: DXF %s (%d)\n", drawing.c_str(), ResultWords(result), result);
  return result;
}
