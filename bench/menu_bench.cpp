// One menu open and close round trip (Alt+D, then Esc) through the
// dispatcher on the headless driver MEMORY.VDI, with the screen under the
// box kept in the heap, in EMS and in a swap file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/program_dir.h"
#include "kernel/application.h"
#include "kernel/menu.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/events.h"
#include "platform/font.h"
#include "platform/heap.h"
#include "platform/mouse.h"

namespace {

void Ignore(Event) {}

struct Store {
  const char* Label;
  const char* Memory;  // lines of block [memory], every limit: the store keeps one whose key is missing
};
const Store Stores[] = {
    {"heap", "HeapMin=262144\r\nEMSPagesMin=4\r\n"},
    {"EMS", "HeapMin=2000000\r\nEMSPagesMin=4\r\n"},
    {"swap file", "HeapMin=2000000\r\nEMSPagesMin=30000\r\n"},
};

void MenuRoundTrip(benchmark::State& state) {
  unsetenv("VDI_SCRIPT");
  unsetenv("VDI_SHOT");
  unsetenv("VDI_OPLOG");
  const Store& store = Stores[state.range(0)];
  state.SetLabel(store.Label);
  const std::string dir = MakeProgramDir("orbanex_menu_bench", store.Memory);
  ResetApplicationState();
  ResetEventState();
  ResetMouseState();
  ResetFont();
  HeapReset();
  if (dir.empty() || OpenApplication(Ignore, 0, "ORBANEX") != 0) {
    state.SkipWithError("the toolkit did not start");
    return;
  }
  Event open{};
  open.Kind = EvAltKey;
  open.Code = 'D';
  Event close{};
  close.Kind = EvKey;
  close.Code = 27;
  for (auto _ : state) {
    DispatchEvent(open);
    DispatchEvent(close);
  }
  if (MenuState().OpenIndex != 0) state.SkipWithError("the menu stayed open");
  CloseApplication();
  ResetApplicationState();
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(MenuRoundTrip)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
