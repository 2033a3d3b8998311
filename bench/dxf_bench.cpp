// dxf_bench whole DXFSHOT DXFLIB_PARSE FILE [ROUNDS]
//   The whole dxfshot process (640 x 458) against the whole dxflib_parse
//   process on the same file, in turn, round by round after one warm-up of
//   each; in the full reading also dxfshot on one thread (--threads=0).
//   Prints the medians and the medians of the ratios of the pairs, for the
//   time from start to end (what a user waits for) and for the user +
//   system time (the processor's work, more than the wait with threads).
// dxf_bench speed FILE [ROUNDS]
//   Inside one process, side by side, round by round: the reading alone
//   (ReadGroup over the whole file), DrawDxfFile on a driver that draws
//   nothing (reading, entity rules, mapping, clipping, circle and text
//   geometry), DrawDxfFile into a 640 x 458 area of the headless driver
//   (also the pixels), and a parse-only run of dxflib counting entities.
//   Prints the medians and their ratios to dxflib; the drawing is the
//   headless run less the reading.
// dxf_bench draw FILE [ROUNDS]
//   DrawDxfFile alone, for profiling.
// dxf_bench memory DXFSHOT SMALL.DXF LARGE.DXF
//   Peak resident memory of dxfshot on each drawing.
// dxf_bench files DXFSHOT DXFLIB_PARSE LIST [ROUNDS [STRICT|FULL]]
//   The drawings named in LIST (one path a line), one process per drawing:
//   dxfshot (316 x 223 PNG) against dxflib_parse, round by round after one
//   warm-up; then dxfshot over all of them in one process (-o). User +
//   system seconds of all the processes of a round; prints the medians and
//   the median of the pairs' ratios.
// whole and memory take --reading=STRICT|FULL after the mode, for dxfshot.
// dxf_bench pixels PNG ...
//   For each file a hash of its size and decoded RGB pixels, whatever the
//   PNG's own format (bench/same_pixels.sh compares two builds with it).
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

#include "bench/entity_counter.h"
#include "bench/silent_driver.h"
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
  const VdiOps* headless = VdiBind(DriverHost());
  UseDriverTable(headless);
  DrvInit();
  HideMouse();
  // The enlarged view: the main area below the menu bar.
  auto drawOn = [](const VdiOps* driver) {
    UseDriverTable(driver);
    SetViewport(0, 22, 639, 479);
    ClearViewport();
  };
  const std::string dosFile = DosPathOfHost(std::filesystem::absolute(file).string());
  const double megabytes = std::filesystem::file_size(file) / 1048576.0;

  std::vector<double> read, interpret, draw, dxflib;
  long entities = 0, groups = 0;
  for (int round = 0; round < rounds; ++round) {
    drawOn(headless);
    draw.push_back(Seconds([&] {
      if (DrawDxfFile(dosFile) != DxfDrawn) std::fprintf(stderr, "dxf_bench: DrawDxfFile did not draw\n");
    }));
    if (drawOnly) continue;
    drawOn(&silent);
    interpret.push_back(Seconds([&] { DrawDxfFile(dosFile); }));
    read.push_back(Seconds([&] {
      std::string text;
      double number = 0;
      std::int16_t integer = 0;
      groups = 0;
      OpenDxfInput(dosFile);
      while (ReadGroup(text, number, integer) != GroupFailed) ++groups;
      CloseDxfInput();
    }));
    dxflib.push_back(Seconds([&] {
      EntityCounter counter;
      DL_Dxf dxf;
      dxf.in(file, &counter);
      entities = counter.Count;
    }));
  }
  UseDriverTable(headless);
  if (drawOnly) {
    std::printf("DrawDxfFile 640x458: median %.3f s\n", Median(draw));
    return 0;
  }
  const double r = Median(read), i = Median(interpret), d = Median(draw), l = Median(dxflib);
  std::printf("file %s: %.1f MB, %ld groups, %ld entities (dxflib), %d rounds, medians:\n", file.c_str(), megabytes,
              groups, entities, rounds);
  std::printf("  reading (ReadGroup over the file)     %7.3f s  %7.1f MB/s  %6.3f of dxflib\n", r, megabytes / r,
              r / l);
  std::printf("  DrawDxfFile, driver drawing nothing   %7.3f s  %7.1f MB/s  %6.3f of dxflib\n", i, megabytes / i,
              i / l);
  std::printf("  DrawDxfFile, headless 640x458         %7.3f s  %7.1f MB/s  %6.3f of dxflib\n", d, megabytes / d,
              d / l);
  std::printf("  drawing (headless less reading)       %7.3f s              %6.3f of dxflib\n", d - r, (d - r) / l);
  std::printf("  dxflib parse only                     %7.3f s  %7.1f MB/s\n", l, megabytes / l);
  return 0;
}

// Runs a program to its end with its output thrown away; its exit status
// (-1 when it could not be run or did not exit) and its resource use.
int RunChild(const std::vector<std::string>& command, rusage& usage) {
  usage = rusage{};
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
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The times of one run of a program.
struct RunTimes {
  double Elapsed = -1;  // from start to end
  double Cpu = -1;      // user + system
};

// One run of a program; negative times when it did not end with status 0.
RunTimes ProcessTimes(const std::vector<std::string>& command) {
  rusage usage;
  const auto start = std::chrono::steady_clock::now();
  if (RunChild(command, usage) != 0) return {};
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {elapsed, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// "--reading=R" handed on to dxfshot, or empty for its configured reading.
std::string ReadingArgument;

// dxfshot's command line for one drawing into a 640 x 458 picture.
std::vector<std::string> ShotCommand(const std::string& dxfshot, const std::string& file, const std::string& png) {
  std::vector<std::string> command = {dxfshot};
  if (!ReadingArgument.empty()) command.push_back(ReadingArgument);
  for (const std::string& a : {file, png, std::string("640"), std::string("458")}) command.push_back(a);
  return command;
}

int Whole(const std::string& dxfshot, const std::string& parser, const std::string& file, int rounds) {
  const std::string png = "/tmp/dxf_bench_" + std::to_string(getpid()) + ".png";
  // dxfshot as it runs, and in the full reading also on one thread.
  std::vector<std::vector<std::string>> shots = {ShotCommand(dxfshot, file, png)};
  if (ReadingArgument == "--reading=FULL") {
    shots.push_back(shots[0]);
    shots[1].insert(shots[1].begin() + 1, "--threads=0");
  }
  const std::vector<std::string> parse = {parser, file};
  for (const auto& shot : shots) ProcessTimes(shot);  // warm-up, also of the file cache
  ProcessTimes(parse);
  // Per command: elapsed and processor seconds, and their ratios to the parser's.
  struct Figures {
    std::vector<double> Elapsed, Cpu, ElapsedRatio, CpuRatio;
  };
  std::vector<Figures> figures(shots.size());
  Figures parsing;
  for (int round = 0; round < rounds; ++round) {
    std::vector<RunTimes> runs;
    for (const auto& shot : shots) runs.push_back(ProcessTimes(shot));
    const RunTimes p = ProcessTimes(parse);
    for (std::size_t k = 0; k < shots.size(); ++k) {
      const RunTimes& s = runs[k];
      if (s.Elapsed < 0 || p.Elapsed <= 0 || p.Cpu <= 0) {
        std::fprintf(stderr, "dxf_bench: a run failed\n");
        std::remove(png.c_str());
        return 2;
      }
      Figures& f = figures[k];
      f.Elapsed.push_back(s.Elapsed), f.Cpu.push_back(s.Cpu);
      f.ElapsedRatio.push_back(s.Elapsed / p.Elapsed), f.CpuRatio.push_back(s.Cpu / p.Cpu);
    }
    parsing.Elapsed.push_back(p.Elapsed), parsing.Cpu.push_back(p.Cpu);
  }
  std::remove(png.c_str());
  const auto range = [](const std::vector<double>& v) {
    return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
  };
  std::printf("file %s, %d rounds, medians:                elapsed   user + system\n", file.c_str(), rounds);
  const char* names[2] = {"dxfshot 640x458 (whole process)", "dxfshot --threads=0 (one thread)"};
  for (std::size_t k = 0; k < shots.size(); ++k)
    std::printf("  %-38s %7.3f s %7.3f s\n", names[k], Median(figures[k].Elapsed), Median(figures[k].Cpu));
  std::printf("  %-38s %7.3f s %7.3f s\n", "dxflib_parse (whole process)", Median(parsing.Elapsed), Median(parsing.Cpu));
  for (std::size_t k = 0; k < shots.size(); ++k) {
    const Figures& f = figures[k];
    const auto [elapsedLow, elapsedHigh] = range(f.ElapsedRatio);
    const auto [cpuLow, cpuHigh] = range(f.CpuRatio);
    std::printf("  %s / dxflib_parse: elapsed %.3f (pairs %.3f .. %.3f), user + system %.3f (pairs %.3f .. %.3f)%s\n",
                k == 0 ? "dxfshot" : "one thread", Median(f.ElapsedRatio), elapsedLow, elapsedHigh, Median(f.CpuRatio),
                cpuLow, cpuHigh, k == 0 ? "; target: elapsed at most 0.10" : "");
  }
  return Median(figures[0].ElapsedRatio) <= 0.10 ? 0 : 1;
}

// User + system seconds of one run of a program, whatever its exit status
// (a drawing the strict reading refuses still costs its time); negative
// when it could not be run.
double AnyProcessSeconds(const std::vector<std::string>& command) {
  rusage usage;
  if (RunChild(command, usage) < 0) return -1;
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int Files(const std::string& dxfshot, const std::string& parser, const std::string& list, int rounds,
          const std::string& reading) {
  std::vector<std::string> files;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) files.push_back(line);
  if (files.empty()) {
    std::fprintf(stderr, "dxf_bench: no drawings in %s\n", list.c_str());
    return 2;
  }
  const std::string work = "/tmp/dxf_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(work);
  const std::string png = work + "/one.png", option = "--reading=" + reading;
  std::vector<std::string> batch = {dxfshot, option, "-o", work + "/all"};
  batch.insert(batch.end(), files.begin(), files.end());
  const auto round = [&](double& shots, double& parses, double& together) {
    shots = parses = 0;
    for (const std::string& file : files) {
      const double s = AnyProcessSeconds({dxfshot, option, file, png});
      const double p = AnyProcessSeconds({parser, file});
      if (s < 0 || p < 0) return false;
      shots += s, parses += p;
    }
    together = AnyProcessSeconds(batch);
    return together >= 0;
  };
  double s = 0, p = 0, t = 0;
  round(s, p, t);  // warm-up, also of the file cache
  std::vector<double> a, b, c, ratio, batchRatio;
  for (int i = 0; i < rounds; ++i) {
    if (!round(s, p, t) || p <= 0) {
      std::fprintf(stderr, "dxf_bench: a run could not be started\n");
      std::filesystem::remove_all(work);
      return 2;
    }
    a.push_back(s), b.push_back(p), c.push_back(t), ratio.push_back(s / p), batchRatio.push_back(t / p);
  }
  std::filesystem::remove_all(work);
  std::printf("%zu drawings from %s, %s reading, %d rounds, user + system seconds of all processes, medians:\n",
              files.size(), list.c_str(), reading.c_str(), rounds);
  std::printf("  dxfshot, one process a drawing      %7.3f s\n", Median(a));
  std::printf("  dxflib_parse, one process a drawing %7.3f s\n", Median(b));
  std::printf("  dxfshot -o, all in one process      %7.3f s\n", Median(c));
  std::printf("  dxfshot / dxflib_parse              %7.3f   (rounds %.3f .. %.3f; at most 1.0, goal 0.5)\n",
              Median(ratio), *std::min_element(ratio.begin(), ratio.end()),
              *std::max_element(ratio.begin(), ratio.end()));
  std::printf("  dxfshot -o / dxflib_parse           %7.3f\n", Median(batchRatio));
  return Median(ratio) <= 1.0 ? 0 : 1;
}

// Peak resident memory in kilobytes of one run of a program.
long PeakKilobytes(const std::vector<std::string>& command) {
  rusage usage;
  RunChild(command, usage);
  return usage.ru_maxrss;
}

int Memory(const std::string& dxfshot, const std::string& small, const std::string& large) {
  const std::string png = "/tmp/dxf_bench_" + std::to_string(getpid()) + ".png";
  const long smallPeak = PeakKilobytes(ShotCommand(dxfshot, small, png));
  const long largePeak = PeakKilobytes(ShotCommand(dxfshot, large, png));
  std::remove(png.c_str());
  std::printf("dxfshot peak resident memory: %ld KB on %s (%ju bytes), %ld KB on %s (%ju bytes), %+ld KB\n",
              smallPeak, small.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(small)), largePeak,
              large.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(large)), largePeak - smallPeak);
  // The full reading may keep tables and a block index; the strict one nothing.
  const long target = ReadingArgument == "--reading=FULL" ? 4096 : 2048;
  std::printf("  (target: at most +%ld KB)\n", target);
  return largePeak - smallPeak <= target ? 0 : 1;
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
  // dxf_bench whole|memory --reading=R ...: dxfshot runs with that reading.
  if (argc > 2 && std::string(argv[2]).rfind("--reading=", 0) == 0) {
    ReadingArgument = argv[2];
    for (int i = 2; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
  }
  const std::string mode = argc > 1 ? argv[1] : "";
  if ((mode == "speed" || mode == "draw") && (argc == 3 || argc == 4))
    return Speed(argv[2], argc == 4 ? std::atoi(argv[3]) : 7, mode == "draw");
  if (mode == "memory" && argc == 5) return Memory(argv[2], argv[3], argv[4]);
  if (mode == "pixels" && argc > 2) return Pixels(argc - 2, argv + 2);
  if (mode == "files" && argc >= 5 && argc <= 7)
    return Files(argv[2], argv[3], argv[4], argc >= 6 ? std::atoi(argv[5]) : 5, argc == 7 ? argv[6] : "STRICT");
  if (mode == "whole" && (argc == 5 || argc == 6))
    return Whole(argv[2], argv[3], argv[4], argc == 6 ? std::atoi(argv[5]) : 7);
  std::fprintf(stderr,
               "usage: dxf_bench whole DXFSHOT DXFLIB_PARSE FILE [ROUNDS] | dxf_bench speed FILE [ROUNDS] |\n"
               "       dxf_bench memory DXFSHOT SMALL.DXF LARGE.DXF | dxf_bench pixels PNG ... |\n"
               "       dxf_bench files DXFSHOT DXFLIB_PARSE LIST [ROUNDS [STRICT|FULL]]\n");
  return 2;
}
