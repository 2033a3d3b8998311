// stream_bench [--rounds N] FILE ...
//   Tokenizes each file through the full reading's group stream (a buffer
//   the size of the main stream's), once per skip level, taking each group
//   as the entity walks do: its code, and its number where the code holds
//   one. Prints the median over N rounds (default 7) as MB/s and ns per
//   group kept.
// stream_bench --sums FILE ...
//   For each file and skip level a checksum of every group the stream gives
//   (code, text, number, integer, offset) and the count: two builds of the
//   stream must print the same lines.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dxf/full/stream.h"
#include "platform/dos.h"
#include "platform/errors.h"

namespace {

constexpr std::size_t MainBuffer = std::size_t{1} << 18;

struct Level {
  const char* Name;
  GroupStream::Skip Skip;
};
constexpr Level Levels[] = {{"Nothing", GroupStream::Skip::Nothing},
                            {"Unused", GroupStream::Skip::Unused},
                            {"Style", GroupStream::Skip::Style}};

bool RealCode(int code) { return (code >= 10 && code <= 59) || (code >= 210 && code <= 239); }
bool IntegerCode(int code) { return code >= 60 && code <= 99; }
bool RealType(int code) {
  return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
         (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059);
}

// One pass as the walks take the groups; returns the groups kept.
std::uint64_t Tokenize(const DxfFileHandle& file, GroupStream& s, GroupStream::Skip skip, double& sink) {
  s.Start(file, file.Start());
  s.SkipGroups(skip);
  std::uint64_t groups = 0;
  double sum = 0;
  while (s.Next()) {
    ++groups;
    const int code = s.Code();
    if (RealCode(code)) sum += s.Real();
    else if (IntegerCode(code)) sum += static_cast<double>(s.Integer());
    else sum += static_cast<double>(s.Text().size());
  }
  sink += sum;
  return groups;
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  return hash * 0x100000001B3ull;
}

void Sums(const DxfFileHandle& file, GroupStream& s, const char* name) {
  for (const Level& level : Levels) {
    s.Start(file, file.Start());
    s.SkipGroups(level.Skip);
    std::uint64_t hash = 0, groups = 0;
    while (s.Next()) {
      ++groups;
      hash = Mix(hash, static_cast<std::uint64_t>(s.Code()));
      for (const char c : s.Text()) hash = Mix(hash, static_cast<unsigned char>(c));
      hash = Mix(hash, s.Text().size());
      double real = s.Real();
      std::uint64_t bits = 0;
      std::memcpy(&bits, &real, sizeof bits);
      hash = Mix(hash, bits);
      // Not for reals: the stream keeps no integer for them.
      if (!RealType(s.Code())) hash = Mix(hash, static_cast<std::uint64_t>(s.Integer()));
      hash = Mix(hash, s.Offset());
      hash = Mix(hash, s.AnyGroup());
    }
    hash = Mix(hash, s.Ended());
    std::printf("%016llx %llu %s %s\n", static_cast<unsigned long long>(hash),
                static_cast<unsigned long long>(groups), level.Name, name);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Time(const DxfFileHandle& file, GroupStream& s, const char* name, std::uintmax_t bytes, int rounds) {
  double sink = 0;
  for (const Level& level : Levels) {
    std::vector<double> seconds;
    std::uint64_t groups = 0;
    Tokenize(file, s, level.Skip, sink);  // warm-up: the file in the page cache
    for (int round = 0; round < rounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      groups = Tokenize(file, s, level.Skip, sink);
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double median = Median(seconds);
    std::printf("%-8s %8.0f MB/s %6.1f ns/group %9llu groups %7.4f s  %s\n", level.Name,
                static_cast<double>(bytes) / median / 1e6, median * 1e9 / static_cast<double>(std::max<std::uint64_t>(groups, 1)),
                static_cast<unsigned long long>(groups), median, name);
  }
  if (sink == 0.5) std::puts("");  // keeps the sums alive
}

}  // namespace

int main(int argc, char** argv) {
  InitPlatform();
  int rounds = 7;
  bool sums = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--sums") sums = true;
    else files.push_back(arg);
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: stream_bench [--rounds N | --sums] FILE ...\n");
    return 2;
  }
  GroupStream s(MainBuffer);
  for (const std::string& name : files) {
    DxfFileHandle file;
    const std::filesystem::path host = std::filesystem::absolute(name);
    if (!file.Open(DosPathOfHost(host.string()))) {
      std::fprintf(stderr, "cannot open %s\n", name.c_str());
      return 1;
    }
    const std::string shown = host.filename().string();
    if (sums) Sums(file, s, shown.c_str());
    else Time(file, s, shown.c_str(), std::filesystem::file_size(host), rounds);
  }
  return 0;
}
