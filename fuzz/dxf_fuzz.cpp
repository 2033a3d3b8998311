// Arbitrary bytes as a DXF file, drawn by DrawDxfFile into the enlarged view
// of the headless driver, bound in process. Every input must give one of
// the three results.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "dxf/layers.h"
#include "dxf/reader.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/draw.h"
#include "platform/errors.h"
#include "platform/font.h"
#include "platform/graphics.h"

extern "C" const VdiOps* VdiBind(const VdiHost* host);

namespace {

std::string hostFile;
std::string dosFile;

void Start() {
  InitPlatform();
  SuppressErrorReport();
  std::freopen("/dev/null", "w", stdout);  // the bell of malformed lines
  const std::string dir = "/tmp/orbanex-fuzz-" + std::to_string(getpid());
  std::system(("mkdir -p '" + dir + "'").c_str());
  std::ofstream(dir + "/ORBANEX.INI", std::ios::binary)
      << "[PATHS]\r\nFontDir=" << DosPathOfHost(PROGRAM_DIR) << "\r\n[hardware]\r\nFont=ORBANEX\r\n"
      << "[AutoCad]\r\nLayer=0 15\r\nLayer=WALLS 4 CONTINUOUS\r\n";
  ApplicationDir = DosPathOfHost(dir) + "\\";
  ApplicationName = "ORBANEX";
  if (!LoadFont()) {
    std::fprintf(stderr, "dxf_fuzz: no font in %s\n", PROGRAM_DIR);
    std::abort();
  }
  LoadLayerDefaults();
  UseDriverTable(VdiBind(DriverHost()));
  DrvInit();
  SetViewport(0, 22, 639, 479);
  hostFile = dir + "/input.dxf";
  dosFile = DosPathOfHost(hostFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (Start(), true);
  (void)started;
  {
    std::ofstream out(hostFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ClearViewport();
  const std::uint8_t result = DrawDxfFile(dosFile);
  if (result != DxfDrawn && result != DxfCannotOpen && result != DxfUnreadable) std::abort();
  if (result == DxfCannotOpen) std::abort();  // the file is always there
  return 0;
}
