// Arbitrary bytes as the stroke font file, loaded and, when accepted, every
// character drawn at the normal scale and at scales taken from the input's
// first bytes (which the loader does not read), on the headless driver.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/heap.h"

extern "C" const VdiOps* VdiBind(const VdiHost* host);

namespace {

void Start() {
  fuzz::Start();
  fuzz::WriteFile("ORBANEX.INI", "[Paths]\r\nFontDir=" + DosPathOfHost(fuzz::WorkDir()) +
                                     "\r\n[Hardware]\r\nFont=INPUT\r\n");
  UseDriverTable(VdiBind(DriverHost()));
  DrvInit();
  SetViewport(0, 22, 639, 479);
}

std::int16_t Scale(const std::uint8_t* data, std::size_t size, std::size_t at) {
  if (at + 1 >= size) return 32;
  return static_cast<std::int16_t>(data[at] | data[at + 1] << 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (Start(), true);
  (void)started;
  fuzz::WriteFile("INPUT.FNT", data, size);
  ResetFont();
  HeapReset();
  ErrorCode = 0;
  if (!LoadFont()) {
    if (ErrorCode != 14 && ErrorCode != 15) std::abort();
    return 0;
  }
  std::string all(256, '\0');
  for (int ch = 0; ch < 256; ++ch) all[ch] = static_cast<char>(ch);
  DrawStrokeText(10, 100, 32, 32, all, 15);
  DrawStrokeText(Scale(data, size, 4), Scale(data, size, 6), Scale(data, size, 0), Scale(data, size, 2), all, 14);
  return 0;
}
