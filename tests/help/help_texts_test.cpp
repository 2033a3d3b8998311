// The help files the build ships, held against the menu source and the
// size of the boxes that show them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct HelpText {
  std::vector<std::string> Order;                    // topic names in file order
  std::map<std::string, std::vector<std::string>> Topics;  // name -> text lines
  bool CrLfOnly = true;
};

// Splits a shipped file at its CR LF line ends into topics.
HelpText Parse(const std::string& bytes) {
  HelpText help;
  std::vector<std::string>* current = nullptr;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    const std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos || line.find_first_of("\r\n\x1A") != std::string::npos) help.CrLfOnly = false;
    start = end == std::string::npos ? bytes.size() : end + 2;
    if (!line.empty() && line[0] == '[') {
      const std::string name = line.size() >= 2 && line.back() == ']' ? line.substr(1, line.size() - 2) : line;
      help.Order.push_back(name);
      current = &help.Topics[name];
      continue;
    }
    if (current) current->push_back(line);
  }
  return help;
}

// The visible texts of the menu items: the source's item texts without
// their "&" marks, and the text the zoom item takes in the enlarged view.
std::vector<std::string> MenuItemTexts() {
  std::vector<std::string> texts;
  std::istringstream source(ReadBytes(SOURCE_DIR "/resources/ORBANEX.menu"));
  for (std::string line; std::getline(source, line);) {
    if (line.rfind("item ", 0) != 0) continue;
    const std::size_t open = line.find('"'), close = line.find('"', open + 1);
    texts.push_back(line.substr(open + 1, close - open - 1));
  }
  texts.push_back("&Alle Fenster");
  for (std::string& text : texts) {
    std::erase(text, '&');
    text = ToCp437(text);
  }
  return texts;
}

struct Box {
  const char* File;
  std::size_t Columns, Rows;
};
// The text areas: 60 x 15 cells in the index's topic box, 38 x 11 in the
// small box of the menu items.
constexpr Box Boxes[] = {{"ORBANEX.HLP", 60, 15}, {"online.HLP", 38, 11}};

TEST(HelpTexts, EveryLineFitsItsBoxAndEveryTopicCanBeFound) {
  for (const Box& box : Boxes) {
    SCOPED_TRACE(box.File);
    const HelpText help = Parse(ReadBytes(std::string(PROGRAM_DIR "/") + box.File));
    EXPECT_TRUE(help.CrLfOnly) << "every line ends with CR LF";
    ASSERT_FALSE(help.Order.empty());
    EXPECT_EQ(help.Order.size(), help.Topics.size()) << "no name twice";
    for (const std::string& name : help.Order) {
      SCOPED_TRACE(ToUtf8(name));
      // The index lists at most 31 characters of a name and finds the topic
      // only by its whole header line.
      EXPECT_LE(name.size(), 31u);
      EXPECT_EQ(name.find_first_of("[]"), std::string::npos);
      const auto& lines = help.Topics.at(name);
      EXPECT_FALSE(lines.empty());
      EXPECT_LE(lines.size(), box.Rows);
      for (const std::string& line : lines) EXPECT_LE(line.size(), box.Columns) << ToUtf8(line);
    }
  }
}

TEST(HelpTexts, TheContextHelpHasOneTopicForEveryMenuItemAndNoOther) {
  const HelpText online = Parse(ReadBytes(PROGRAM_DIR "/online.HLP"));
  const std::vector<std::string> items = MenuItemTexts();
  const std::set<std::string> expected(items.begin(), items.end());
  std::set<std::string> topics;
  for (const auto& [name, lines] : online.Topics) topics.insert(name);
  for (const std::string& item : expected) EXPECT_TRUE(topics.count(item)) << "no topic for " << ToUtf8(item);
  for (const std::string& topic : topics) EXPECT_TRUE(expected.count(topic)) << "no item for " << ToUtf8(topic);
}

TEST(HelpTexts, TheIndexDescribesEveryMenuItem) {
  const std::string index = ReadBytes(PROGRAM_DIR "/ORBANEX.HLP");
  for (const std::string& item : MenuItemTexts()) EXPECT_NE(index.find(item), std::string::npos) << ToUtf8(item);
}

}  // namespace
