// Arbitrary bytes as the graphics driver file, found through the
// configuration, checked and read into the driver's heap block as
// OpenGraphics does before it binds the image. Binding loads the image as
// code, which no reader check can make safe, so it is not fuzzed.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/graphics.h"
#include "platform/heap.h"

namespace {

void Start() {
  fuzz::Start();
  fuzz::WriteFile("ORBANEX.INI", "[paths]\r\nVDIDir=" + DosPathOfHost(fuzz::WorkDir()) +
                                     "\r\n[hardware]\r\nvideo=INPUT\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (Start(), true);
  (void)started;
  fuzz::WriteFile("INPUT.VDI", data, size);
  HeapReset();
  ErrorCode = 0;
  const std::uint8_t* image = nullptr;
  std::size_t read = 0;
  if (ReadDriverFile(image, read)) {
    // The whole image after the header record, as the file holds it.
    if (size < 256 || read != size - 256) std::abort();
    if (read > 0 && std::memcmp(image, data + 256, read) != 0) std::abort();
  } else if (ErrorCode != 11 && ErrorCode != 12) {
    std::abort();
  }
  UnloadDriverTable();
  return 0;
}
