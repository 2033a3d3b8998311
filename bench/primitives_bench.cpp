// Cost per call of the drawing primitives and of stroke text, on a driver
// whose operations do nothing: what is measured is clipping, the polygon
// arithmetic and the font decoding, not pixel work.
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
long lines = 0;  // keeps the calls from being optimised away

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
    .Line = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::uint8_t) { ++lines; },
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

void LineInside(benchmark::State& state) {
  for (auto _ : state) DrawLine(10, 20, 600, 400, 1);
  benchmark::DoNotOptimize(lines);
}
BENCHMARK(LineInside);

void LineCutTwice(benchmark::State& state) {
  for (auto _ : state) DrawLine(-300, -200, 900, 700, 1);
  benchmark::DoNotOptimize(lines);
}
BENCHMARK(LineCutTwice);

void LineOutside(benchmark::State& state) {
  for (auto _ : state) DrawLine(-300, -200, -10, 700, 1);
  benchmark::DoNotOptimize(lines);
}
BENCHMARK(LineOutside);

void Circle(benchmark::State& state) {
  const auto radius = static_cast<std::int16_t>(state.range(0));
  for (auto _ : state) DrawCircle(320, 240, radius, 1);
  benchmark::DoNotOptimize(lines);
}
BENCHMARK(Circle)->Arg(5)->Arg(50)->Arg(200);

void Arc(benchmark::State& state) {
  for (auto _ : state) DrawArc(320, 240, 30, 300, 100, 1);
  benchmark::DoNotOptimize(lines);
}
BENCHMARK(Arc);

// The font of the program directory, through a configuration of our own.
bool LoadProgramFont() {
  static const bool loaded = [] {
    char pattern[] = "/tmp/orbanex_bench_XXXXXX";
    if (!mkdtemp(pattern)) return false;
    const std::string dir = pattern;
    std::ofstream(dir + "/ORBANEX.INI", std::ios::binary)
        << "[Paths]\r\nFontDir=" << DosPathOfHost(PROGRAM_DIR) << "\r\n[Hardware]\r\nFont=ORBANEX\r\n";
    ApplicationDir = DosPathOfHost(dir) + "\\";
    ApplicationName = "ORBANEX";
    const bool ok = LoadFont();
    std::filesystem::remove_all(dir);
    return ok;
  }();
  return loaded;
}

void StrokeText(benchmark::State& state) {
  if (!LoadProgramFont()) {
    state.SkipWithError("ORBANEX.FNT not loaded");
    return;
  }
  const std::string text = Cp437Text("Grundriß Erdgeschoß, Maßstab 1:50");
  for (auto _ : state) DrawStrokeText(10, 200, 20, 20, text, 1);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(text.size()));
  benchmark::DoNotOptimize(lines);
}
BENCHMARK(StrokeText);

}  // namespace

int main(int argc, char** argv) {
  HeapReset();
  UseDriverTable(&silent);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
