// The headless driver's operation log: one line per operation, the name,
// then the arguments as decimal numbers separated by one blank; a text in
// double quotes with '"', '\' and bytes below 32 or above 126 written as
// \xHH; pointer arguments left out. "OutText 8 4 "Datei" 1 0"
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace vdi {

std::string FormatOp(const char* name, std::initializer_list<long> args);
// A length-prefixed code page 437 text in the log's quoted form.
std::string QuoteText(const std::uint8_t* text);

class OpLog {
 public:
  ~OpLog() { Close(); }
  // Starts a new log file; false with the reason in Error.
  bool Open(const std::string& path, std::string& error);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  void Write(const char* name, std::initializer_list<long> args) {
    if (file_) WriteLine(FormatOp(name, args));  // nothing to do when no log was asked for
  }
  void WriteText(std::int16_t x, std::int16_t y, const std::uint8_t* text, std::uint8_t colour, std::uint8_t mark);
  // Hands the lines to the file, so that a run that dies keeps them.
  void Flush();

 private:
  void WriteLine(const std::string& line);
  std::FILE* file_ = nullptr;
};

}  // namespace vdi
