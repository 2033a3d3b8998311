/*
 * Checks how script text becomes key strokes and commands, from single key names up to a whole
 * script. KeyByName and TypedKeys produce key strokes, ParseScriptLine sorts a line into command,
 * nothing or malformed, and ParseScript does this for a full text, collecting commands with their
 * line numbers and messages for the lines it refuses. The tests work from tables of input and
 * expected result and share no state.
 */
#include "drivers/memory/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/driver_api.h"

namespace {

using vdi::KeyStroke;
using vdi::LineKind;
using vdi::ScriptCommand;
using vdi::ScriptOp;

TEST(ScriptTest, KeyNamesGiveThePcKeyCodes) {
  struct KeyCase {
    const char* name;
    int character, scan, shift;
  };
  // Character 0xE0 marks cursor and editing keys and 0 marks function keys and Alt combinations;
  // the scan code then tells the keys apart. Scan codes follow a German keyboard, so z has 0x15
  // and y has 0x2C. A letter names its key in either case, so "A" gives 'a' and only "Shift+a"
  // gives 'A'. Ctrl with a letter gives its place in the alphabet, 26 for Z.
  const KeyCase cases[] = {
      {"Enter", 13, 0x1C, 0},
      {"Esc", 27, 0x01, 0},
      {"Tab", 9, 0x0F, 0},
      {"Backspace", 8, 0x0E, 0},
      {"Space", 32, 0x39, 0},
      {"Up", 0xE0, 0x48, 0},
      {"Down", 0xE0, 0x50, 0},
      {"Left", 0xE0, 0x4B, 0},
      {"Right", 0xE0, 0x4D, 0},
      {"Home", 0xE0, 0x47, 0},
      {"End", 0xE0, 0x4F, 0},
      {"PgUp", 0xE0, 0x49, 0},
      {"PgDn", 0xE0, 0x51, 0},
      {"Ins", 0xE0, 0x52, 0},
      {"Del", 0xE0, 0x53, 0},
      {"F1", 0, 0x3B, 0},
      {"F10", 0, 0x44, 0},
      {"F11", 0, 0x85, 0},
      {"F12", 0, 0x86, 0},
      {"a", 'a', 0x1E, 0},
      {"A", 'a', 0x1E, 0},
      {"z", 'z', 0x15, 0},
      {"y", 'y', 0x2C, 0},
      {"0", '0', 0x0B, 0},
      {"7", '7', 0x08, 0},
      {"Shift+a", 'A', 0x1E, VdiShiftLeft},
      {"Shift+1", '!', 0x02, VdiShiftLeft},
      {"Shift+Left", 0xE0, 0x4B, VdiShiftLeft},
      {"Shift+Up", 0xE0, 0x48, VdiShiftLeft},
      {"Ctrl+A", 1, 0x1E, VdiCtrl},
      {"Ctrl+Z", 26, 0x15, VdiCtrl},
      {"Ctrl+Enter", 10, 0x1C, VdiCtrl},
      {"Ctrl+PgUp", 0xE0, 0x84, VdiCtrl},
      {"Ctrl+PgDn", 0xE0, 0x76, VdiCtrl},
      {"Alt+D", 0, 0x20, VdiAlt},
      {"Alt+Y", 0, 0x2C, VdiAlt},
      {"Alt+Z", 0, 0x15, VdiAlt},
      {"Alt+Q", 0, 0x10, VdiAlt},
      {"Alt+M", 0, 0x32, VdiAlt},
      {"Alt+1", 0, 0x78, VdiAlt},
      {"alt+d", 0, 0x20, VdiAlt},
      {"ENTER", 13, 0x1C, 0},
      {"pgdn", 0xE0, 0x51, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyStroke key;
    ASSERT_TRUE(vdi::KeyByName(c.name, key));
    EXPECT_EQ(key.Character, c.character);
    EXPECT_EQ(key.Scan, c.scan);
    EXPECT_EQ(key.Shift, c.shift);
  }
}

TEST(ScriptTest, UnknownKeyNamesAreRefused) {
  // Known parts are not enough: Enter is a key and Alt a modifier, but "Alt+Enter" is refused. So
  // are a modifier with no key after it and numbers outside F1 to F12.
  for (const char* name : {"", "Foo", "F13", "F0", "Alt+F4", "Alt+Enter", "Ctrl+1", "Ctrl+Esc", "Alt+", "Shift+",
                           "ab", "Alt-D", "+"}) {
    SCOPED_TRACE(name);
    KeyStroke key;
    EXPECT_FALSE(vdi::KeyByName(name, key));
  }
}

TEST(ScriptTest, TypedTextBecomesCodePage437Keys) {
  // The escape \xFF ends before z because z is not a hexadecimal digit, so z remains a character
  // of its own.
  const std::vector<KeyStroke> keys = vdi::TypedKeys("Öl ß!a€\xFFz");
  const std::vector<std::pair<int, int>> expected = {{0x99, 0x27}, {'l', 0x26}, {' ', 0x39}, {0xE1, 0x0C},
                                                     {'!', 0x02},  {'a', 0x1E}, {'z', 0x15}};
  ASSERT_EQ(keys.size(), expected.size()) << "the euro sign and the broken byte are dropped";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(keys[i].Character, expected[i].first);
    EXPECT_EQ(keys[i].Scan, expected[i].second);
    // Typed text carries no shift state, even for characters that need Shift: '!' has the scan
    // code of the 1 key and Shift 0, unlike "Shift+1" above.
    EXPECT_EQ(keys[i].Shift, 0);
  }
}

TEST(ScriptTest, CommandLinesAreRead) {
  struct LineCase {
    const char* line;
    ScriptOp op;
    int x, y, button;
    unsigned ticks;
    const char* file;
    std::size_t keys;
  };
  // For type, one space after the word is dropped and the rest is typed as it stands, including
  // '#' and trailing spaces but not the carriage return: " # not a comment" makes 16 keys. Other
  // commands end at a comment, and a file name may contain spaces.
  const LineCase cases[] = {
      {"type Hallo Welt", ScriptOp::Type, 0, 0, 0, 0, "", 10},
      {"type  # not a comment\r", ScriptOp::Type, 0, 0, 0, 0, "", 16},
      {"TYPE x  ", ScriptOp::Type, 0, 0, 0, 0, "", 3},
      {"key Alt+D", ScriptOp::Key, 0, 0, 0, 0, "", 1},
      {"  key Enter   # confirm", ScriptOp::Key, 0, 0, 0, 0, "", 1},
      {"move 320 240", ScriptOp::Move, 320, 240, 0, 0, "", 0},
      {"move -5 900", ScriptOp::Move, -5, 900, 0, 0, "", 0},
      {"click 10 20\r", ScriptOp::Click, 10, 20, 0, 0, "", 0},
      {"press left", ScriptOp::Press, 0, 0, vdi::ButtonLeft, 0, "", 0},
      {"release Right", ScriptOp::Release, 0, 0, vdi::ButtonRight, 0, "", 0},
      {"press middle", ScriptOp::Press, 0, 0, vdi::ButtonMiddle, 0, "", 0},
      {"wait 5 # let the box open", ScriptOp::Wait, 0, 0, 0, 5, "", 0},
      {"wait 0", ScriptOp::Wait, 0, 0, 0, 0, "", 0},
      {"shot /tmp/a b.png", ScriptOp::Shot, 0, 0, 0, 0, "/tmp/a b.png", 0},
      {"break", ScriptOp::Break, 0, 0, 0, 0, "", 0},
      {"nomouse", ScriptOp::NoMouse, 0, 0, 0, 0, "", 0},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptCommand command;
    std::string error;
    ASSERT_EQ(vdi::ParseScriptLine(c.line, command, error), LineKind::Command) << error;
    EXPECT_EQ(command.Op, c.op);
    EXPECT_EQ(+command.X, c.x);
    EXPECT_EQ(+command.Y, c.y);
    EXPECT_EQ(command.Button, c.button);
    EXPECT_EQ(command.Ticks, c.ticks);
    EXPECT_EQ(command.File, c.file);
    EXPECT_EQ(command.Keys.size(), c.keys);
  }
}

TEST(ScriptTest, BlankAndCommentLinesAreNothing) {
  for (const char* line : {"", "   ", "\r", "# a comment", "   # indented comment", "#key Enter"}) {
    SCOPED_TRACE(line);
    ScriptCommand command;
    std::string error;
    EXPECT_EQ(vdi::ParseScriptLine(line, command, error), LineKind::Nothing);
  }
}

TEST(ScriptTest, MalformedLinesSayWhy) {
  // Covers missing, surplus and unreadable arguments, a number too large for a coordinate, and a
  // file name that is really a comment. "typewriter x" shows that the whole first word has to
  // match, not just its beginning.
  for (const char* line : {"type", "type ", "key", "key Foo", "key Enter Esc", "move 10", "move a b", "move 1 2 3",
                           "move 1 99999999999", "click 1", "press", "press up", "release left right", "wait",
                           "wait -1", "wait x", "wait 1.5", "shot", "shot # no name", "break now", "nomouse 1",
                           "frobnicate", "typewriter x"}) {
    SCOPED_TRACE(line);
    ScriptCommand command;
    std::string error;
    EXPECT_EQ(vdi::ParseScriptLine(line, command, error), LineKind::Malformed);
    EXPECT_FALSE(error.empty());
  }
}

TEST(ScriptTest, ScriptKeepsGoodLinesAndNamesTheBadOnes) {
  std::vector<std::string> errors;
  const std::vector<ScriptCommand> commands =
      vdi::ParseScript("nomouse\n# start\nkey F1\r\nmove 1\nwait 2\nnomouse\nshot x.png", "demo.txt", errors);
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].Op, ScriptOp::NoMouse);
  EXPECT_EQ(commands[1].Op, ScriptOp::Key);
  // Line numbers start at 1 and include comments and refused lines, so they match what an editor
  // shows.
  EXPECT_EQ(commands[1].Line, 3);
  EXPECT_EQ(commands[2].Op, ScriptOp::Wait);
  EXPECT_EQ(commands[2].Line, 5);
  EXPECT_EQ(commands[3].Op, ScriptOp::Shot);
  ASSERT_EQ(errors.size(), 2u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix of
  // file name and line number.
  EXPECT_EQ(errors[0].rfind("demo.txt:4: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("move 1"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1].rfind("demo.txt:6: ", 0), 0u) << errors[1];
}

}  // namespace
