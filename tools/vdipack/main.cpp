// Build tool: packs a driver module (a shared object) into a .VDI file: a
// 256-byte header record, then the module padded with zeros to whole
// 256-byte records; at most 255 records in all.
//
//   vdipack MODULE.so OUTPUT.VDI "description"
//
// Header: bytes 0..DFh the description, ending with CR LF and Ctrl-Z (cut to
// fit); word 6502 at E0h, word 260 at E2h, version 12h at E4h; zeros else.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t RecordSize = 256;
constexpr std::size_t MaxRecords = 255;
constexpr std::size_t DescriptionEnd = 0xE0;
constexpr std::uint16_t SignatureA = 6502;
constexpr std::uint16_t SignatureB = 260;
constexpr std::uint16_t Version = 0x12;

void PutWord(std::vector<std::uint8_t>& data, std::size_t at, std::uint16_t value) {
  data[at] = static_cast<std::uint8_t>(value & 0xFF);
  data[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

bool ReadFile(const char* path, std::vector<std::uint8_t>& data) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::uint8_t chunk[8192];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + got);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vdipack MODULE.so OUTPUT.VDI DESCRIPTION\n");
    return 2;
  }
  std::vector<std::uint8_t> module;
  if (!ReadFile(argv[1], module) || module.empty()) {
    std::fprintf(stderr, "vdipack: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::size_t records = 1 + (module.size() + RecordSize - 1) / RecordSize;
  if (records > MaxRecords) {
    std::fprintf(stderr,
                 "vdipack: %s is %zu bytes: with the header that makes %zu records of %zu bytes, more than the %zu a "
                 "driver file may have (the module must stay at or below %zu bytes)\n",
                 argv[1], module.size(), records, RecordSize, MaxRecords, (MaxRecords - 1) * RecordSize);
    std::remove(argv[2]);
    return 1;
  }

  std::vector<std::uint8_t> file(records * RecordSize, 0);
  std::string description = argv[3];
  const std::string ending = "\r\n\x1A";
  if (description.size() > DescriptionEnd - ending.size()) description.resize(DescriptionEnd - ending.size());
  description += ending;
  std::copy(description.begin(), description.end(), file.begin());
  PutWord(file, 0xE0, SignatureA);
  PutWord(file, 0xE2, SignatureB);
  PutWord(file, 0xE4, Version);
  std::copy(module.begin(), module.end(), file.begin() + RecordSize);

  std::FILE* out = std::fopen(argv[2], "wb");
  bool written = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (out && std::fclose(out) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "vdipack: cannot write %s\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
