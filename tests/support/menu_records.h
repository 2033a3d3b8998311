// Menu resource files built record by record, for tests that need records
// the menu compiler would not write.
#pragma once

#include <cstdint>
#include <string>

class MenuRecords {
 public:
  // Starts with a header record carrying the signature.
  MenuRecords();
  // A title record (byte 0 = 1); Text is code page 437, up to 23 bytes are stored.
  MenuRecords& Title(char hotKey, const std::string& text);
  // An item record whose byte 0 is Flags.
  MenuRecords& Item(std::uint8_t flags, char hotKey, std::int16_t command, const std::string& text);
  MenuRecords& Separator() { return Item(2, 0, 0, ""); }
  // Bytes as they go into the file; Raw appends bytes as they stand.
  MenuRecords& Raw(const std::string& bytes);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};
