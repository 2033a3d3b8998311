#include "dxf/reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "dxf/digits.h"
#include "dxf/entities.h"
#include "dxf/header.h"
#include "dxf/layers.h"
#include "platform/dos.h"
#include "platform/mouse.h"
#include "platform/text.h"

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char CtrlZ = '\x1A';

// The interpreter's one file variable. Reads the file by the DOS text-file
// rules: CR ends a line and an LF right after it belongs to it, an LF alone
// is an ordinary character, Ctrl-Z ends the file; lines are cut at 255
// characters and the rest of the line is passed over. A read error counts
// as the end of the file.
class DxfInput {
 public:
  bool Open(const std::string& path) {
    Close();
    if (!file_.Open(path)) return false;
    ended_ = false;
    return true;
  }

  void Close() {
    file_.Close();
    pos_ = fill_ = 0;
    ended_ = true;
    ctrlZ_ = false;
  }

  bool AtEnd() { return pos_ == fill_ && !Refill(); }

  // Fast readings of the common number lines, straight from the buffer, in
  // one pass that also finds the line's end: a line of blanks, a sign and up
  // to five digits (an integer that fits 16 bits), or of at most 19 digits
  // with a decimal point (a real that one division makes exact). The line's
  // CR and the byte after it must lie in the buffer and the line must not be
  // cut. For any other line they return false and leave the position, and
  // the general reading decides; where both read a line, they agree.
  //
  // First a code line as most programs write it: right-aligned in three
  // columns, "  0" to "999", then its CR, and the byte after it in the buffer.
  bool ReadThreeColumnCode(std::int16_t& code) {
    const char* const start = buffer_ + pos_;
    if (start + 4 >= buffer_ + fill_ || start[3] != CarriageReturn) return false;
    const unsigned a = static_cast<unsigned char>(start[0]), b = static_cast<unsigned char>(start[1]);
    const unsigned c = static_cast<unsigned char>(start[2]) - '0';
    if (c > 9) return false;
    // "  7", " 17" and "117"; a blank after a digit makes no number.
    const unsigned tens = b == ' ' ? 0 : b - '0';
    const unsigned hundreds = a == ' ' ? 0 : a - '0';
    if (tens > 9 || hundreds > 9 || (a != ' ' && b == ' ')) return false;
    code = static_cast<std::int16_t>(hundreds * 100 + tens * 10 + c);
    pos_ += 4;
    if (buffer_[pos_] == LineFeed) ++pos_;
    return true;
  }

  bool ReadIntegerLine(std::int16_t& value) {
    const char* const start = buffer_ + pos_;
    const char* p = *start == ' ' ? SkipBlanks(start) : start;  // the stop mark ends every scan in the buffer
    const bool negative = *p == '-';
    p += negative || *p == '+';
    const char* const digits = p;
    std::uint64_t magnitude = 0;
    p = ReadDigits(p, magnitude);
    if (p == digits || p - digits > 5 || magnitude > 32767u + negative) return false;
    if (!Ends(start, p)) return false;
    value = static_cast<std::int16_t>(negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude));
    return true;
  }

  bool ReadRealLine(double& value) {
    const char* const start = buffer_ + pos_;
    const char* p = *start == ' ' ? SkipBlanks(start) : start;
    const bool negative = *p == '-';
    p += negative || *p == '+';
    const char* const digits = p;
    std::uint64_t mantissa = 0;  // wraps for more than 19 digits, which are refused below
    p = ReadDigits(p, mantissa);
    std::ptrdiff_t count = p - digits, fraction = 0;
    if (*p == '.') {
      const char* const point = ++p;
      p = ReadDigits(p, mantissa);
      fraction = p - point;
      count += fraction;
    }
    if (count == 0 || count > 19 || fraction > 22 || mantissa > (std::uint64_t{1} << 53)) return false;
    if (!Ends(start, p)) return false;
    static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double m = static_cast<double>(mantissa);
    const double result = fraction ? m / Powers[fraction] : m;
    value = negative ? -result : result;
    return true;
  }

  // The next line, valid until the next call; empty at the end of the file.
  std::string_view ReadLine() {
    if (pos_ == fill_ && !Refill()) return {};
    const char* start = buffer_ + pos_;
    const char* end = buffer_ + fill_;
    const char* stop = FindCarriageReturn(start);
    // The common case: the whole line and the byte after its CR are in the buffer.
    if (stop + 1 < end) {
      pos_ = static_cast<std::size_t>(stop - buffer_) + 1;
      if (buffer_[pos_] == LineFeed) ++pos_;
      return {start, std::min<std::size_t>(stop - start, MaxLine)};
    }
    return ReadLineAcrossFills();
  }

 private:
  // A line that goes on past the buffer, or whose line end is its last byte.
  std::string_view ReadLineAcrossFills() {
    std::size_t length = 0;
    while (pos_ < fill_ || Refill()) {
      const char* start = buffer_ + pos_;
      const char* end = buffer_ + fill_;
      const char* stop = static_cast<const char*>(std::memchr(start, CarriageReturn, end - start));
      const std::size_t count = static_cast<std::size_t>((stop ? stop : end) - start);
      const std::size_t kept = std::min(count, MaxLine - length);
      std::memcpy(line_ + length, start, kept);
      length += kept;
      pos_ += count;
      if (!stop) continue;
      ++pos_;  // the CR
      if ((pos_ < fill_ || Refill()) && buffer_[pos_] == LineFeed) ++pos_;
      break;
    }
    return {line_, length};
  }

  // The first byte from P on that is no blank, eight bytes at a time; P
  // lies in the buffer, as for ReadDigits.
  static const char* SkipBlanks(const char* p) {
    for (;; p += Word) {
      std::uint64_t word = 0;
      std::memcpy(&word, p, Word);
      const std::uint64_t x = word ^ 0x2020202020202020ull;  // zero bytes: blanks
      constexpr std::uint64_t Lows = 0x7F7F7F7F7F7F7F7Full;
      const std::uint64_t others = (((x & Lows) + Lows) | x) & ~Lows;  // high bit of each other byte
      if (others) return p + __builtin_ctzll(others) / 8;
    }
  }

  // The digits from P on, eight bytes at a time: Value becomes Value * 10^n
  // plus their value (wrapping past 19 digits); returns the first byte that
  // is no digit. P lies in the buffer, so the stop mark ends the run and the
  // reads past it stay in the spare room.
  static const char* ReadDigits(const char* p, std::uint64_t& value) {
    for (;;) {
      const unsigned count = TakeDigitWord(p, value);
      p += count;
      if (count < 8) return p;
    }
  }

  // True, and past the line, when At is the CR of the line from Start, with
  // the byte after it in the buffer and the line not cut.
  bool Ends(const char* start, const char* at) {
    const char* const end = buffer_ + fill_;
    if (*at != CarriageReturn || at + 1 >= end || at - start > static_cast<std::ptrdiff_t>(MaxLine)) return false;
    pos_ = static_cast<std::size_t>(at - buffer_) + 1;
    if (buffer_[pos_] == LineFeed) ++pos_;
    return true;
  }

  // Reads on; the buffer ends before a Ctrl-Z, which ends the file.
  bool Refill() {
    pos_ = fill_ = 0;
    if (ended_ || ctrlZ_) return false;
    const long count = file_.Read(buffer_, BufferSize);
    if (count <= 0) {
      ended_ = true;
      return false;
    }
    fill_ = static_cast<std::size_t>(count);
    if (const void* z = std::memchr(buffer_, CtrlZ, fill_)) {
      fill_ = static_cast<std::size_t>(static_cast<const char*>(z) - buffer_);
      ctrlZ_ = true;
    }
    buffer_[fill_] = CarriageReturn;  // the scan's stop mark
    return fill_ > 0;
  }

  static constexpr std::size_t BufferSize = 65536;
  static constexpr std::size_t Word = sizeof(std::uint64_t);

  // The first CR from Start on. A CR stands behind the buffer's bytes, so the
  // scan needs no bounds test; it looks at eight bytes at a time and may read
  // up to seven bytes past that mark, inside the buffer's spare room.
  static const char* FindCarriageReturn(const char* start) {
    static_assert(std::endian::native == std::endian::little, "the lowest flag is the first byte");
    constexpr std::uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
    for (const char* at = start;; at += Word) {
      std::uint64_t word = 0;
      std::memcpy(&word, at, Word);
      const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(CarriageReturn));
      const std::uint64_t zeroBytes = (x - Ones) & ~x & Highs;  // the lowest flag is exact
      if (zeroBytes) return at + __builtin_ctzll(zeroBytes) / 8;
    }
  }

  DosFile file_;
  char buffer_[BufferSize + Word] = {};  // the stop mark and the scan's spare room
  char line_[MaxLine];
  std::size_t pos_ = 0;
  std::size_t fill_ = 0;
  bool ended_ = true;   // the file has no more bytes, or could not be read
  bool ctrlZ_ = false;  // the buffer ends at a Ctrl-Z
};

DxfInput input;

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::string_view SkipBlanks(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  return line.substr(i);
}

bool IsKeyword(std::string_view text, std::string_view keyword) { return text == keyword; }

}  // namespace

bool ParseDxfInteger(std::string_view line, std::int16_t& value) {
  line = SkipBlanks(line);
  std::size_t i = 0;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  if (i == line.size()) return false;
  std::int32_t magnitude = 0;
  for (; i < line.size(); ++i) {
    if (!IsDigit(line[i])) return false;
    magnitude = magnitude * 10 + (line[i] - '0');
    if (magnitude > 32768) return false;
  }
  if (!negative && magnitude > 32767) return false;
  value = static_cast<std::int16_t>(negative ? -magnitude : magnitude);
  return true;
}

bool ParseDxfReal(std::string_view line, double& value) {
  line = SkipBlanks(line);
  const std::size_t n = line.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  const std::size_t numberStart = negative ? 0 : i;  // from_chars takes "-" but not "+"
  // Mantissa digits as an integer while it stays exact, and the decimal exponent.
  // (Only the first 19 digits are gathered; longer numbers take the slow way.)
  std::uint64_t mantissa = 0;
  int scale = 0;
  std::size_t digits = 0;
  for (unsigned d; i < n && (d = static_cast<unsigned char>(line[i]) - '0') < 10; ++i, ++digits)
    if (digits < 19) mantissa = mantissa * 10 + d;
  if (i < n && line[i] == '.') {
    const std::size_t whole = digits;
    for (++i; i < n && IsDigit(line[i]); ++i, ++digits)
      if (digits < 19) mantissa = mantissa * 10 + static_cast<unsigned>(line[i] - '0');
    scale = -static_cast<int>(digits - whole);
  }
  const bool exact = digits <= 19;
  if (digits == 0) return false;
  int exponent = 0;
  if (i < n && (line[i] == 'E' || line[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (line[i] == '+' || line[i] == '-')) negativeExponent = line[i++] == '-';
    std::size_t exponentDigits = 0;
    for (; i < n && IsDigit(line[i]); ++i, ++exponentDigits)
      if (exponent < 100000) exponent = exponent * 10 + (line[i] - '0');
    if (exponentDigits == 0) return false;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return false;

  // Exact mantissa and power of ten: one correctly rounded operation.
  static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const int power = scale + exponent;
  if (exact && mantissa <= (std::uint64_t{1} << 53) && power >= -22 && power <= 22) {
    const double m = static_cast<double>(mantissa);
    const double result = power < 0 ? m / Powers[-power] : m * Powers[power];
    value = negative ? -result : result;
    return true;
  }

  const char* first = line.data() + numberStart;
  const char* last = line.data() + n;
  double result = 0;
  const auto [end, error] = std::from_chars(first, last, result);
  if (error == std::errc::result_out_of_range) {
    // Too large is invalid; too small becomes zero or a denormal.
    const std::string copy(first, last);
    result = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(result)) return false;
  } else if (error != std::errc() || end != last) {
    return false;
  }
  value = result;
  return true;
}

bool OpenDxfInput(const std::string& path) { return input.Open(path); }

void CloseDxfInput() { input.Close(); }

std::int16_t ReadGroup(std::string& groupText, double& groupNumber, std::int16_t& groupInteger) {
  if (input.AtEnd()) return GroupFailed;
  std::int16_t code = 0;
  if (!input.ReadThreeColumnCode(code) && !input.ReadIntegerLine(code) &&
      !ParseDxfInteger(input.ReadLine(), code))
    return GroupFailed;
  if (code >= 10 && code <= 59) {
    if (!input.ReadRealLine(groupNumber) && !ParseDxfReal(input.ReadLine(), groupNumber)) return GroupFailed;
  } else if (code >= 60 && code <= 79) {
    if (!input.ReadIntegerLine(groupInteger) && !ParseDxfInteger(input.ReadLine(), groupInteger)) return GroupFailed;
  } else {
    const std::string_view value = input.ReadLine();
    if (code >= 0 && code <= 9) groupText.assign(value);
  }
  return code;
}

void ResetDrawingState() {
  ResetHeader();
  ResetPolyline();
}

// The name is taken whole: a drawing may lie deeper than 255 characters.
std::uint8_t DrawStrictDxfFile(const std::string& name) {
  HideMouse();
  bool eofSeen = false;
  ResetDrawingState();

  std::uint8_t result = DxfCannotOpen;
  if (input.Open(name)) {
    result = DxfDrawn;
    std::string text;
    double number = 0;
    std::int16_t integer = 0;
    std::int16_t code = 0;
    do {
      do {
        code = ReadGroup(text, number, integer);
      } while (code != 0 && code != GroupFailed);
      if (code == GroupFailed) {
        result = DxfUnreadable;
      } else if (IsKeyword(text, "EOF")) {
        eofSeen = true;
      } else if (IsKeyword(text, "SECTION")) {
        code = ReadGroup(text, number, integer);
        if (code == 2) {
          if (IsKeyword(text, "HEADER")) {
            ReadHeaderSection();
          } else if (IsKeyword(text, "TABLES")) {
            ReadTablesSection();
          } else if (IsKeyword(text, "BLOCKS")) {
            // Block definitions are passed over by the walk itself.
          } else if (IsKeyword(text, "ENTITIES")) {
            ReadEntitiesSection();
          }
        }
      }
    } while (code != GroupFailed && !eofSeen);
    if (!eofSeen) result = DxfUnreadable;
    input.Close();
  }
  ShowMouse();
  return result;
}
