// dxfshot DRAWING.DXF OUT.PNG [WIDTH HEIGHT]
//
// Draws one DXF file with the viewer's interpreter on the headless driver
// MEMORY.VDI into a drawing area of WIDTH x HEIGHT pixels (316 x 223 by
// default, the client area of a tiled drawing window) at the top left of the
// screen, and writes that area as a PNG. The configuration and the layer
// defaults come from ORBANEX.INI in the program's own directory and the
// user's own, as for the viewer; only the driver is always the headless one. VDI_OPLOG=FILE also
// writes the driver's operation log.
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
#include <sstream>
#include <string>
#include <vector>

#include "drivers/core/frame.h"
#include "dxf/layers.h"
#include "dxf/reader.h"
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
  std::fprintf(stderr, "usage: dxfshot DRAWING.DXF OUT.PNG [WIDTH HEIGHT]\n");
  return WrongCall;
}

bool ParseSize(const char* text, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < 1 || number > 32767) return false;
  value = static_cast<int>(number);
  return true;
}

// A private directory for the driver's screenshot, gone when the run ends.
class ScratchDir {
 public:
  bool Make() {
    char pattern[] = "/tmp/dxfshot-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    dir_ = pattern;
    return true;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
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
  if (argc != 3 && argc != 5) return Usage();
  int width = 316, height = 223;
  if (argc == 5 && (!ParseSize(argv[3], width) || !ParseSize(argv[4], height))) return Usage();
  const std::string drawing = argv[1];
  const std::string png = argv[2];

  InitPlatform();
  SuppressErrorReport();
  ApplicationName = "ORBANEX";
  // The configuration as the viewer reads it, with the headless driver.
  IniSetOverride("hardware", "video", "MEMORY");
  ScratchDir configuration;
  if (!configuration.Make()) {
    std::fprintf(stderr, "dxfshot: cannot make a temporary directory\n");
    return WrongCall;
  }
  std::string error;
  LoadLayerDefaults();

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
  const std::uint8_t result = DrawDxfFile(ToCp437(drawing));
  CloseGraphics();

  if (!CropPng(shot, png, width, height, error)) {
    std::fprintf(stderr, "dxfshot: cannot write %s: %s\n", png.c_str(), error.c_str());
    return WrongCall;
  }
  std::printf("%s: DXF %s (%d)\n", drawing.c_str(), ResultWords(result), result);
  return result;
}
