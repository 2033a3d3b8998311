#include "help/help_file.h"

#include <cstdint>

#include "platform/config.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace {

constexpr std::uint8_t CtrlZ = 0x1A;
constexpr std::uint8_t DiskReadError = 100;  // the run time's input/output error

// A help file read by the rule of the text files a person edits: CR LF, CR
// or an LF alone ends a line, Ctrl-Z ends the file, lines are cut at 255
// characters and the rest of them skipped.
class HelpTextFile {
 public:
  bool Open(const std::string& dosPath) {
    Close();
    pos_ = fill_ = 0;
    ended_ = readError_ = false;
    return file_.Open(dosPath);
  }
  void Close() { file_.Close(); }
  bool IsOpen() const { return file_.IsOpen(); }
  bool ReadError() const { return readError_; }

  bool AtEnd() {
    const int byte = Peek();
    if (byte >= 0 && byte != CtrlZ) return false;
    ended_ = true;
    pos_ = fill_;
    return true;
  }

  // The next line; false at the end of the file or after a read error.
  bool ReadLine(std::string& line) {
    line.clear();
    if (AtEnd()) return false;
    for (;;) {
      const int byte = Peek();
      if (byte < 0 || byte == CtrlZ) break;
      ++pos_;
      if (byte == '\n') break;
      if (byte == '\r') {
        if (Peek() == '\n') ++pos_;
        break;
      }
      if (line.size() < MaxLine) line += static_cast<char>(byte);
    }
    return !readError_;
  }

 private:
  int Peek() {
    if (pos_ == fill_) {
      if (ended_ || !file_.IsOpen()) return -1;
      pos_ = fill_ = 0;
      const long got = file_.Read(buffer_, sizeof buffer_);
      if (got < 0) readError_ = true;
      if (got <= 0) {
        ended_ = true;
        return -1;
      }
      fill_ = static_cast<std::size_t>(got);
    }
    return buffer_[pos_];
  }

  DosFile file_;
  std::uint8_t buffer_[4096];
  std::size_t pos_ = 0;
  std::size_t fill_ = 0;
  bool ended_ = false;
  bool readError_ = false;
};

struct HelpState {
  HelpTextFile File;
  std::string FileName;  // at most 31 characters
} help;

std::string PathOf(const std::string& name) { return ApplicationDir + name + ".HLP"; }

bool OpenRemembered() { return help.File.Open(PathOf(help.FileName)); }

// The next line of the open file; false at its end. A read error is fatal
// unless Tolerant, when it ends the file like its end.
bool NextLine(std::string& line, bool tolerant) {
  const bool got = help.File.ReadLine(line);
  if (help.File.ReadError() && !tolerant) RunError(DiskReadError, 0, 0);
  return got;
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
  if (!help.File.AtEnd()) {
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
