// Speed of the viewer as the user meets it, on the headless screen in this
// process (not a test):
//   viewer_bench load DRAWING.DXF ROUNDS   from the load dialog's OK (Enter on
//       the typed name) to the drawn window 1: the name taken, the file list
//       reloaded, the file tested, the screen under the dialog put back, the
//       drawing read and drawn
//   viewer_bench tile ROUNDS A B C D       TileWindows with the four drawings:
//       the main area cleared, four windows opened and each drawn
// Each prints the median, the fastest and the slowest round.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/program_dir.h"
#include "dxf/layers.h"
#include "dxf/reader.h"
#include "kernel/application.h"
#include "platform/bios.h"
#include "platform/config.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/driver_api.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "viewer/viewer.h"

extern "C" const VdiOps* VdiBind(const VdiHost* host);

namespace {

using Clock = std::chrono::steady_clock;

// The user's keys, handed to the keyboard one per poll when the buffer is
// empty. The clock starts when the last one (Enter) is handed over.
struct Keyboard {
  std::deque<KeyStroke> Keys;
  Clock::time_point EnterAt;
} keyboard;

int BenchPoll() {
  if (keyboard.Keys.empty() || BiosKeysWaiting() > 0) return VdiPollOk;
  const KeyStroke key = keyboard.Keys.front();
  keyboard.Keys.pop_front();
  if (keyboard.Keys.empty()) keyboard.EnterAt = Clock::now();
  BiosPutKey(key.Character, key.Scan);
  return VdiPollOk;
}

// The viewer as it starts, tiled with window 1 current, on an in-process
// headless screen whose poll is BenchPoll.
bool StartViewer() {
  unsetenv("VDI_SCRIPT");
  unsetenv("VDI_SHOT");
  unsetenv("VDI_OPLOG");
  if (OpenApplication(ViewerCommand, 0, ViewerName) != 0) return false;
  static VdiOps ops = *VdiBind(DriverHost());
  ops.Poll = BenchPoll;
  UseDriverTable(&ops);
  DrvInit();
  Viewer.MainClient = MainClientId();
  LoadLayerDefaults();
  Viewer.StartLayers = LayerTable();
  Viewer.ViewerMenu = GetMenuTree();
  SelectClient(Viewer.MainClient);
  TileWindows();
  return true;
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const std::size_t n = ms.size();
  const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
  std::printf("  %-44s median %9.3f ms  (%.3f .. %.3f, %zu rounds)\n", what, median, ms.front(), ms.back(), n);
}

std::string DosOf(const std::string& file) { return DosPathOfHost(std::filesystem::absolute(file).string()); }

bool Drawable(const std::string& dosFile) {
  SelectClient(Viewer.DrawingWindow[0]);
  if (DrawDxfFile(dosFile) == DxfDrawn) return true;
  std::fprintf(stderr, "viewer_bench: %s is no drawing that the viewer draws\n", ToUtf8(dosFile).c_str());
  return false;
}

int Load(const std::string& file, int rounds) {
  const std::string dos = DosOf(file);
  const std::string name = std::filesystem::path(file).filename().string();
  if (name.size() > 20) {
    std::fprintf(stderr, "viewer_bench: the file-name line takes 20 characters, not %s\n", name.c_str());
    return 2;
  }
  if (!Drawable(dos)) return 2;
  Viewer.DrawingDir = DosOf(std::filesystem::path(file).parent_path().string());
  std::vector<double> ms;
  for (int round = 0; round < rounds; ++round) {
    // Tab, Tab: the file-name line; Backspace empties it; the name; Enter.
    keyboard.Keys = {{9, 0x0F}, {9, 0x0F}, {8, 0x0E}};
    for (char c : name) keyboard.Keys.push_back({static_cast<std::uint8_t>(c), 0});
    keyboard.Keys.push_back({13, 0x1C});
    Viewer.DrawingFile[0].clear();
    SelectClient(Viewer.MainClient);
    LoadDrawing();
    const Clock::time_point drawn = Clock::now();
    if (!keyboard.Keys.empty() || Viewer.DrawingFile[0].empty()) {
      std::fprintf(stderr, "viewer_bench: the dialog did not take the name\n");
      return 2;
    }
    ms.push_back(Milliseconds(drawn - keyboard.EnterAt));
  }
  const double kilobytes = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
  if (kilobytes < 1024)
    std::printf("%s: %.1f KB into window 1 (316 x 223)\n", file.c_str(), kilobytes);
  else
    std::printf("%s: %.1f MB into window 1 (316 x 223)\n", file.c_str(), kilobytes / 1024);
  Report("OK in the load dialog to the drawn window", ms);
  return 0;
}

int Tile(int rounds, const std::vector<std::string>& files) {
  for (int n = 0; n < 4; ++n) {
    Viewer.DrawingFile[n] = DosOf(files[n]);
    if (!Drawable(Viewer.DrawingFile[n])) return 2;
  }
  std::vector<double> ms;
  for (int round = 0; round < rounds; ++round) {
    ZoomWindow();  // closes the four windows; the main area is the viewport
    const Clock::time_point start = Clock::now();
    TileWindows();
    ms.push_back(Milliseconds(Clock::now() - start));
  }
  std::printf("four windows (316 x 223 each):");
  for (const std::string& file : files) std::printf(" %s", std::filesystem::path(file).filename().c_str());
  std::printf("\n");
  Report("TileWindows with four drawings", ms);
  return 0;
}

int Usage() {
  std::fprintf(stderr, "usage: viewer_bench load DRAWING.DXF ROUNDS | viewer_bench tile ROUNDS A B C D\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool load = args.size() == 3 && args[0] == "load";
  const bool tile = args.size() == 6 && args[0] == "tile";
  if (!load && !tile) return Usage();
  const int rounds = std::atoi(args[load ? 2 : 1].c_str());
  if (rounds < 1) return Usage();
  InitPlatform();
  SuppressErrorReport();
  const std::string dir = MakeProgramDir("orbanex_viewer_bench");
  if (dir.empty() || !StartViewer()) {
    std::fprintf(stderr, "viewer_bench: the viewer did not start\n");
    return 2;
  }
  const int status = load ? Load(args[1], rounds) : Tile(rounds, {args.begin() + 2, args.end()});
  CloseApplication();
  std::filesystem::remove_all(dir);
  return status;
}
