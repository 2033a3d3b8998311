#include "dxf/full/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dxf/digits.h"
#include "platform/dos.h"

namespace {

constexpr std::size_t Word = sizeof(std::uint64_t);
constexpr std::uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
constexpr std::string_view Sentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

namespace {

// The first byte from P on that is below 0Eh (CR, LF and a few other control
// bytes), sixteen at a time (eight without SSE2). A byte below 0Eh stands
// behind the buffer's bytes, and the buffer has room for the last block's
// overreach.
const char* FindLowByte(const char* p) {
#if defined(__SSE2__)
  // Most values fit one block, so the loop is seldom taken twice.
  const __m128i highest = _mm_set1_epi8(0x0D);
  for (;; p += 2 * Word) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes)));
    if (low) return p + __builtin_ctz(low);
  }
#else
  for (;; p += Word) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, Word);
    // The lowest flag marks the first byte below 0Eh exactly.
    const std::uint64_t low = (word - Ones * 0x0E) & ~word & Highs;
    if (low) return p + __builtin_ctzll(low) / 8;
  }
#endif
}

// The digits from P on, eight bytes at a time, into Value (Value * 10^n plus
// theirs); returns the first byte that is no digit. The buffer's spare room
// takes the reads past the line's end.
[[gnu::always_inline]] inline const char* ReadDigits(const char* p, std::uint64_t& value, int& count) {
  for (;;) {
    const unsigned n = TakeDigitWord(p, value);
    p += n;
    count += static_cast<int>(n);
    if (n < 8 || count > 19) return p;
  }
}

// How many digits stand at P, up to 16 (the 16 bytes from P must be
// readable).
[[gnu::always_inline]] inline unsigned DigitRun(const char* p) {
#if defined(__SSE2__)
  const __m128i values = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  const auto digits =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values)));
  return static_cast<unsigned>(__builtin_ctz(~digits));  // bit 16 of ~Digits is set
#else
  std::uint64_t unused = 0;
  const unsigned count = TakeDigitWord(p, unused);
  return count < Word ? count : count + TakeDigitWord(p + Word, unused);
#endif
}

// The value of the Count digits at P (Count below 16; the 16 bytes from P
// must be readable).
[[gnu::always_inline]] inline std::uint64_t DigitsValue(const char* p, unsigned count) {
  static constexpr std::uint64_t Scale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  std::uint64_t first = 0;
  std::memcpy(&first, p, Word);
  first -= Ones * '0';  // borrows run only into the bytes after the digits, which are shifted out
  if (count <= Word) return count == 0 ? 0 : EightDigitsValue(first << (8 * (Word - count)));
  std::uint64_t second = 0;
  std::memcpy(&second, p + Word, Word);
  second -= Ones * '0';
  return EightDigitsValue(first) * Scale[count - Word] + EightDigitsValue(second << (8 * (2 * Word - count)));
}

// The digits from P with at most one point among them, as a mantissa and
// how many of its digits follow the point; P moves past them. False for no
// digit or more than 19. The runs are counted first and each read at one go;
// runs of 16 digits or more eight at a time.
[[gnu::always_inline]] inline bool ReadMantissa(const char*& p, std::uint64_t& mantissa, int& fraction) {
  static constexpr std::uint64_t Scale[] = {1,          10,          100,          1000,          10000,
                                            100000,     1000000,     10000000,     100000000,     1000000000,
                                            10000000000, 100000000000, 1000000000000, 10000000000000,
                                            100000000000000, 1000000000000000};
  const unsigned whole = DigitRun(p);
  const char* const point = p + whole;
  const bool pointed = *point == '.';
  const unsigned part = pointed ? DigitRun(point + 1) : 0;
  if (whole < 16 && part < 16) {
    if (whole + part == 0 || whole + part > 19) return false;
    mantissa = DigitsValue(p, whole) * Scale[part] + DigitsValue(point + 1, part);
    fraction = static_cast<int>(part);
    p = point + pointed + part;
    return true;
  }
  int count = 0;
  mantissa = 0;
  p = ReadDigits(p, mantissa, count);
  if (*p == '.' && count <= 19) {
    const int before = count;
    p = ReadDigits(p + 1, mantissa, count);
    fraction = count - before;
  }
  return count > 0 && count <= 19;
}

enum class ValueType : std::uint8_t { String, Real, Int16, Int32, Int64, Bool, Chunk };

// The type of a value by its group code.
ValueType TypeByRanges(int code) {
  if (code >= 0 && code <= 9) return ValueType::String;
  if (code >= 10 && code <= 59) return ValueType::Real;
  if (code >= 60 && code <= 79) return ValueType::Int16;
  if (code >= 90 && code <= 99) return ValueType::Int32;
  if (code >= 110 && code <= 149) return ValueType::Real;
  if (code >= 160 && code <= 169) return ValueType::Int64;
  if (code >= 170 && code <= 179) return ValueType::Int16;
  if (code >= 210 && code <= 239) return ValueType::Real;
  if (code >= 270 && code <= 289) return ValueType::Int16;
  if (code >= 290 && code <= 299) return ValueType::Bool;
  if (code >= 310 && code <= 319) return ValueType::Chunk;
  if (code >= 370 && code <= 389) return ValueType::Int16;
  if (code >= 400 && code <= 409) return ValueType::Int16;
  if (code >= 420 && code <= 429) return ValueType::Int32;
  if (code >= 440 && code <= 459) return ValueType::Int32;
  if (code >= 460 && code <= 469) return ValueType::Real;
  if (code == 1004) return ValueType::Chunk;
  if (code >= 1010 && code <= 1059) return ValueType::Real;
  if (code >= 1060 && code <= 1070) return ValueType::Int16;
  if (code == 1071) return ValueType::Int32;
  return ValueType::String;
}

// TypeByRanges for the codes 0..1071 at one look.
const std::array<ValueType, 1072> TypeTable = [] {
  std::array<ValueType, 1072> table{};
  for (int code = 0; code < 1072; ++code) table[static_cast<std::size_t>(code)] = TypeByRanges(code);
  return table;
}();

// The groups the entity walks use, by skip level: names and texts (0..8),
// the coordinates, sizes and angles (10..59 but thickness 39 and line type
// scale 48), flags and counts (60..99), the extrusion, true colour 420.
// The extents pass needs neither colours (62, 420) nor line types (6).
// Bit 0: used in drawing, bit 1: used for extents.
const std::array<std::uint8_t, 1072> UsedGroups = [] {
  std::array<std::uint8_t, 1072> table{};
  for (int code = 0; code < 1072; ++code) {
    const bool drawing = (code <= 8 || (code >= 10 && code <= 99) || (code >= 210 && code <= 239) || code == 420) &&
                         code != 39 && code != 48 && code != 5;
    const bool extents = drawing && code != 6 && code != 62 && code != 420;
    table[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>((drawing ? 1 : 0) | (extents ? 2 : 0));
  }
  return table;
}();

// UsedGroups and a real's type at one look, for the text tokenizer: bits 0
// and 1 as in UsedGroups, bit 2 a real. Codes outside 0..1071: 0.
constexpr std::uint8_t RealGroup = 4;
const std::array<std::uint8_t, 1072> GroupInfo = [] {
  std::array<std::uint8_t, 1072> table{};
  for (std::size_t code = 0; code < 1072; ++code)
    table[code] = static_cast<std::uint8_t>(UsedGroups[code] | (TypeTable[code] == ValueType::Real ? RealGroup : 0));
  return table;
}();

bool Skippable(int code, GroupStream::Skip skip) {
  if (skip == GroupStream::Skip::Nothing) return false;
  if (code < 0 || code >= 1072) return true;
  return !(UsedGroups[static_cast<std::size_t>(code)] & static_cast<std::uint8_t>(skip));
}

ValueType TypeOf(int code) {
  return code >= 0 && code < 1072 ? TypeTable[static_cast<std::size_t>(code)] : TypeByRanges(code);
}

template <typename T>
T Little(const char* p) {
  T value{};
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace

bool DxfFileHandle::Open(const std::string& dosPath) {
  Close();
  const auto host = ExistingHostPath(dosPath);
  if (!host) return false;
  const int fd = open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO cannot stall
  if (fd < 0) return false;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  ++generation_;
  char head[25] = {};
  const std::size_t got = ReadAt(0, head, sizeof head);
  binary_ = got >= Sentinel.size() && std::string_view(head, Sentinel.size()) == Sentinel;
  if (binary_) {
    start_ = Sentinel.size();
    shortCodes_ = !(got >= 24 && head[22] == 0 && head[23] == 0);
  } else {
    start_ = got >= 3 && std::string_view(head, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  }
  return true;
}

void DxfFileHandle::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  binary_ = shortCodes_ = false;
  start_ = size_ = 0;
}

std::size_t DxfFileHandle::ReadAt(std::uint64_t offset, char* into, std::size_t count) const {
  std::size_t done = 0;
  while (fd_ >= 0 && done < count) {
    const ssize_t got = pread(fd_, into + done, count - done, static_cast<off_t>(offset + done));
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

GroupStream::GroupStream(std::size_t bufferSize)
    : buffer_(new char[bufferSize + 2 * Word]), capacity_(bufferSize) {
  // Only the padding behind the buffer needs a value before the first read:
  // the word-wise scans may look into it. Clearing all of it would touch
  // every page of the buffer for a file of a few kilobytes.
  std::memset(buffer_.get() + bufferSize, 0, 2 * Word);
}

void GroupStream::Start(const DxfFileHandle& file, std::uint64_t offset) {
  groups_ = 0;
  ended_ = false;
  skipRest_ = false;
  skipping_ = Skip::Nothing;
  replay_ = nullptr;
  recording_ = nullptr;
  code_ = 0;
  text_ = {};
  if (file_ == &file && generation_ == file.Generation() && offset >= bufferOffset_ && offset <= bufferOffset_ + fill_) {
    pos_ = static_cast<std::size_t>(offset - bufferOffset_);
    UpdatePlain();
    return;
  }
  file_ = &file;
  UpdatePlain();
  generation_ = file.Generation();
  bufferOffset_ = offset;
  pos_ = fill_ = 0;
  atEnd_ = false;
  Fill();
}

bool GroupStream::Fill() {
  if (atEnd_ || fill_ >= capacity_) return false;
  const std::size_t got = file_->ReadAt(bufferOffset_ + fill_, buffer_.get() + fill_, capacity_ - fill_);
  fill_ += got;
  buffer_[fill_] = '\n';  // the scan's stop mark
  if (got == 0) atEnd_ = true;
  return got > 0;
}

bool GroupStream::Have(std::size_t count) {
  while (fill_ - pos_ < count) {
    if (atEnd_) return false;
    if (pos_ > 0) {
      std::memmove(buffer_.get(), buffer_.get() + pos_, fill_ - pos_);
      bufferOffset_ += pos_;
      fill_ -= pos_;
      pos_ = 0;
    }
    if (!Fill() && fill_ - pos_ < count) return false;
  }
  return true;
}

bool GroupStream::QuickLine(std::string_view& line) {
  if (pos_ >= fill_) return false;
  const char* const start = buffer_.get() + pos_;
  const char* const at = FindLowByte(start);
  const char* const end = buffer_.get() + fill_;
  if (!((*at == '\n' && at < end) || (*at == '\r' && at + 1 < end))) return false;
  line = std::string_view(start, static_cast<std::size_t>(at - start));
  pos_ = static_cast<std::size_t>(at + 1 - buffer_.get()) + (*at == '\r' && at[1] == '\n');
  return true;
}

bool GroupStream::Line(std::string_view& line) {
  if (QuickLine(line)) return true;
  if (pos_ >= fill_ && !Have(1)) return false;
  std::size_t scanned = pos_;
  for (;;) {
    const char* at = FindLowByte(buffer_.get() + scanned);
    while (*at != '\r' && *at != '\n') at = FindLowByte(at + 1);
    const std::size_t end = static_cast<std::size_t>(at - buffer_.get());
    if (end < fill_) {
      // A CR as the buffer's last byte: its LF may follow in the file.
      if (*at == '\r' && end + 1 == fill_ && !atEnd_ && !(pos_ == 0 && fill_ == capacity_)) {
        const std::size_t kept = end - pos_;
        Have(kept + 2);  // may move the bytes; the scan finds the CR again
        scanned = pos_ + kept;
        continue;
      }
      line = std::string_view(buffer_.get() + pos_, end - pos_);
      pos_ = end + 1;
      if (*at == '\r' && pos_ < fill_ && buffer_[pos_] == '\n') ++pos_;
      return true;
    }
    // No line end in the buffer: read on, or end the line at the end of the file.
    const std::size_t kept = fill_ - pos_;
    if (atEnd_ || (pos_ == 0 && fill_ == capacity_)) break;
    if (!Have(kept + 1)) break;
    scanned = pos_ + kept;
  }
  // The last line of the file, or one longer than the buffer: cut there and
  // its rest passed over.
  line = std::string_view(buffer_.get() + pos_, fill_ - pos_);
  const bool cut = !atEnd_;
  pos_ = fill_;
  if (cut) {
    // The view stays valid: the rest is read behind a fresh buffer only at
    // the next call, which starts by skipping it.
    skipRest_ = true;
  }
  return true;
}

void GroupStream::Replay(const KeptBody* body) {
  replay_ = body;
  replayAt_ = 0;
  recording_ = nullptr;
  UpdatePlain();
  groups_ = 0;
  ended_ = false;
}

bool GroupStream::NextPlain() {
  typed_ = false;
  const bool got = NextText();
  groups_ += got;
  ended_ = !got;
  return got;
}

bool GroupStream::NextAny() {
  if (replay_) {
    if (replayAt_ >= replay_->Groups.size()) {
      ended_ = true;
      return false;
    }
    const KeptGroup& g = replay_->Groups[replayAt_++];
    code_ = g.Code;
    text_ = std::string_view(replay_->Text.data() + g.Text, g.Length);
    typed_ = g.Typed;
    value_ = g.Value;
    integer_ = g.Integer;
    ++groups_;
    ended_ = false;
    return true;
  }
  typed_ = false;
  bool got = false;
  if (file_ && !file_->Binary()) {
    got = NextText();  // passes over the skippable groups itself
  } else if (file_) {
    got = NextBinary();
    while (got && Skippable(code_, skipping_)) {
      typed_ = false;
      got = NextBinary();
    }
  }
  if (got) ++groups_;
  ended_ = !got;
  if (got && recording_) cache_->Add(*recording_, code_, text_, typed_, value_, integer_);
  return got;
}

// A code line as writers mostly write it, straight from the buffer: blanks,
// up to five digits, blanks, its line end, with the byte after a CR in the
// buffer. False (nothing consumed) for any other line.
bool GroupStream::QuickCode(int& code) {
  const char* const start = buffer_.get() + pos_;
  const char* const end = buffer_.get() + fill_;
  if (end - start < 16) return false;
  // Most often right-aligned in three columns ("  0", " 10", "100").
  const unsigned a = static_cast<unsigned char>(start[0]), b = static_cast<unsigned char>(start[1]);
  const unsigned c = static_cast<unsigned char>(start[2]) - '0', e = static_cast<unsigned char>(start[3]);
  if ((e == '\r' || e == '\n') && c <= 9) {
    const unsigned tens = b == ' ' ? 0 : b - '0', hundreds = a == ' ' ? 0 : a - '0';
    if (tens <= 9 && hundreds <= 9 && !(a != ' ' && b == ' ')) {
      const char* p = start + 4;
      if (e == '\r' && *p == '\n') ++p;  // start + 4 lies inside the buffer
      code = static_cast<int>(hundreds * 100 + tens * 10 + c);
      pos_ = static_cast<std::size_t>(p - buffer_.get());
      return true;
    }
  }
  const char* p = start;
  while (*p == ' ') ++p;  // the stop mark ends every scan inside the buffer
  const bool negative = *p == '-';
  p += negative;
  const char* const digits = p;
  int value = 0;
  while (static_cast<unsigned>(*p - '0') < 10 && p - digits < 6) value = value * 10 + (*p++ - '0');
  if (p == digits) return false;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '\r') {
    if (p + 1 >= end) return false;
    p += p[1] == '\n' ? 2 : 1;
  } else if (*p == '\n') {
    if (p >= end) return false;
    ++p;
  } else {
    return false;
  }
  code = negative ? -value : value;
  pos_ = static_cast<std::size_t>(p - buffer_.get());
  return true;
}

bool GroupStream::NextText() {
  int code = 0;
  std::uint8_t info = 0;
  for (;;) {
    if (skipRest_) SkipRestOfLine();
    groupOffset_ = bufferOffset_ + pos_;
    if (!QuickCode(code)) {
      std::string_view line;
      if (!Line(line)) return false;
      const std::string_view number = Trimmed(line);
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), code);
      if (error != std::errc() || end != number.data() + number.size() || number.empty()) return false;
    }
    if (skipRest_) SkipRestOfLine();
    code_ = code;
    info = code >= 0 && code < 1072 ? GroupInfo[static_cast<std::size_t>(code)] : 0;
    if (skipping_ == Skip::Nothing || (info & static_cast<std::uint8_t>(skipping_))) break;
    // The skipped value.
    std::string_view skipped;
    if (!QuickLine(skipped) && !Line(skipped)) return false;
  }
  if ((info & RealGroup) && QuickReal()) return true;
  // The common case of Line inline, so that the view stays in registers.
  std::string_view value;
  if (QuickLine(value)) {
    text_ = code == 0 ? Trimmed(value) : value;
    return true;
  }
  return ValueLine(code);
}

bool GroupStream::ValueLine(int code) {
  std::string_view value;
  if (!Line(value)) return false;
  text_ = code == 0 ? Trimmed(value) : value;
  return true;
}

void GroupStream::SkipRestOfLine() {
  skipRest_ = false;
  pos_ = fill_;
  for (;;) {
    bufferOffset_ += fill_;
    pos_ = fill_ = 0;
    if (!Fill()) return;
    const char* at = FindLowByte(buffer_.get());
    while (*at != '\r' && *at != '\n') at = FindLowByte(at + 1);
    const std::size_t end = static_cast<std::size_t>(at - buffer_.get());
    if (end >= fill_) continue;
    pos_ = end + 1;
    if (*at == '\r' && Have(1) && buffer_[pos_] == '\n') ++pos_;
    return;
  }
}

// A real's value line as writers mostly write it, parsed straight from the
// buffer in the pass that finds its end: blanks, a sign, at most 19 digits
// with a point, its line end (and the byte after a CR) in the buffer. False
// (nothing consumed) for any other line. Beyond 2^53 the mantissa is
// rounded before the division: within two units in the last place, far
// below what a drawing shows.
bool GroupStream::QuickReal() {
  const char* const start = buffer_.get() + pos_;
  const char* const end = buffer_.get() + fill_;
  if (end - start < 48) return false;
  const char* p = start;
  while (*p == ' ') ++p;
  const bool negative = *p == '-';
  p += negative || *p == '+';
  std::uint64_t mantissa = 0;
  int fraction = 0;
  if (!ReadMantissa(p, mantissa, fraction) || p >= end) return false;
  const char* const stop = p;
  if (*p == '\r') {
    if (p + 1 >= end) return false;
    p += p[1] == '\n' ? 2 : 1;
  } else if (*p == '\n') {
    ++p;
  } else {
    return false;
  }
  static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  const double m = static_cast<double>(mantissa) / Powers[fraction];
  value_ = negative ? -m : m;
  integer_ = 0;
  typed_ = true;
  text_ = std::string_view(start, static_cast<std::size_t>(stop - start));
  pos_ = static_cast<std::size_t>(p - buffer_.get());
  return true;
}

bool GroupStream::NextBinary() {
  groupOffset_ = bufferOffset_ + pos_;
  int code = 0;
  if (file_->ShortCodes()) {
    if (!Have(1)) return false;
    code = static_cast<unsigned char>(buffer_[pos_++]);
    if (code == 255) {
      if (!Have(2)) return false;
      code = Little<std::int16_t>(buffer_.get() + pos_);
      pos_ += 2;
    }
  } else {
    if (!Have(2)) return false;
    code = Little<std::int16_t>(buffer_.get() + pos_);
    pos_ += 2;
  }
  code_ = code;
  text_ = {};
  std::size_t size = 0;
  switch (TypeOf(code)) {
    case ValueType::String: {
      // Up to the NUL; a string longer than the buffer is cut.
      std::size_t length = 0;
      for (;;) {
        const void* nul = std::memchr(buffer_.get() + pos_ + length, 0, fill_ - pos_ - length);
        if (nul) {
          length = static_cast<std::size_t>(static_cast<const char*>(nul) - (buffer_.get() + pos_));
          text_ = std::string_view(buffer_.get() + pos_, length);
          pos_ += length + 1;
          return true;
        }
        length = fill_ - pos_;
        if (atEnd_ || (pos_ == 0 && fill_ == capacity_) || !Have(length + 1)) break;
      }
      if (atEnd_) return false;
      text_ = std::string_view(buffer_.get() + pos_, fill_ - pos_);
      pos_ = fill_;
      return true;
    }
    case ValueType::Chunk:
      if (!Have(1)) return false;
      size = static_cast<unsigned char>(buffer_[pos_]);
      if (!Have(size + 1)) return false;
      pos_ += size + 1;
      return true;
    case ValueType::Real: size = 8; break;
    case ValueType::Int16: size = 2; break;
    case ValueType::Int32: size = 4; break;
    case ValueType::Int64: size = 8; break;
    case ValueType::Bool: size = 1; break;
  }
  if (!Have(size)) return false;
  const char* p = buffer_.get() + pos_;
  typed_ = true;
  switch (size) {
    case 1: integer_ = static_cast<unsigned char>(*p); break;
    case 2: integer_ = Little<std::int16_t>(p); break;
    case 4: integer_ = Little<std::int32_t>(p); break;
    default: integer_ = Little<std::int64_t>(p); break;
  }
  value_ = static_cast<double>(integer_);
  if (TypeOf(code) == ValueType::Real) {
    value_ = Little<double>(p);
    integer_ = 0;
  }
  pos_ += size;
  return true;
}

double GroupStream::TextReal() const {
  // The common form first: sign, at most 19 digits with a point, no
  // exponent: one division (as in QuickReal).
  {
    const char* p = text_.data();
    const char* const end = p + text_.size();
    while (p < end && *p == ' ') ++p;
    const bool negative = p < end && *p == '-';
    p += negative || (p < end && *p == '+');
    std::uint64_t mantissa = 0;
    int count = 0, fraction = 0;
    if (p < end) p = std::min(ReadDigits(p, mantissa, count), end);
    if (p < end && *p == '.' && count <= 19) {
      const int whole = count;
      p = std::min(ReadDigits(p + 1, mantissa, count), end);
      fraction = count - whole;
    }
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\0')) ++p;
    if (p == end && count > 0 && count <= 19) {
      static constexpr double Powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                          1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
      const double m = static_cast<double>(mantissa) / Powers[fraction];
      return negative ? -m : m;
    }
  }
  std::string_view text = Trimmed(text_);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) return 0;
  return value;
}

std::int64_t GroupStream::Integer() const {
  if (typed_) return integer_;
  std::string_view text = Trimmed(text_);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) return value;
  // A number written as a real ("1.0"): its whole part, within range.
  const double real = Real();
  if (real > -9e18 && real < 9e18) return static_cast<std::int64_t>(real);
  return 0;
}
