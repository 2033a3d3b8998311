// dxfshot: DXF drawings drawn by the viewer's interpreter on the headless
// driver, written as PNG or SVG pictures.
//
//   dxfshot [OPTIONS] DRAWING.DXF OUT [WIDTH HEIGHT]
//   dxfshot [OPTIONS] -o DIR DRAWING.DXF...
//   dxfshot [OPTIONS] --thumbnail SIZE DRAWING.DXF OUT.PNG
//   dxfshot [--reading=STRICT|FULL] --stats DRAWING.DXF
//
// A picture is WIDTH x HEIGHT pixels (316 x 223 by default, the client area
// of a tiled drawing window; up to 8192 x 8192): the drawing's mapping onto
// a viewport of that size, as a drawing window shows it. The configuration
// and the layer defaults come from ORBANEX.INI in the program's own
// directory and the user's own, as for the viewer; the driver is always the
// headless one, linked in (so its screen may have any size, and no driver
// file is loaded), and --reading chooses the reading over the
// configuration's "Reading" key. VDI_OPLOG=FILE writes the driver's
// operation log.
//
// Options: --svg writes the same line runs as SVG; --background white swaps
// white and black; --size WIDTHxHEIGHT; -o DIR draws every drawing named
// into DIR/NAME.png (or .svg), in one process, with a progress bar on
// standard error when it is a terminal; --thumbnail SIZE makes the longer
// side SIZE pixels with the drawing's aspect kept (the desktop's
// thumbnailer); --threads=N walks long drawings of the full reading with N
// worker threads (0: on one thread; the machine's number unless given), and
// --pieces=BYTES cuts every run of entities, however short, into pieces of
// about BYTES for them (to compare the walks).
// --stats writes no picture: one line "KIND drawn N skipped M"
// per entity kind met, sorted by kind.
//
// Exit status: 0 drawn, 1 the file cannot be opened, 2 the file cannot be
// interpreted, 3 a wrong call, a picture that cannot be written, or a
// program directory without what the drawing needs (the font); with several
// drawings the highest of theirs.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "drivers/core/frame.h"
#include "drivers/memory/memory_driver.h"
#include "dxf/full/pieces.h"
#include "dxf/header.h"
#include "dxf/layers.h"
#include "dxf/reading.h"
#include "platform/config.h"
#include "platform/cp437.h"
#include "platform/draw.h"
#include "platform/errors.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "tools/dxfshot/svg.h"

namespace {

constexpr int WrongCall = 3;

int Usage() {
  std::fprintf(stderr,
               "usage: dxfshot [OPTIONS] DRAWING.DXF OUT [WIDTH HEIGHT]\n"
               "       dxfshot [OPTIONS] -o DIR DRAWING.DXF...\n"
               "       dxfshot [OPTIONS] --thumbnail SIZE DRAWING.DXF OUT.PNG\n"
               "       dxfshot [--reading=STRICT|FULL] --stats DRAWING.DXF\n"
               "options: --svg  --background black|white  --size WIDTHxHEIGHT  --reading=STRICT|FULL  --threads=N  --pieces=BYTES\n");
  return WrongCall;
}

// The call: options, then the files (and the size).
struct Call {
  std::optional<DxfReading> Reading;
  std::optional<int> Threads;
  std::optional<std::size_t> Pieces;
  bool Stats = false;
  bool Svg = false;
  bool White = false;
  int Width = 316, Height = 223;
  int Thumbnail = 0;  // the longer side; 0: none
  std::string OutDir;  // -o
  std::vector<std::string> Words;
};

bool ParseSide(const std::string& text, int& value) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::stoi(text);
  if (number < 1 || number > vdi::MaxScreenSide) return false;
  value = number;
  return true;
}

bool ParseCall(int argc, char** argv, Call& call) {
  const auto next = [&](int& i, std::string& value) {
    if (i + 1 >= argc) return false;
    value = argv[++i];
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    std::string value;
    if (word == "--stats") {
      call.Stats = true;
    } else if (word == "--svg") {
      call.Svg = true;
    } else if (word.rfind("--reading=", 0) == 0) {
      DxfReading reading{};
      if (!ParseDxfReading(word.substr(10), reading)) return false;
      call.Reading = reading;
    } else if (word.rfind("--threads=", 0) == 0) {
      const std::string number = word.substr(10);
      if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos) return false;
      call.Threads = std::stoi(number);
    } else if (word.rfind("--pieces=", 0) == 0) {
      const std::string number = word.substr(9);
      if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos ||
          std::stoul(number) == 0)
        return false;
      call.Pieces = std::stoul(number);
    } else if (word == "--background") {
      if (!next(i, value) || (value != "white" && value != "black")) return false;
      call.White = value == "white";
    } else if (word == "--size") {
      const auto x = next(i, value) ? value.find('x') : std::string::npos;
      if (x == std::string::npos || !ParseSide(value.substr(0, x), call.Width) ||
          !ParseSide(value.substr(x + 1), call.Height))
        return false;
    } else if (word == "--thumbnail") {
      if (!next(i, value) || !ParseSide(value, call.Thumbnail)) return false;
    } else if (word == "-o") {
      if (!next(i, call.OutDir) || call.OutDir.empty()) return false;
    } else if (word.size() > 1 && word[0] == '-') {
      return false;
    } else {
      call.Words.push_back(word);
    }
  }
  const std::size_t n = call.Words.size();
  if (call.Stats) return n == 1 && call.OutDir.empty() && call.Thumbnail == 0 && !call.Svg;
  if (!call.OutDir.empty()) return n >= 1;
  if (n == 4) return ParseSide(call.Words[2], call.Width) && ParseSide(call.Words[3], call.Height);
  return n == 2;
}

const char* ResultWords(std::uint8_t result) {
  switch (result) {
    case DxfDrawn: return "gezeichnet";
    case DxfCannotOpen: return "kann nicht geöffnet werden";
    default: return "kann nicht interpretiert werden";
  }
}

// The layer table as the configuration seeds it; every drawing starts from
// it, as every redraw of a window does.
class Layers {
 public:
  void Seed() {
    LoadLayerDefaults();
    start_ = LayerTable();
  }
  void Restore() const {
    ClearLayerTable();
    for (const LayerEntry& entry : start_)
      if (!entry.Name.empty()) AddLayer(entry.Name, entry.Colour);
  }

 private:
  std::array<LayerEntry, LayerTableSize> start_{};
};

// The drawing once more on a screen of Width x Height, cleared.
std::uint8_t DrawOn(const std::string& drawing, int width, int height, const Layers& layers) {
  vdi::SetMemoryScreenSize(width, height);
  SetViewport(0, 0, static_cast<std::int16_t>(width - 1), static_cast<std::int16_t>(height - 1));
  ClearViewport();
  layers.Restore();
  return DrawDxfFile(ToCp437(drawing));
}

// The box of the pixels that differ from the background, or the whole
// screen when there are none.
void InkBox(int& x1, int& y1, int& x2, int& y2) {
  const vdi::Screen& screen = vdi::MemoryScreen();
  const std::uint8_t* pixels = screen.Pixels();
  const int w = screen.Width(), h = screen.Height();
  const std::uint8_t background = pixels[0];
  x1 = w, y1 = h, x2 = -1, y2 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[std::size_t(y) * w + x] != background)
        x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
  if (x2 < 0) x1 = 0, y1 = 0, x2 = w - 1, y2 = h - 1;
}

// Writes the screen's part (x, y, w, h) as a PNG; with White, white and
// black swap.
bool WritePicture(const std::string& path, int x, int y, int w, int h, bool white, std::string& error) {
  const vdi::Screen& screen = vdi::MemoryScreen();
  const std::uint8_t* pixels = screen.Pixels() + std::size_t(y) * screen.Width() + x;
  if (!white) return vdi::WriteIndexedPng(path, pixels, w, h, screen.Width(), error);
  std::vector<std::uint8_t> swapped(std::size_t(w) * h);
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column) {
      const std::uint8_t pixel = pixels[std::size_t(row) * screen.Width() + column];
      swapped[std::size_t(row) * w + column] = pixel == 0 ? 15 : pixel == 15 ? 0 : pixel;
    }
  return vdi::WriteIndexedPng(path, swapped.data(), w, h, w, error);
}

// The longer side Size, the other after the drawing's aspect. The strict
// reading stretches the limits over the viewport: their aspect is the
// drawing's. The full reading fits what it draws into the viewport keeping
// its aspect: drawn into a square, the ink shows it.
struct Area {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

Area ThumbnailArea(const std::string& drawing, int size, const Layers& layers, std::uint8_t& result) {
  if (ReadingInForce() == DxfReading::Full) {
    result = DrawOn(drawing, size, size, layers);
    int x1, y1, x2, y2;
    InkBox(x1, y1, x2, y2);
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    // The ink's aspect with the longer side Size, centred on the ink.
    if (w >= h) {
      const int high = std::clamp(static_cast<int>(std::lround(double(size) * h / w)), 1, size);
      return {0, std::clamp(y1 - (high - h) / 2, 0, size - high), size, high};
    }
    const int wide = std::clamp(static_cast<int>(std::lround(double(size) * w / h)), 1, size);
    return {std::clamp(x1 - (wide - w) / 2, 0, size - wide), 0, wide, size};
  }
  ResetHeader();
  result = DrawOn(drawing, 1, 1, layers);
  const double wide = std::abs(Header.LimMax.X - Header.LimMin.X), high = std::abs(Header.LimMax.Y - Header.LimMin.Y);
  const double dx = wide > 0 ? wide : 15.0, dy = high > 0 ? high : 11.25;
  const auto side = [size](double part) { return std::clamp(static_cast<int>(size * part + 0.5), 1, size); };
  const int w = dx >= dy ? size : side(dx / dy), h = dx >= dy ? side(dy / dx) : size;
  result = DrawOn(drawing, w, h, layers);
  return {0, 0, w, h};
}

// One drawing into one picture; the drawing's status, or WrongCall when the
// picture cannot be written.
int Shoot(const Call& call, const std::string& drawing, const std::string& out, const Layers& layers) {
  std::uint8_t result = DxfDrawn;
  Area area{0, 0, call.Width, call.Height};
  if (call.Svg) StartSvg(call.Width, call.Height);
  if (call.Thumbnail > 0) {
    area = ThumbnailArea(drawing, call.Thumbnail, layers, result);
    if (call.Svg) StartSvg(area.Width, area.Height);
    if (call.Svg) result = DrawOn(drawing, area.Width, area.Height, layers), area.X = area.Y = 0;
  } else {
    result = DrawOn(drawing, call.Width, call.Height, layers);
  }
  std::string error;
  const bool written = call.Svg ? FinishSvg(out, call.White, error)
                                : WritePicture(out, area.X, area.Y, area.Width, area.Height, call.White, error);
  if (!written) {
    std::fprintf(stderr, "dxfshot: cannot write %s: %s\n", out.c_str(), error.c_str());
    return WrongCall;
  }
  return result;
}

std::string PictureName(const Call& call, const std::string& drawing) {
  return (std::filesystem::path(call.OutDir) / std::filesystem::path(drawing).stem()).string() +
         (call.Svg ? ".svg" : ".png");
}

void ShowProgress(std::size_t done, std::size_t all) {
  constexpr int Bar = 40;
  const int filled = static_cast<int>(Bar * done / std::max<std::size_t>(all, 1));
  std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(), std::string(Bar - filled, '.').c_str(),
               done, all);
  if (done == all) std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  Call call;
  if (!ParseCall(argc, argv, call)) return Usage();
  SetDxfReading(call.Reading);
  PieceWalk walk = DefaultPieceWalk();
  if (call.Threads) walk.Workers = *call.Threads;
  if (call.Pieces) walk.PieceBytes = *call.Pieces, walk.LeastBytes = 0;
  SetPieceWalk(walk);

  InitPlatform();
  SuppressErrorReport();
  ApplicationName = "ORBANEX";
  // The configuration as the viewer reads it, with the headless driver.
  IniSetOverride("hardware", "video", "MEMORY");
  Layers layers;
  layers.Seed();
  vdi::SetMemoryScreenSize(call.Width, call.Height);
  if (!OpenLinkedGraphics(call.Svg ? BindRecording : VdiBind)) {
    const std::int16_t code = GraphResult();
    std::fprintf(stderr, "dxfshot: no headless screen (%d: %s)\n", code, ToUtf8(ErrorText(code)).c_str());
    return WrongCall;
  }
  if (!LoadFont()) {
    const std::int16_t code = GraphResult();
    CloseGraphics();
    std::fprintf(stderr, "dxfshot: no font (%d: %s)\n", code, ToUtf8(ErrorText(code)).c_str());
    return WrongCall;
  }
  HideMouse();  // the pointer stays off the picture

  if (call.Stats) {
    CountDxfKinds(true);
    const std::uint8_t result = DrawOn(call.Words[0], call.Width, call.Height, layers);
    CloseGraphics();
    for (const auto& [kind, count] : DxfKindCounts())
      std::printf("%s drawn %ld skipped %ld\n", ToUtf8(kind).c_str(), count.Drawn, count.Skipped);
    return result;
  }

  std::vector<std::pair<std::string, std::string>> jobs;  // drawing, picture
  if (call.OutDir.empty()) {
    jobs.emplace_back(call.Words[0], call.Words[1]);
  } else {
    std::error_code ignored;
    std::filesystem::create_directories(call.OutDir, ignored);
    for (const std::string& drawing : call.Words) jobs.emplace_back(drawing, PictureName(call, drawing));
  }
  const bool progress = !call.OutDir.empty() && isatty(STDERR_FILENO);
  int status = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const auto& [drawing, out] = jobs[i];
    const int result = Shoot(call, drawing, out, layers);
    status = std::max(status, result);
    if (result != WrongCall)
      std::printf("%s: DXF %s (%d)\n", drawing.c_str(), ResultWords(static_cast<std::uint8_t>(result)), result);
    if (progress) ShowProgress(i + 1, jobs.size());
  }
  CloseGraphics();
  return status;
}
