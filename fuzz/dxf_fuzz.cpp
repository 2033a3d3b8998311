// Arbitrary bytes as a DXF file, drawn by DrawDxfFile into the enlarged view
// of the headless driver, bound in process, in the strict and in the full
// reading (text and binary files alike), and in the full reading once more
// walked in pieces of a few bytes by two worker threads, which must give the
// same result. Every input must give one of the three results.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dxf/full/file.h"
#include "dxf/full/pieces.h"
#include "dxf/layers.h"
#include "dxf/reader.h"
#include "fuzz/fuzz_support.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/graphics.h"

extern "C" const VdiOps* VdiBind(const VdiHost* host);

namespace {

void Start() {
  fuzz::Start();
  std::freopen("/dev/null", "w", stdout);  // the bell of malformed lines
  fuzz::WriteFile("ORBANEX.INI", "[PATHS]\r\nFontDir=" + DosPathOfHost(PROGRAM_DIR) +
                                     "\r\n[hardware]\r\nFont=ORBANEX\r\n[AutoCad]\r\nLayer=0 15\r\n"
                                     "Layer=WALLS 4 CONTINUOUS\r\n");
  if (!LoadFont()) {
    std::fprintf(stderr, "dxf_fuzz: no font in %s\n", PROGRAM_DIR);
    std::abort();
  }
  LoadLayerDefaults();
  UseDriverTable(VdiBind(DriverHost()));
  DrvInit();
  SetViewport(0, 22, 639, 479);
  SetPrimitiveCap(20000);  // a cut drawing is tested, and each input stays quick
  SetPieceWalk(PieceWalk{0, 32, 0});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (Start(), true);
  (void)started;
  fuzz::WriteFile("input.dxf", data, size);
  for (const DxfReading reading : {DxfReading::Strict, DxfReading::Full}) {
    SetDxfReading(reading);
    // The full reading fits every drawing to its area: a small one keeps
    // the pixel work of each input low.
    if (reading == DxfReading::Full) SetViewport(0, 22, 159, 141);
    else SetViewport(0, 22, 639, 479);
    ClearViewport();
    const std::uint8_t result = DrawDxfFile(fuzz::DosPath("input.dxf"));
    if (result != DxfDrawn && result != DxfUnreadable) std::abort();  // the file is always there
    if (reading == DxfReading::Full) {
      SetPieceWalk(PieceWalk{2, 32, 0});
      ClearViewport();
      const std::uint8_t inPieces = DrawDxfFile(fuzz::DosPath("input.dxf"));
      SetPieceWalk(PieceWalk{0, 32, 0});
      if (inPieces != result) std::abort();
    }
  }
  return 0;
}
