// dxf_bench speed FILE [ROUNDS]
//   Side by side, round by round: DrawDxfFile into a 640 x 458 area of the
//   headless driver, a parse-only run of dxflib counting entities, a plain
//   fgets + strtod loop over the lines, and cat FILE > /dev/null. Prints the
//   medians and their ratios.
// dxf_bench draw FILE [ROUNDS]
//   DrawDxfFile alone, for profiling.
// dxf_bench memory DXFSHOT SMALL.DXF LARGE.DXF
//   Peak resident memory of dxfshot on each drawing.
// dxf_bench pixels PNG ...
//   For each file a hash of its size and decoded RGB pixels, whatever the
//   PNG's own format (bench/same_pixels.sh compares two builds with it).
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dxf/layers.h"
#include "dxf/reader.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/draw.h"
#include "platform/errors.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

extern "C" const VdiOps* VdiBind(const VdiHost* host);

namespace {

class EntityCounter : public DL_CreationAdapter {
 public:
  long Count = 0;
  void addLine(const DL_LineData&) override { ++Count; }
  void addArc(const DL_ArcData&) override { ++Count; }
  void addCircle(const DL_CircleData&) override { ++Count; }
  void addPoint(const DL_PointData&) override { ++Count; }
  void addText(const DL_TextData&) override { ++Count; }
  void addPolyline(const DL_PolylineData&) override { ++Count; }
  void addVertex(const DL_VertexData&) override { ++Count; }
  void addSolid(const DL_SolidData&) override { ++Count; }
};

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Speed(const std::string& file, int rounds, bool drawOnly) {
  InitPlatform();
  SuppressErrorReport();
  // The stroke font of the program directory, for the texts.
  const std::string iniDir = "/tmp/dxf_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(iniDir);
  std::ofstream(iniDir + "/ORBANEX.INI", std::ios::binary)
      << "[PATHS]\r\nFontDir=" << DosPathOfHost(PROGRAM_DIR) << "\r\n[hardware]\r\nFont=ORBANEX\r\n";
  ApplicationDir = DosPathOfHost(iniDir) + "\\";
  ApplicationName = "ORBANEX";
  const bool font = LoadFont();
  std::filesystem::remove_all(iniDir);
  if (!font) {
    std::fprintf(stderr, "dxf_bench: no stroke font in %s\n", PROGRAM_DIR);
    return 2;
  }
  ClearLayerTable();
  AddLayer("0", 15);
  UseDriverTable(VdiBind(DriverHost()));
  DrvInit();
  HideMouse();
  SetViewport(0, 22, 639, 479);  // the enlarged view: the main area below the menu bar
  const std::string dosFile = DosPathOfHost(std::filesystem::absolute(file).string());
  const double megabytes = std::filesystem::file_size(file) / 1048576.0;

  std::vector<double> draw, dxflib, fgetsLoop, cat;
  long entities = 0;
  double sum = 0;
  for (int round = 0; round < rounds; ++round) {
    draw.push_back(Seconds([&] {
      ClearViewport();
      if (DrawDxfFile(dosFile) != DxfDrawn) std::fprintf(stderr, "dxf_bench: DrawDxfFile did not draw\n");
    }));
    if (drawOnly) continue;
    dxflib.push_back(Seconds([&] {
      EntityCounter counter;
      DL_Dxf dxf;
      dxf.in(file, &counter);
      entities = counter.Count;
    }));
    fgetsLoop.push_back(Seconds([&] {
      std::FILE* in = std::fopen(file.c_str(), "rb");
      char line[512];
      bool value = false;
      while (std::fgets(line, sizeof line, in)) {
        if (value) sum += std::strtod(line, nullptr);
        value = !value;
      }
      std::fclose(in);
    }));
    cat.push_back(Seconds([&] { std::system(("cat '" + file + "' > /dev/null").c_str()); }));
  }
  if (drawOnly) {
    std::printf("DrawDxfFile 640x458: median %.3f s\n", Median(draw));
    return 0;
  }
  const double d = Median(draw), l = Median(dxflib), f = Median(fgetsLoop), c = Median(cat);
  std::printf("file %s: %.1f MB, %ld entities (dxflib), %d rounds, medians:\n", file.c_str(), megabytes,
              entities, rounds);
  std::printf("  DrawDxfFile 640x458   %8.3f s  %7.1f MB/s\n", d, megabytes / d);
  std::printf("  dxflib parse only     %8.3f s  %7.1f MB/s\n", l, megabytes / l);
  std::printf("  fgets + strtod        %8.3f s  %7.1f MB/s\n", f, megabytes / f);
  std::printf("  cat > /dev/null       %8.3f s  %7.1f MB/s\n", c, megabytes / c);
  std::printf("  DrawDxfFile / dxflib  %8.3f   (target at most 0.15)\n", d / l);
  std::printf("  fgets loop / dxflib   %8.3f\n", f / l);
  std::printf("  DrawDxfFile / cat     %8.3f\n", d / c);
  std::printf("  dxflib / cat          %8.3f\n", l / c);
  std::fprintf(stderr, "(checksum %g)\n", sum);
  return d / l <= 0.15 ? 0 : 1;
}

// Peak resident memory in kilobytes of one run of a program.
long PeakKilobytes(const std::vector<std::string>& command) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::freopen("/dev/null", "w", stdout);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

int Memory(const std::string& dxfshot, const std::string& small, const std::string& large) {
  const std::string png = "/tmp/dxf_bench_" + std::to_string(getpid()) + ".png";
  const long smallPeak = PeakKilobytes({dxfshot, small, png, "640", "458"});
  const long largePeak = PeakKilobytes({dxfshot, large, png, "640", "458"});
  std::remove(png.c_str());
  std::printf("dxfshot peak resident memory: %ld KB on %s (%ju bytes), %ld KB on %s (%ju bytes), %+ld KB\n",
              smallPeak, small.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(small)), largePeak,
              large.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(large)), largePeak - smallPeak);
  std::printf("  (target: at most +2048 KB)\n");
  return largePeak - smallPeak <= 2048 ? 0 : 1;
}

int Pixels(int count, char** files) {
  int status = 0;
  for (int i = 0; i < count; ++i) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<png_byte> rgb;
    bool ok = png_image_begin_read_from_file(&image, files[i]) != 0;
    if (ok) {
      image.format = PNG_FORMAT_RGB;
      rgb.resize(PNG_IMAGE_SIZE(image));
      ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
    }
    png_image_free(&image);
    if (!ok) {
      std::printf("unreadable %s\n", files[i]);
      status = 1;
      continue;
    }
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (png_byte byte : rgb) hash = (hash ^ byte) * 0x100000001B3ull;
    std::printf("%ux%u %016llx %s\n", image.width, image.height, static_cast<unsigned long long>(hash), files[i]);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if ((mode == "speed" || mode == "draw") && (argc == 3 || argc == 4))
    return Speed(argv[2], argc == 4 ? std::atoi(argv[3]) : 7, mode == "draw");
  if (mode == "memory" && argc == 5) return Memory(argv[2], argv[3], argv[4]);
  if (mode == "pixels" && argc > 2) return Pixels(argc - 2, argv + 2);
  std::fprintf(stderr, "usage: dxf_bench speed FILE [ROUNDS] | dxf_bench memory DXFSHOT SMALL.DXF LARGE.DXF\n");
  return 2;
}
