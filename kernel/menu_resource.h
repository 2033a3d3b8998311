// The menu resource file: 32-byte records of titles and items, loaded into
// the menu tree at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kernel/application.h"

// One record as the file holds it. The loader overwrites its last bytes with
// the tree links: an item's bytes 28..31 become NextItem, a title's bytes
// 24..27 NextTitle and 28..31 FirstItem. A link is the record's number in the
// loaded tree plus one; 0 is none.
struct MenuRecord {
  std::array<std::uint8_t, 32> Bytes{};

  bool IsTitle() const { return Bytes[0] == 1; }
  std::uint8_t ItemFlags() const { return Bytes[0]; }
  std::uint8_t HotKey() const { return Bytes[1]; }
  std::int16_t Command() const { return static_cast<std::int16_t>(Bytes[2] | (Bytes[3] << 8)); }
  std::string Text() const;  // code page 437, with the "&" marks
  void SetItemFlags(std::uint8_t flags) { Bytes[0] = flags; }
  void SetHotKey(std::uint8_t key) { Bytes[1] = key; }
  void SetCommand(std::int16_t command) {
    Bytes[2] = static_cast<std::uint8_t>(command & 0xFF);
    Bytes[3] = static_cast<std::uint8_t>((command >> 8) & 0xFF);
  }
  // An item's text, cut to 23 characters (bytes 5..27; the link follows).
  void SetItemText(const std::string& text);
  MenuRecord* NextTitle() const;
  MenuRecord* FirstItem() const;
  MenuRecord* NextItem() const;
};

inline constexpr std::uint8_t MenuSignature[4] = {101, 25, 5, 21};

MenuRecord* LoadMenuResource(const std::string& name);
// Frees every record loaded so far and forgets the tree (tests; the program
// keeps its tree for the whole run).
void ResetMenuResource();
bool StartMenuManager(const std::string& name);

// The loaded tree (nil when none) and the menu manager's client id.
extern MenuRecord* MenuTree;
extern std::int16_t MenuClient;
