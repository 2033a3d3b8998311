/*
 * Turns script text into the command list that ScriptInput replays. ReadScriptFile loads the file,
 * ParseScript cuts it into lines and ParseScriptLine makes at most one command from each, with
 * KeyByName and TypedKeys supplying the keystrokes. Bad lines become messages in the caller's
 * error list and do not stop the parse. The helpers pass string views into the text being parsed,
 * so that text has to outlive them; what a command keeps is copied.
 */
#include "drivers/memory/script.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/driver_api.h"

namespace vdi {

namespace {

// What a key puts into the buffer: a character code and a scan code.
struct NamedKey {
  std::string_view Name;
  std::uint8_t Character;
  std::uint8_t Scan;
};

// The function keys carry character 0 and the cursor keys GreyPrefix, so a program tells them
// apart by the scan code.
constexpr std::array<NamedKey, 27> NamedKeys = {{
    {"Enter", 13, 0x1C},     {"Esc", 27, 0x01},         {"Tab", 9, 0x0F},           {"Backspace", 8, 0x0E},
    {"Space", 32, 0x39},     {"Up", GreyPrefix, 0x48},  {"Down", GreyPrefix, 0x50}, {"Left", GreyPrefix, 0x4B},
    {"Right", GreyPrefix, 0x4D}, {"Home", GreyPrefix, 0x47}, {"End", GreyPrefix, 0x4F},
    {"PgUp", GreyPrefix, 0x49}, {"PgDn", GreyPrefix, 0x51}, {"Ins", GreyPrefix, 0x52}, {"Del", GreyPrefix, 0x53},
    {"F1", 0, 0x3B},         {"F2", 0, 0x3C},           {"F3", 0, 0x3D},            {"F4", 0, 0x3E},
    {"F5", 0, 0x3F},         {"F6", 0, 0x40},           {"F7", 0, 0x41},            {"F8", 0, 0x42},
    {"F9", 0, 0x43},         {"F10", 0, 0x44},          {"F11", 0, 0x85},           {"F12", 0, 0x86},
}};

// Ignores case. The casts matter because tolower is undefined for negative char values, which
// bytes above 127 can be.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool TakePrefix(std::string_view& name, std::string_view prefix) {
  // A name that is nothing but the prefix is not taken, so "Alt+" alone stays whole and then fails
  // as an unknown key.
  if (name.size() <= prefix.size() || !SameWord(name.substr(0, prefix.size()), prefix)) return false;
  name.remove_prefix(prefix.size());
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// The words are views into the given text and are valid only as long as it is.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    const std::size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

// The whole word has to be the number: "12x" is refused, and so are "+5", which from_chars does
// not accept, and a value too large for long. Use value only when this returns true.
bool ReadNumber(std::string_view word, long low, long high, long& value) {
  const char* end = word.data() + word.size();
  const auto [stop, failure] = std::from_chars(word.data(), end, value);
  return failure == std::errc() && stop == end && value >= low && value <= high;
}

// Screen coordinates outside the screen are taken to its edge when the
// command runs; this only keeps the numbers sane.
constexpr long CoordinateLimit = 32767;
// Also keeps the number well inside the 32 bits of Ticks.
constexpr long TickLimit = 10'000'000;

bool ReadPoint(const std::vector<std::string_view>& words, ScriptCommand& command, std::string& error) {
  long x, y;
  // Three words, as the verb is counted too.
  if (words.size() != 3 || !ReadNumber(words[1], -CoordinateLimit, CoordinateLimit, x) ||
      !ReadNumber(words[2], -CoordinateLimit, CoordinateLimit, y)) {
    error = "expects two whole numbers X Y";
    return false;
  }
  command.X = static_cast<int>(x);
  command.Y = static_cast<int>(y);
  return true;
}

bool ReadButton(const std::vector<std::string_view>& words, ScriptCommand& command, std::string& error) {
  if (words.size() == 2) {
    // The comma operator sets the button and then returns true.
    if (SameWord(words[1], "left")) return command.Button = ButtonLeft, true;
    if (SameWord(words[1], "right")) return command.Button = ButtonRight, true;
    if (SameWord(words[1], "middle")) return command.Button = ButtonMiddle, true;
  }
  error = "expects one button: left, right or middle";
  return false;
}

}  // namespace

// Strips the prefixes, then tries a single letter or digit, then the table of names. The key may
// be partly filled in when this returns false, so callers have to drop it then.
bool KeyByName(std::string_view name, KeyStroke& key) {
  bool alt = false, ctrl = false, shift = false;
  // Goes round until no prefix is taken, so they may stand in any order: "Shift+Alt+X" loses
  // Shift+ in the first round and Alt+ in the second.
  for (bool more = true; more;) {
    more = false;
    if (TakePrefix(name, "Alt+")) alt = more = true;
    if (TakePrefix(name, "Ctrl+")) ctrl = more = true;
    if (TakePrefix(name, "Shift+")) shift = more = true;
  }
  key.Shift = static_cast<std::uint8_t>((alt ? VdiAlt : 0) | (ctrl ? VdiCtrl : 0) | (shift ? VdiShiftLeft : 0));

  const bool single = name.size() == 1;
  const int lower = single ? std::tolower(static_cast<unsigned char>(name[0])) : 0;
  const bool letter = single && lower >= 'a' && lower <= 'z';
  const bool digit = single && lower >= '0' && lower <= '9';
  if (letter || digit) {
    key.Scan = letter ? LetterScan[lower - 'a'] : DigitScan[lower - '0'];
    // Alt wins over Ctrl, and Ctrl over Shift, when choosing the codes; the shift state still
    // holds all of them.
    if (alt) {
      // Alt+digit: the BIOS codes 78h..81h for 1..9, 0.
      if (digit) key.Scan = static_cast<std::uint8_t>(lower == '0' ? 0x81 : 0x77 + (lower - '0'));
      key.Character = 0;
    } else if (ctrl) {
      // Ctrl with a digit is refused.
      if (!letter) return false;
      // Ctrl+A to Ctrl+Z give 1 to 26, so Ctrl+C is 3.
      key.Character = static_cast<std::uint8_t>(lower - 'a' + 1);
    } else if (shift) {
      key.Character = letter ? static_cast<std::uint8_t>(std::toupper(lower))
                             : static_cast<std::uint8_t>(ShiftedDigit[lower - '0']);
    } else {
      key.Character = static_cast<std::uint8_t>(lower);
    }
    return true;
  }

  for (const NamedKey& named : NamedKeys) {
    if (!SameWord(named.Name, name)) continue;
    key.Character = named.Character;
    key.Scan = named.Scan;
    // Named keys have no Alt codes here, so the name is refused.
    if (alt) return false;
    // Only these three have Ctrl codes. PgUp and PgDn change the scan code and keep the character;
    // Enter changes the character to 10 and keeps the scan code.
    if (ctrl) {
      if (named.Name == "PgUp") return key.Scan = 0x84, true;
      if (named.Name == "PgDn") return key.Scan = 0x76, true;
      if (named.Name == "Enter") return key.Character = 10, true;
      return false;
    }
    return true;  // Shift+ keeps the key's codes and holds the shift state
  }
  return false;
}

// One keystroke for each code page 437 byte, not for each UTF-8 byte. The shift state is 0 even
// for capitals.
std::vector<KeyStroke> TypedKeys(std::string_view utf8) {
  std::vector<KeyStroke> keys;
  for (const std::uint8_t byte : Cp437FromUtf8(utf8)) keys.push_back({byte, ScanOfCharacter(byte), 0});
  return keys;
}

// Blank lines and lines starting with '#' give Nothing. For Malformed the reason is in error, and
// the command may be half filled in.
LineKind ParseScriptLine(std::string_view line, ScriptCommand& command, std::string& error) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  const std::string_view trimmed = Trimmed(line);
  if (trimmed.empty() || trimmed.front() == '#') return LineKind::Nothing;

  const std::vector<std::string_view> all = Words(trimmed);
  const std::string_view verb = all[0];
  command = ScriptCommand{};
  if (SameWord(verb, "type")) {
    // The text is everything after "type" and one blank, kept as it stands.
    const std::string_view text = line.substr(line.find_first_not_of(" \t") + verb.size());
    // The blank and at least one character have to follow the verb.
    if (text.size() < 2) return error = "type expects a text", LineKind::Malformed;
    command.Op = ScriptOp::Type;
    command.Keys = TypedKeys(text.substr(1));
    return LineKind::Command;
  }

  // For the other verbs a '#' starts a comment anywhere in the line, so a file name for shot
  // cannot contain one.
  const std::string_view withoutComment = Trimmed(trimmed.substr(0, trimmed.find('#')));
  const std::vector<std::string_view> words = Words(withoutComment);
  const auto none = [&](ScriptOp op) {
    if (words.size() != 1) return error = std::string(verb) + " takes no arguments", LineKind::Malformed;
    command.Op = op;
    return LineKind::Command;
  };
  if (SameWord(verb, "key")) {
    command.Op = ScriptOp::Key;
    KeyStroke key;
    if (words.size() != 2 || !KeyByName(words[1], key))
      return error = "expects one key name such as Enter, F1, Alt+D, Ctrl+PgDn", LineKind::Malformed;
    command.Keys.push_back(key);
    return LineKind::Command;
  }
  if (SameWord(verb, "move") || SameWord(verb, "click")) {
    command.Op = SameWord(verb, "move") ? ScriptOp::Move : ScriptOp::Click;
    return ReadPoint(words, command, error) ? LineKind::Command : LineKind::Malformed;
  }
  if (SameWord(verb, "press") || SameWord(verb, "release")) {
    command.Op = SameWord(verb, "press") ? ScriptOp::Press : ScriptOp::Release;
    return ReadButton(words, command, error) ? LineKind::Command : LineKind::Malformed;
  }
  if (SameWord(verb, "wait")) {
    long ticks;
    if (words.size() != 2 || !ReadNumber(words[1], 0, TickLimit, ticks))
      return error = "expects a number of ticks 0.." + std::to_string(TickLimit), LineKind::Malformed;
    command.Op = ScriptOp::Wait;
    command.Ticks = static_cast<std::uint32_t>(ticks);
    return LineKind::Command;
  }
  if (SameWord(verb, "shot")) {
    // Takes the rest of the line and not a single word, so the file name may have blanks in it.
    const std::string_view file = Trimmed(withoutComment.substr(verb.size()));
    if (file.empty()) return error = "shot expects a file name", LineKind::Malformed;
    command.Op = ScriptOp::Shot;
    command.File = std::string(file);
    return LineKind::Command;
  }
  if (SameWord(verb, "break")) return none(ScriptOp::Break);
  if (SameWord(verb, "nomouse")) return none(ScriptOp::NoMouse);
  error = "unknown command \"" + std::string(verb) + "\"";
  return LineKind::Malformed;
}

std::vector<ScriptCommand> ParseScript(std::string_view text, std::string_view name,
                                       std::vector<std::string>& errors) {
  std::vector<ScriptCommand> commands;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Drops the line with its newline; a last line without one takes all that is left, which ends
    // the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counts blank, comment and bad lines too, so the number matches the one an editor shows.
    ++number;
    ScriptCommand command;
    std::string error;
    const std::string where = std::string(name) + ":" + std::to_string(number) + ": ";
    switch (ParseScriptLine(line, command, error)) {
      case LineKind::Nothing:
        break;
      case LineKind::Malformed:
        errors.push_back(where + error + ", line ignored: " + std::string(line));
        break;
      case LineKind::Command:
        // ScriptInput::Load looks at the front command only. Comments and ignored lines before
        // nomouse do not matter, as the test is on the commands accepted so far.
        if (command.Op == ScriptOp::NoMouse && !commands.empty()) {
          errors.push_back(where + "nomouse only counts as the first command, line ignored");
          break;
        }
        // Set after the parse, because ParseScriptLine starts by clearing the command.
        command.Line = number;
        commands.push_back(std::move(command));
        break;
    }
  }
  return commands;
}

// No value means that the file could not be opened; an empty file gives an empty list.
std::optional<std::vector<ScriptCommand>> ReadScriptFile(const char* path, std::vector<std::string>& errors) {
  // Opened as binary, so a '\r' before the newline arrives here and ParseScriptLine strips it.
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    errors.push_back(std::string("cannot read the script ") + path);
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  std::fclose(file);
  return ParseScript(text, path, errors);
}

}  // namespace vdi
