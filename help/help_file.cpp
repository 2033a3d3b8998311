#include "help/help_file.h"

#include <cstdint>

#include "platform/config.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace {

constexpr std::uint8_t DiskReadError = 100;  // the run time's input/output error

struct HelpState {
  // A file a person edits: CR LF, CR or an LF alone ends a line.
  DosTextFile File{LineEnds::CrOrLf};
  std::string FileName;  // at most 31 characters
} help;

std::string PathOf(const std::string& name) { return ApplicationDir + name + ".HLP"; }

bool OpenRemembered() { return help.File.Open(PathOf(help.FileName)); }

// The next line of the open file; false at its end. A read error is fatal
// unless Tolerant, when it ends the file like its end.
bool NextLine(std::string& line, bool tolerant) {
  const bool got = help.File.ReadLine(line);
  if (!help.File.ReadError()) return got;
  if (!tolerant) RunError(DiskReadError, 0, 0);
  return false;
}

// From the current position: the keyword of the next header line, or AtEnd
// with the file closed.
void KeywordFromHere(std::string& keyword, bool& atEnd, bool tolerant) {
  keyword.clear();
  atEnd = true;
  std::string line;
  while (NextLine(line, tolerant)) {
    if (line.empty() || line[0] != '[') continue;
    keyword = line.substr(1, MaxHelpKeyword);
    if (!keyword.empty() && keyword.back() == ']') keyword.pop_back();
    atEnd = false;
    return;
  }
  help.File.Close();
}

}  // namespace

bool OpenHelpFile(const std::string& name) {
  const std::string cut = CutTo(name, MaxHelpFileName);
  DosFile probe;
  if (!probe.Open(PathOf(cut))) {
    help.FileName.clear();
    return false;
  }
  help.FileName = cut;
  return true;
}

const std::string& HelpFileName() { return help.FileName; }

bool FindHelpTopic(const std::string& topic) {
  if (!OpenRemembered()) return false;
  const std::string header = CutTo("[" + topic + "]", MaxLine);
  std::string line;
  while (NextLine(line, false))
    if (line == header) return true;
  help.File.Close();
  return false;
}

void ReadHelpLine(std::string& line, bool& atEnd) {
  line = " ";
  atEnd = false;
  const bool open = help.File.IsOpen();
  const bool ended = help.File.AtEnd();
  // The test for the end reads the next part of the file, and may fail.
  if (open && help.File.ReadError()) RunError(DiskReadError, 0, 0);
  if (!ended) {
    NextLine(line, false);
    if (line.empty() || line[0] != '[') {
      line = CutTo(line, MaxHelpLine);
      return;
    }
    line.clear();
  }
  atEnd = true;
  help.File.Close();
}

void FirstHelpKeyword(std::string& keyword, bool& atEnd) {
  keyword.clear();
  atEnd = true;
  if (!OpenRemembered()) return;
  KeywordFromHere(keyword, atEnd, false);
}

void NextHelpKeyword(std::string& keyword, bool& atEnd) { KeywordFromHere(keyword, atEnd, true); }

void StripHotKeyMarks(std::string& text) { std::erase(text, '&'); }

bool HelpFileIsOpen() { return help.File.IsOpen(); }

void ResetHelpFile() {
  help.File.Close();
  help.FileName.clear();
}
