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
#include "bench/silent_driver.h"

namespace {


// The program directory's configuration, pointed at its drivers and font.
std::string MakeConfiguration() {
  // The directory is made on the first call only, and its path is kept for the life of the
  // process. An empty path after a failed mkdtemp is kept too, with no second try.
  static const std::string dir = [] {
    char pattern[] = "/tmp/orbanex_bench_XXXXXX";
    if (!mkdtemp(pattern)) return std::string();
    const std::string path = pattern;
    // Static because atexit takes a plain function pointer, so the handler cannot capture path. It
    // is constructed before the handler is registered, hence still alive when the handler runs.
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
  // Set again at every call, outside the one-time part, so the names hold even if other code
  // changed them in between.
  ApplicationDir = DosPathOfHost(dir) + "\\";
  ApplicationName = "ORBANEX";
  return dir;
}

bool LoadProgramFont() {
  // Loads the font once for all benchmarks; a failure is remembered as well, and every later
  // benchmark is then skipped.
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
  // The silent table needs no configuration or opening. Whichever way is taken here, Release must
  // undo it with the same target, and only after true was returned.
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
  // Slope 900 / 1200 = 0.75: on a 640 x 480 view the line enters at x = 0, y = 25 and leaves at y
  // = 479, x about 605, so both ends are cut.
  for (auto _ : state) DrawLine(-300, -200, 900, 700, 1);
  Release(T);
}

template <Target T>
void LineOutside(benchmark::State& state) {
  if (!Use(T, state)) return;
  // Both ends have x below 0, so no part of the line reaches the view.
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
  // Converted before the loop, so the conversion is not timed. The items counted below are the
  // bytes of the converted text.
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
  // Comes before the first benchmark, since the font and the driver are loaded only when Use asks
  // for them.
  HeapReset();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
