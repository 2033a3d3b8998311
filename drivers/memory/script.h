// The headless driver's input script: one command a line.
//
//   type TEXT        characters (UTF-8), each with its key's scan code
//   key NAME         one key: Enter Esc Tab Backspace Space Up Down Left Right
//                    Home End PgUp PgDn Ins Del F1..F12, a letter or a digit,
//                    with optional Alt+, Ctrl+ and Shift+ prefixes
//   move X Y         pointer to screen pixel (X, Y)
//   press B          B = left, right or middle; release B likewise
//   click X Y        move, press left, release left
//   wait N           N timer ticks
//   shot FILE.png    screenshot
//   break            Ctrl+Break
//   nomouse          no mouse driver; only as the first command
//
// "#" starts a comment, except in the text of `type`, which is the rest of
// the line after one blank. Names and words are matched without regard to
// case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/core/keys.h"

namespace vdi {

// The key of a script key name ("Enter", "F5", "Alt+D", "Ctrl+PgDn",
// "Shift+Left", "x"); false for names the script does not know. Letters sit
// where the German keyboard has them (Z at 15h, Y at 2Ch); the grey keys come
// with the 0E0h prefix character.
bool KeyByName(std::string_view name, KeyStroke& key);

// The keys that type UTF-8 text: each character in code page 437 with the
// scan code of its key; characters without a code page 437 form are dropped.
std::vector<KeyStroke> TypedKeys(std::string_view utf8);

enum class ScriptOp : std::uint8_t { Type, Key, Move, Press, Release, Click, Wait, Shot, Break, NoMouse };

// Mouse button bits, as the mouse driver reports them.
enum MouseButton : std::uint16_t { ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 4 };

struct ScriptCommand {
  ScriptOp Op = ScriptOp::Break;
  int Line = 0;                  // 1-based line of the script
  std::vector<KeyStroke> Keys;   // type, key
  int X = 0, Y = 0;              // move, click
  std::uint16_t Button = 0;      // press, release
  std::uint32_t Ticks = 0;       // wait
  std::string File;              // shot
};

enum class LineKind : std::uint8_t { Command, Nothing, Malformed };

// One script line. Nothing for blank and comment lines; Malformed with the
// reason in Error.
LineKind ParseScriptLine(std::string_view line, ScriptCommand& command, std::string& error);

// A whole script. Malformed lines, and nomouse after the first command, are
// left out, each with a message "NAME:LINE: reason" in Errors.
std::vector<ScriptCommand> ParseScript(std::string_view text, std::string_view name,
                                       std::vector<std::string>& errors);

// The script file at Path, read and parsed; nothing for a file that cannot
// be read, with the reason in Errors.
std::optional<std::vector<ScriptCommand>> ReadScriptFile(const char* path, std::vector<std::string>& errors);

}  // namespace vdi
