/*
 * Assembles a menu resource file in memory from 32-byte records: the constructor writes the
 * header, Title and Item append one record each, and Raw appends bytes of any length unchecked.
 */
#include "tests/support/menu_records.h"

#include <algorithm>

namespace {

// Command is stored low byte first, 0x1234 as 0x34 0x12. Longer text is cut and byte 4 holds the
// stored length. Text fills at most bytes 5 to 27, so the last four stay zero.
std::string Record(std::uint8_t kind, char hotKey, std::int16_t command, const std::string& text) {
  std::string record(32, '\0');
  record[0] = static_cast<char>(kind);
  record[1] = hotKey;
  record[2] = static_cast<char>(command & 0xFF);
  record[3] = static_cast<char>((command >> 8) & 0xFF);
  const std::size_t length = std::min<std::size_t>(text.size(), 23);
  record[4] = static_cast<char>(length);
  std::copy_n(text.begin(), length, record.begin() + 5);
  return record;
}

}  // namespace

MenuRecords::MenuRecords() {
  std::string header(32, '\0');
  // The signature sits in the four bytes that Record leaves zero.
  header[28] = 101, header[29] = 25, header[30] = 5, header[31] = 21;
  bytes_ = header;
}

MenuRecords& MenuRecords::Title(char hotKey, const std::string& text) {
  bytes_ += Record(1, hotKey, 0, text);
  return *this;
}

MenuRecords& MenuRecords::Item(std::uint8_t flags, char hotKey, std::int16_t command, const std::string& text) {
  bytes_ += Record(flags, hotKey, command, text);
  return *this;
}

MenuRecords& MenuRecords::Raw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}
