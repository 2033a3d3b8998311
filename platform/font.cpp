#include "platform/font.h"

#include <cstring>
#include <vector>

#include "platform/config.h"
#include "platform/dos.h"
#include "platform/draw.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/heap.h"

namespace {

constexpr std::size_t RecordSize = 256;
constexpr std::size_t MaxRecords = 255;  // the block size must fit 16 bits
constexpr std::uint16_t FontSignature1 = 6501;
constexpr std::uint16_t FontSignature2 = 5381;
// Image layout: stroke-list offsets, advance widths, stroke lists.
constexpr std::size_t OffsetTable = 0x000;
constexpr std::size_t WidthTable = 0x200;
constexpr std::size_t StrokeLists = 0x300;

struct FontState {
  // The image in the heap, its first Size bytes read from the file; nullptr
  // while no font is loaded. Never released.
  const std::uint8_t* Data = nullptr;
  std::size_t Size = 0;
} font;

std::uint16_t Word(const std::uint8_t* bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Bits 0-6 as a signed 7-bit value.
int SignExtend7(std::uint8_t byte) {
  const int value = byte & 0x7F;
  return value >= 64 ? value - 128 : value;
}

// Reads whole records until the end of the file; a last partial record is
// padded with zeros. False when the file has more than Limit records.
bool ReadRecords(DosFile& file, std::vector<std::uint8_t>& data, std::size_t limit) {
  std::uint8_t record[RecordSize];
  for (;;) {
    std::memset(record, 0, sizeof record);
    const long got = file.Read(record, sizeof record);
    if (got <= 0) return true;
    if (data.size() / RecordSize == limit) return false;
    data.insert(data.end(), record, record + RecordSize);
  }
}

void DrawCharacter(std::uint8_t ch, std::int32_t x, std::int32_t y, std::int32_t sx, std::int32_t sy,
                   std::uint8_t colour) {
  const std::size_t entry = OffsetTable + 2 * std::size_t{ch};
  if (entry + 1 >= font.Size) return;
  std::size_t at = StrokeLists + Word(font.Data, entry);
  std::int32_t px = 0, py = 0;
  // A list that runs past the image ends there.
  for (; at + 1 < font.Size; at += 2) {
    const std::uint8_t bx = font.Data[at];
    const std::uint8_t by = font.Data[at + 1];
    if (bx == 0 && by == 0) break;
    // Arithmetic shift: division by 32 rounding toward minus infinity.
    const std::int32_t nx = (SignExtend7(bx) * sx) >> 5;
    const std::int32_t ny = (SignExtend7(by) * sy) >> 5;
    if (by & 0x80) DrawLine32(x + px, y - py, x + nx, y - ny, colour);
    px = nx, py = ny;
  }
}

// In font units; 0 for a character outside a short image.
std::int32_t Advance(std::uint8_t ch) {
  const std::size_t entry = WidthTable + ch;
  return entry < font.Size ? font.Data[entry] : 0;
}

}  // namespace

bool LoadFont() {
  std::string dir;
  if (!IniReadString("Paths", "FontDir", dir)) dir = GetCurrentDir();
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  std::string name;
  if (!IniReadString("Hardware", "Font", name)) {
    if (ErrorCode == 5) ErrorCode = 4;
    else if (ErrorCode == 6) ErrorCode = 2;
    return false;
  }
  DosFile file;
  if (!file.Open(dir + name + ".FNT")) {
    ErrorCode = 13;
    return false;
  }
  std::uint8_t header[RecordSize] = {};
  if (file.Read(header, sizeof header) < 0) std::memset(header, 0, sizeof header);
  if (Word(header, 0xE0) != FontSignature1 || Word(header, 0xE2) != FontSignature2) {
    ErrorCode = 14;
    return false;
  }
  if (Word(header, 0xE4) == 0) {
    ErrorCode = 15;
    return false;
  }
  // A file of more than 255 records is not a font of this system.
  std::vector<std::uint8_t> image;
  if (!ReadRecords(file, image, MaxRecords - 1)) {
    ErrorCode = 14;
    return false;
  }
  file.Close();

  const std::size_t size = (image.size() / RecordSize + 1) * RecordSize;
  if (size > MemAvail()) Fail(53);
  auto* block = static_cast<std::uint8_t*>(HeapAlloc(size));
  if (block == nullptr) Fail(53);  // enough memory, but not in one piece
  std::memset(block, 0, size);
  if (!image.empty()) std::memcpy(block, image.data(), image.size());
  font.Data = block;
  font.Size = image.size();
  return true;
}

bool FontLoaded() { return font.Data != nullptr; }

void DrawStrokeText(std::int16_t x, std::int16_t y, std::int16_t widthScale, std::int16_t heightScale,
                    const std::string& text, std::uint8_t colour) {
  if (font.Data == nullptr) Fail(51);
  const std::uint16_t saved = GetLinePattern();
  SetLinePattern(0xFF);
  // 32 bits: a long text at a large scale runs past the 16-bit range.
  std::int32_t originX = x;
  for (const char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    DrawCharacter(ch, originX, y, widthScale, heightScale, colour);
    originX += (Advance(ch) * widthScale) / 32;
  }
  SetLinePattern(saved);
}

const std::uint8_t* FontImage(std::size_t& size) {
  size = font.Size;
  return font.Data;
}

void ResetFont() { font = FontState{}; }
