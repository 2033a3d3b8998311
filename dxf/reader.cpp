#include "dxf/reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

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
  }

  bool AtEnd() {
    if (ended_) return true;
    if (pos_ == fill_ && !Refill()) return true;
    if (buffer_[pos_] == CtrlZ) ended_ = true;
    return ended_;
  }

  // The next line, valid until the next call; empty at the end of the file.
  std::string_view ReadLine() {
    std::size_t length = 0;
    while (!ended_) {
      if (pos_ == fill_ && !Refill()) break;
      const char* start = buffer_ + pos_;
      const char* end = buffer_ + fill_;
      const char* stop = start;
      while (stop != end && *stop != CarriageReturn && *stop != CtrlZ) ++stop;
      const std::size_t count = static_cast<std::size_t>(stop - start);
      const std::size_t kept = std::min(count, MaxLine - length);
      std::memcpy(line_ + length, start, kept);
      length += kept;
      pos_ += count;
      if (stop == end) continue;
      if (*stop == CtrlZ) {
        ended_ = true;
        break;
      }
      ++pos_;  // the CR
      if (pos_ == fill_) Refill();
      if (pos_ < fill_ && buffer_[pos_] == LineFeed) ++pos_;
      break;
    }
    return {line_, length};
  }

 private:
  bool Refill() {
    pos_ = fill_ = 0;
    const long count = ended_ ? 0 : file_.Read(buffer_, sizeof buffer_);
    if (count <= 0) {
      ended_ = true;
      return false;
    }
    fill_ = static_cast<std::size_t>(count);
    return true;
  }

  DosFile file_;
  char buffer_[65536];
  char line_[MaxLine];
  std::size_t pos_ = 0;
  std::size_t fill_ = 0;
  bool ended_ = true;  // no more characters: end of file, Ctrl-Z or read error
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
  std::size_t i = 0;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
  const std::size_t numberStart = !line.empty() && line[0] == '+' ? 1 : 0;
  std::size_t digits = 0;
  while (i < line.size() && IsDigit(line[i])) ++i, ++digits;
  if (i < line.size() && line[i] == '.') {
    ++i;
    while (i < line.size() && IsDigit(line[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < line.size() && (line[i] == 'E' || line[i] == 'e')) {
    ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < line.size() && IsDigit(line[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != line.size()) return false;

  const char* first = line.data() + numberStart;
  const char* last = line.data() + line.size();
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
  if (!ParseDxfInteger(input.ReadLine(), code)) return GroupFailed;
  const std::string_view value = input.ReadLine();
  if (code >= 0 && code <= 9) {
    groupText.assign(value);
  } else if (code >= 10 && code <= 59) {
    if (!ParseDxfReal(value, groupNumber)) return GroupFailed;
  } else if (code >= 60 && code <= 79) {
    if (!ParseDxfInteger(value, groupInteger)) return GroupFailed;
  }
  return code;
}

void ResetDrawingState() {
  ResetHeader();
  ResetPolyline();
}

std::uint8_t DrawDxfFile(const std::string& fileName) {
  const std::string name = CutTo(fileName, MaxLine);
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
