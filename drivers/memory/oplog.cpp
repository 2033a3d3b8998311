/*
 * Turns operations into text lines and writes them to a file. A null file means that no log is
 * open: Write, WriteText and Flush then do nothing, and WriteLine relies on its callers having
 * tested that.
 */
#include "drivers/memory/oplog.h"

#include <cerrno>
#include <cstring>

namespace vdi {

std::string FormatOp(const char* name, std::initializer_list<long> args) {
  std::string line = name;
  for (const long arg : args) {
    line += ' ';
    line += std::to_string(arg);
  }
  return line;
}

// The first byte is the length, so a zero byte inside the text is kept and comes out as \x00. A
// null text gives "".
std::string QuoteText(const std::uint8_t* text) {
  std::string out = "\"";
  const int length = text ? text[0] : 0;
  for (int i = 1; i <= length; ++i) {
    const std::uint8_t c = text[i];
    if (c < 32 || c > 126 || c == '"' || c == '\\') {
      static constexpr char Hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += Hex[c >> 4];
      out += Hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

bool OpLog::Open(const std::string& path, std::string& error) {
  // Ends an earlier log first, so its file is not leaked.
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) error = std::strerror(errno);
  return file_ != nullptr;
}

void OpLog::Close() {
  // Makes a second Close harmless, such as the destructor's after DrvClose.
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
}

void OpLog::WriteLine(const std::string& line) {
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
}

void OpLog::WriteText(std::int16_t x, std::int16_t y, const std::uint8_t* text, std::uint8_t colour,
                      std::uint8_t mark) {
  if (!file_) return;
  WriteLine(FormatOp("OutText", {x, y}) + " " + QuoteText(text) + " " + std::to_string(colour) + " " +
            std::to_string(mark));
}

void OpLog::Flush() {
  if (file_) std::fflush(file_);
}

}  // namespace vdi
