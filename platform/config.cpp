#include "platform/config.h"

#include <cerrno>
#include <climits>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include <vector>

#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/text.h"

std::string ApplicationDir;
std::string ApplicationName;

namespace {

enum class KeyMode { String, Integer, List };

// The list walk's file, open from IniFindFirst to the next IniFindFirst.
struct ListState {
  DosTextFile File{LineEnds::CrOrLf};
  bool Open = false;
} list;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

void StripLeadingBlanks(std::string& line) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  line.erase(0, start);
}

void StripComment(std::string& line) {
  const auto semicolon = line.find(';');
  if (semicolon != std::string::npos) line.erase(semicolon);
}

// The key at the front of Line, which must end with "="; key and "=" are
// removed from Line.
bool NextKey(std::string& line, std::string& key) {
  if (line.empty()) return false;
  StripLeadingBlanks(line);
  StripComment(line);
  if (line.empty()) return false;
  const auto end = line.find_first_of(" \t=");
  if (end == std::string::npos || line[end] != '=') return false;
  key = line.substr(0, end);
  line.erase(0, end + 1);
  return true;
}

bool IsBlockHeader(const std::string& line) {
  std::string copy = line;
  std::string word;
  return IniNextWord(copy, word) && word.front() == '[' && word.back() == ']';
}

std::string UpCased(std::string text) {
  UpCaseString(text);
  return text;
}

bool FindBlock(DosTextFile& file, const std::string& name) {
  const std::string target = UpCased("[" + name + "]");
  std::string line;
  std::string word;
  while (file.ReadLine(line)) {
    if (IniNextWord(line, word) && UpCased(word) == target) return true;
  }
  return false;
}

// Finds Key in the block the file stands in; the result by Mode goes to
// Value or Rest. Only the first line with the key counts; Present tells
// whether there was such a line at all.
bool FindKey(DosTextFile& file, const std::string& key, KeyMode mode, std::string& value,
             std::int32_t& number, bool& present) {
  const std::string target = UpCased(key);
  std::string line;
  std::string found;
  present = false;
  while (file.ReadLine(line)) {
    if (IsBlockHeader(line)) return false;
    if (!NextKey(line, found) || UpCased(found) != target) continue;
    present = true;
    switch (mode) {
      case KeyMode::String:
        return IniNextWord(line, value);
      case KeyMode::Integer:
        return IniNextInteger(line, number);
      case KeyMode::List:  // NextKey has taken the comment off
        value = line;
        return true;
    }
  }
  return false;
}

bool FindKey(DosTextFile& file, const std::string& key, KeyMode mode, std::string& value,
             std::int32_t& number) {
  bool present = false;
  return FindKey(file, key, mode, value, number, present);
}

std::string ConfigurationPath() { return ApplicationDir + ApplicationName + ".INI"; }

// Settings the program itself puts before every file.
struct Override {
  std::string Block, Key, Value;
};
std::vector<Override> overrides;

const Override* FindOverride(const std::string& block, const std::string& key) {
  for (const Override& entry : overrides)
    if (UpCased(entry.Block) == UpCased(block) && UpCased(entry.Key) == UpCased(key)) return &entry;
  return nullptr;
}

// Opens the per-user file and stands behind the line of Key in Block. Only
// a file that holds the key in that block counts; it then decides the
// query, also with an empty or invalid value.
bool UserKey(DosTextFile& file, const std::string& block, const std::string& key, KeyMode mode,
             std::string& value, std::int32_t& number, bool& result) {
  // The per-user file is a host path: no matching of names without regard
  // to case, and one look when there is none.
  const std::string path = UserConfigurationPath();
  if (path.empty() || access(UserConfigurationHostPath().c_str(), R_OK) != 0 || !file.Open(path)) return false;
  bool present = false;
  if (FindBlock(file, block)) result = FindKey(file, key, mode, value, number, present);
  if (!present) {
    file.Close();
    value.clear();
    number = 0;
  }
  return present;
}

bool ReadKey(const std::string& block, const std::string& key, KeyMode mode, std::string& value,
             std::int32_t& number) {
  if (const Override* entry = FindOverride(block, key)) {
    std::string line = entry->Value;
    if (mode == KeyMode::Integer ? IniNextInteger(line, number) : IniNextWord(line, value)) return true;
    ErrorCode = 5;
    return false;
  }
  bool result = false;
  {
    DosTextFile user(LineEnds::CrOrLf);
    if (UserKey(user, block, key, mode, value, number, result)) {
      if (!result) ErrorCode = 5;
      return result;
    }
  }
  DosTextFile file(LineEnds::CrOrLf);
  if (!file.Open(ConfigurationPath())) {
    ErrorCode = 1;
    return false;
  }
  const bool blockFound = FindBlock(file, block);
  if (blockFound && FindKey(file, key, mode, value, number)) return true;
  ErrorCode = blockFound ? 5 : 6;
  return false;
}

// The run time's text-to-integer conversion: optional sign, then decimal
// digits or "$" and hexadecimal digits; nothing else.
bool ToInteger(const std::string& word, std::int32_t& value) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < word.size() && (word[pos] == '+' || word[pos] == '-')) negative = word[pos++] == '-';
  const bool hex = pos < word.size() && word[pos] == '$';
  if (hex) ++pos;
  if (pos >= word.size()) return false;
  std::uint64_t magnitude = 0;
  for (; pos < word.size(); ++pos) {
    const char ch = word[pos];
    int digit = -1;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    else if (hex && ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    else if (hex && ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    if (digit < 0) return false;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  if (hex) {
    // Hexadecimal fills all 32 bits: $FFFFFFFF is -1.
    const auto bits = static_cast<std::uint32_t>(magnitude);
    const auto signedBits = static_cast<std::int32_t>(bits);
    value = negative ? static_cast<std::int32_t>(0u - bits) : signedBits;
    return true;
  }
  if (!negative && magnitude > INT32_MAX) return false;
  if (negative && magnitude > static_cast<std::uint64_t>(INT32_MAX) + 1) return false;
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  return true;
}

}  // namespace

char UpCaseChar(char ch) {
  const auto byte = static_cast<unsigned char>(ch);
  if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 'a' + 'A');
  switch (byte) {
    case 0x84: return static_cast<char>(0x8E);  // ä
    case 0x94: return static_cast<char>(0x99);  // ö
    case 0x81: return static_cast<char>(0x9A);  // ü
    case 0x87: return static_cast<char>(0x80);  // ç
    case 0x86: return static_cast<char>(0x8F);  // å
    case 0x91: return static_cast<char>(0x92);  // æ
    case 0xA4: return static_cast<char>(0xA5);  // ñ
    case 0x82: return static_cast<char>(0x90);  // é
    default: return ch;
  }
}

void UpCaseString(std::string& text) {
  for (char& ch : text) ch = UpCaseChar(ch);
}

bool IniNextWord(std::string& line, std::string& word) {
  if (line.empty()) return false;
  StripLeadingBlanks(line);
  StripComment(line);
  if (line.empty()) return false;
  const auto end = line.find_first_of(" \t");
  word = line.substr(0, end);
  line.erase(0, end == std::string::npos ? line.size() : end);
  return true;
}

bool IniNextInteger(std::string& line, std::int32_t& value) {
  std::string word;
  return IniNextWord(line, word) && ToInteger(word, value);
}

bool IniReadString(const std::string& block, const std::string& key, std::string& value) {
  value.clear();
  std::int32_t unused = 0;
  return ReadKey(block, key, KeyMode::String, value, unused);
}

bool IniReadInteger(const std::string& block, const std::string& key, std::int32_t& value) {
  value = 0;
  std::string unused;
  std::int32_t number = 0;
  if (!ReadKey(block, key, KeyMode::Integer, unused, number)) return false;
  value = number;
  return true;
}

bool IniFindFirst(const std::string& block, const std::string& key, std::string& rest) {
  rest.clear();
  IniCloseList();
  std::int32_t unused = 0;
  bool found = false;
  if (UserKey(list.File, block, key, KeyMode::List, rest, unused, found)) {
    list.Open = true;
    return found;
  }
  if (!list.File.Open(ConfigurationPath())) {
    ErrorCode = 1;
    return false;
  }
  list.Open = true;
  if (!FindBlock(list.File, block)) {
    ErrorCode = 6;
    return false;
  }
  if (!FindKey(list.File, key, KeyMode::List, rest, unused)) {
    ErrorCode = 5;
    return false;
  }
  return true;
}

bool IniFindNext(const std::string& key, std::string& rest) {
  rest.clear();
  if (!list.Open) return false;
  std::int32_t unused = 0;
  return FindKey(list.File, key, KeyMode::List, rest, unused);
}

void IniCloseList() {
  if (list.Open) list.File.Close();
  list.Open = false;
}

void GetApplicationDir(std::string& dir) { dir = ApplicationDir; }

std::string UserConfigurationPath() {
  const std::string host = UserConfigurationHostPath();
  return host.empty() ? std::string() : DosPathOfHost(host);
}

std::string UserConfigurationHostPath() {
  std::string base;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    base = std::string(home) + "/.config";
  }
  std::string name = ApplicationName;
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return base + "/" + name + "/" + ApplicationName + ".INI";
}

void IniSetOverride(const std::string& block, const std::string& key, const std::string& value) {
  for (Override& entry : overrides)
    if (UpCased(entry.Block) == UpCased(block) && UpCased(entry.Key) == UpCased(key)) {
      entry.Value = value;
      return;
    }
  overrides.push_back({block, key, value});
}

void IniClearOverrides() { overrides.clear(); }

bool IniReadPath(const std::string& block, const std::string& key, std::string& value) {
  if (!IniReadString(block, key, value)) return false;
  const bool absolute = value[0] == '\\' || value[0] == '/' || (value.size() >= 2 && value[1] == ':');
  if (!absolute) value = CutTo(ApplicationDir + value, MaxLine);
  return true;
}

namespace {

// The executable's own path with every symbolic link resolved, so that a
// link to it on PATH finds the program directory; argv[0] (made absolute,
// or found on PATH) when the system cannot tell.
std::string ProgramPath() {
  char real[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", real, sizeof real - 1);
  if (length > 0) return std::string(real, static_cast<std::size_t>(length));
  std::string program;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::getline(cmdline, program, '\0');
  if (program.find('/') == std::string::npos) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    while (start <= dirs.size()) {
      auto end = dirs.find(':', start);
      if (end == std::string::npos) end = dirs.size();
      std::string candidate = dirs.substr(start, end - start);
      if (candidate.empty()) candidate = ".";
      candidate += "/" + program;
      if (access(candidate.c_str(), X_OK) == 0) {
        program = candidate;
        break;
      }
      start = end + 1;
    }
  }
  if (!program.empty() && program.front() != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) program = std::string(cwd) + "/" + program;
  }
  if (realpath(program.c_str(), real)) return real;
  return program;
}

}  // namespace

void InitApplicationDir() {
  // The directory keeps the host's spelling: on a file system that tells
  // case apart, an upper-cased "PROG" could name another directory than the
  // program's own "Prog".
  const std::string program = ProgramPath();
  const auto slash = program.rfind('/');
  std::string dir = DosPathOfHost(slash == std::string::npos ? "/" : program.substr(0, slash + 1));
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  ApplicationDir = CutTo(dir, MaxLine);
}
