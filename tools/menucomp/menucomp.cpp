// Compiles the readable menu source into the menu resource file: a header
// record with the signature, then one 32-byte record per title and item.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/menu_resource.h"
#include "platform/cp437.h"

namespace {

constexpr std::uint8_t TitleKind = 1;
// These share a record's first byte with TitleKind. An item stores its flags there, 0 when it has
// none and 192 when checked and disabled, so neither flag may use the bits of 1 or 2.
constexpr std::uint8_t Separator = 2, Disabled = 64, Checked = 128;
// Text starts at byte 5 of a record, so 23 characters end before byte 28 of the 32.
constexpr std::size_t MaxTitleText = 19, MaxItemText = 23;

using Record = std::array<std::uint8_t, 32>;

// Ends the program before the output is opened, so a faulty source leaves an existing resource
// file as it was.
[[noreturn]] void Refuse(int line, const std::string& why) {
  std::cerr << "menucomp: line " << line << ": " << why << "\n";
  std::exit(1);
}

// A quoted text at the front of Rest, converted to code page 437.
std::string QuotedText(std::istringstream& in, int line) {
  std::string rest;
  std::getline(in >> std::ws, rest);
  if (rest.size() < 2 || rest.front() != '"') Refuse(line, "text in double quotes expected");
  const auto close = rest.find('"', 1);
  if (close == std::string::npos) Refuse(line, "unterminated text");
  const std::string text = ToCp437(rest.substr(1, close - 1), '\0');
  if (text.find('\0') != std::string::npos) Refuse(line, "character without a code page 437 form");
  std::istringstream flags(rest.substr(close + 1));
  // What follows the closing quote goes back into the stream for the caller to read as flags.
  // Reading to the end of the line set the end-of-file state, and without clear() the flag loop
  // would stop at once.
  in.str(flags.str());
  in.clear();
  return text;
}

std::uint8_t HotKey(const std::string& word, int line) {
  const std::string key = ToCp437(word, '\0');
  // The length is tested after conversion, so it counts code page bytes and not the bytes of the
  // source.
  if (key.size() != 1 || key[0] == '\0') Refuse(line, "one hot-key character expected");
  // Titles are opened by Alt and an upper-case letter, and typed item keys
  // are upper-cased before they are compared: a lower-case key never matches.
  if (key[0] >= 'a' && key[0] <= 'z') Refuse(line, "hot keys are written in upper case");
  return static_cast<std::uint8_t>(key[0]);
}

// The command is stored low byte first: 300 becomes 2Ch 01h, and -2 becomes FEh FFh. Text length
// is not checked here, so callers must keep to their limits; unused bytes stay zero.
Record MakeRecord(std::uint8_t kind, std::uint8_t hotKey, std::int16_t command, const std::string& text) {
  Record record{};
  record[0] = kind;
  record[1] = hotKey;
  record[2] = static_cast<std::uint8_t>(command & 0xFF);
  record[3] = static_cast<std::uint8_t>((command >> 8) & 0xFF);
  record[4] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) record[5 + i] = static_cast<std::uint8_t>(text[i]);
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: menucomp SOURCE.menu OUT.rsc\n";
    return 2;
  }
  std::ifstream source(argv[1]);
  if (!source) {
    std::cerr << "menucomp: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<Record> records;
  Record header{};
  const char description[] = "ORBANEX menu resource";
  // The terminating zero is left out. The 21 characters end well before byte 28, where the
  // signature starts.
  for (std::size_t i = 0; i < sizeof description - 1; ++i) header[i] = static_cast<std::uint8_t>(description[i]);
  for (int i = 0; i < 4; ++i) header[28 + i] = MenuSignature[i];
  records.push_back(header);
  std::string text;
  int number = 0;
  while (std::getline(source, text)) {
    // Blank and comment lines count too, so messages give the line's real place in the source.
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::istringstream in(text);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    if (word == "separator") {
      records.push_back(MakeRecord(Separator, 0, 0, ""));
    } else if (word == "title") {
      std::string key;
      in >> key;
      const std::uint8_t hotKey = HotKey(key, number);
      const std::string label = QuotedText(in, number);
      if (label.size() > MaxTitleText) Refuse(number, "a title text holds at most 19 characters");
      records.push_back(MakeRecord(TitleKind, hotKey, 0, label));
    } else if (word == "item") {
      std::string key;
      long command = 0;
      in >> key >> command;
      // A missing or non-numeric command puts the stream in a failed state. The range is checked
      // while the value is still a long, before the cast to 16 bits could change it.
      if (!in || command < -32768 || command > 32767) Refuse(number, "item KEY COMMAND \"TEXT\" expected");
      const std::uint8_t hotKey = HotKey(key, number);
      const std::string label = QuotedText(in, number);
      // The label is already converted, so the limit applies to the bytes stored.
      if (label.size() > MaxItemText) Refuse(number, "an item text holds at most 23 characters");
      std::uint8_t flags = 0;
      for (std::string flag; in >> flag;) {
        if (flag == "checked") flags |= Checked;
        else if (flag == "disabled") flags |= Disabled;
        else Refuse(number, "unknown flag " + flag);
      }
      records.push_back(MakeRecord(flags, hotKey, static_cast<std::int16_t>(command), label));
    } else {
      Refuse(number, "title, item or separator expected");
    }
  }
  // Opened after the whole source has been accepted. Binary mode keeps a byte of 0Ah from being
  // expanded, which would break the 32-byte spacing.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  for (const Record& record : records) out.write(reinterpret_cast<const char*>(record.data()), record.size());
  return out ? 0 : 1;
}
