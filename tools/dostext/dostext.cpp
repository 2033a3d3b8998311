// Converts a UTF-8 text source into a DOS text file: code page 437, every
// line ended by CR LF. A character without a code page 437 form or a control
// character in the source is refused, so the file shows what the source says.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/cp437.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: dostext SOURCE OUT\n";
    return 2;
  }
  std::ifstream source(argv[1], std::ios::binary);
  if (!source) {
    std::cerr << "dostext: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string out;
  std::string line;
  int number = 0;
  while (std::getline(source, line)) {
    ++number;
    const std::string text = ToCp437(line, '\0');
    for (const char ch : text) {
      if (static_cast<unsigned char>(ch) < 32 || ch == 127) {
        std::cerr << argv[1] << ":" << number << ": a control character or one without a code page 437 form\n";
        return 1;
      }
    }
    out += text + "\r\n";
  }
  std::ofstream target(argv[2], std::ios::binary | std::ios::trunc);
  target << out;
  if (!target) {
    std::cerr << "dostext: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
