// Cost per call of the drawing primitives and of stroke text, side by side
// on the headless driver MEMORY.VDI (pixels drawn into its screen) and on a
// driver whose operations do nothing (clipping, polygon arithmetic and font
// decoding alone).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/config.h"
#include "platform/dos.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/text.h"

namespace {

std::int16_t view[4] = {0, 0, 639, 479};

const VdiOps silent = {
    .DrvInit = [] { return 0; },
    .DrvClose = [] {},
    .GetMaxX = []() -> std::int16_t { return 639; },
    .GetMaxY = []() -> std::int16_t { return 479; },
    .GetMaxColour = []() -> std::uint8_t { return 15; },
    .GetCharWidth = []() -> std::uint8_t { return 8; },
    .GetCharHeight = []() -> std::uint8_t { return 14; },
    .GetViewMaxX = []() -> std::int16_t { return view[2] - view[0]; },
    .GetViewMaxY = []() -> std::int16_t { return view[3] - view[1]; },
    .ImageSize = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t) -> std::int32_t { return 0; },
    .SetViewport = [](std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
      view[0] = x1, view[1] = y1, view[2] = x2, view[3] = y2;
    },
    .GetViewport = [](std::int16_t* c) {
      for (int i = 0; i < 4; ++i) c[i] = view[i];
    },
    .SetLinePattern = [](std::uint16_t) {},
    .GetLinePattern = []() -> std::uint16_t { return 0xFF; },
    .SetWriteMode = [](std::uint8_t) {},
    .GetWriteMode = []() -> std::uint8_t { return 0; },
    .GetDriverFlags = []() -> std::uint16_t { return 1; },
    .CursorStart = [](std::int16_t, std::int16_t) {},
    .CursorStop = [](std::int16_t, std::int16_t) {},
    .EraseCursor = [](std::int16_t, std::int16_t) {},
    .DrawCursor = [](std::int16_t, std::int16_t) {},
    .OutText = [](std::int16_t, std::int16_t, const std::uint8_t*, std::uint8_t, std::uint8_t) {},
    .FillBar = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t) {},
    .GetImage = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, void*) {},
    .PutImage = [](std::int16_t, std::int16_t, const void*, std::uint8_t) {},
    .SetScreenBackground = [](std::uint8_t) {},
    .Line = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t) {},
    .InvertBar = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t) {},
    .DrawBitmap = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t, std::uint8_t,
                     const std::uint8_t*) {},
    .PutPixel = [](std::int16_t, std::int16_t, std::uint8_t) {},
    .CopyArea = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {},
    .SetCursorShape = [](const std::uint8_t*) {},
    .Poll = [] { return int{VdiPollOk}; },
    .TickCount = []() -> std::uint32_t { return 0; },
    .ShiftState = []() -> std::uint8_t { return 0; },
    .MouseReset = [] { return 0; },
    .MouseRead = [](std::uint16_t* x, std::uint16_t* y, std::uint16_t* b) { *x = 0, *y = 0, *b = 0; },
    .MouseWarp = [](std::int16_t, std::int16_t) {},
    .Sound = [](std::uint16_t) {},
    .NoSound = [] {},
};

// The program directory's configuration, pointed at its drivers and font.
std::string MakeConfiguration() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/orbanex_bench_XXXXXX";
    if (!mkdtemp(pattern)) return std::string();
    const std::string path = pattern;
    static const std::string made = path;  // removed when the benchmark ends
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    const std::string programDir = DosPathOfHost(PROGRAM_DIR);
    std::ofstream(path + "/ORBANEX.INI", std::ios::binary)
        << "[Paths]\r\nFontDir=" << programDir << "\r\nVDIDir=" << programDir
        << "\r\n[Hardware]\r\nFont=ORBANEX\r\nvideo=MEMORY\r\n";
    return path;
  }();
  ApplicationDir = DosPathOfHost(dir) + "\\";
  ApplicationName = "ORBANEX";
  return dir;
}

bool LoadProgramFont() {
  static const bool loaded = [] {
    MakeConfiguration();
    return LoadFont();
  }();
  return loaded;
}

enum class Target { Headless, Silent };

// Binds the driver for one benchmark run; false when it cannot be had.
bool Use(Target target, benchmark::State& state) {
  if (!LoadProgramFont()) {
    state.SkipWithError("ORBANEX.FNT not loaded");
    return false;
  }
  if (target == Target::Silent) {
    UseDriverTable(&silent);
    return true;
  }
  unsetenv("VDI_SCRIPT");
  unsetenv("VDI_SHOT");
  unsetenv("VDI_OPLOG");
  MakeConfiguration();
  if (!OpenGraphics()) {
    state.SkipWithError("MEMORY.VDI not loaded");
    return false;
  }
  return true;
}

void Release(Target target) {
  if (target == Target::Silent) UnloadDriverTable();
  else CloseGraphics();
}

template <Target T>
void LineInside(benchmark::State& state) {
  if (!Use(T, state)) return;
  for (auto _ : state) DrawLine(10, 20, 600, 400, 1);
  Release(T);
}

template <Target T>
void LineCutTwice(benchmark::State& state) {
  if (!Use(T, state)) return;
  for (auto _ : state) DrawLine(-300, -200, 900, 700, 1);
  Release(T);
}

template <Target T>
void LineOutside(benchmark::State& state) {
  if (!Use(T, state)) return;
  for (auto _ : state) DrawLine(-300, -200, -10, 700, 1);
  Release(T);
}

template <Target T>
void Circle(benchmark::State& state) {
  if (!Use(T, state)) return;
  const auto radius = static_cast<std::int16_t>(state.range(0));
  for (auto _ : state) DrawCircle(320, 240, radius, 1);
  Release(T);
}

template <Target T>
void Arc(benchmark::State& state) {
  if (!Use(T, state)) return;
  for (auto _ : state) DrawArc(320, 240, 30, 300, 100, 1);
  Release(T);
}

template <Target T>
void StrokeText(benchmark::State& state) {
  if (!Use(T, state)) return;
  const std::string text = Cp437Text("Grundriß Erdgeschoß, Maßstab 1:50");
  for (auto _ : state) DrawStrokeText(10, 200, 20, 20, text, 1);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(text.size()));
  Release(T);
}

BENCHMARK(LineInside<Target::Headless>);
BENCHMARK(LineInside<Target::Silent>);
BENCHMARK(LineCutTwice<Target::Headless>);
BENCHMARK(LineCutTwice<Target::Silent>);
BENCHMARK(LineOutside<Target::Headless>);
BENCHMARK(LineOutside<Target::Silent>);
BENCHMARK(Circle<Target::Headless>)->Arg(5)->Arg(50)->Arg(200);
BENCHMARK(Circle<Target::Silent>)->Arg(5)->Arg(50)->Arg(200);
BENCHMARK(Arc<Target::Headless>);
BENCHMARK(Arc<Target::Silent>);
BENCHMARK(StrokeText<Target::Headless>);
BENCHMARK(StrokeText<Target::Silent>);

}  // namespace

int main(int argc, char** argv) {
  HeapReset();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
