// Arbitrary bytes as a help file: every keyword of the index list is looked
// up and its topic read to the end, as the index and the help box do. Every
// keyword and line must stay within its length, and the file must be closed
// after the last of them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "help/help_file.h"

namespace {

constexpr std::size_t MaxLookups = 16;  // topics read per input, keeps a run fast

void ReadTopic(const std::string& topic) {
  if (!FindHelpTopic(topic)) {
    if (HelpFileIsOpen()) std::abort();
    return;
  }
  std::string line;
  bool atEnd = false;
  while (!atEnd) {
    ReadHelpLine(line, atEnd);
    if (line.size() > MaxHelpLine) std::abort();
  }
  if (HelpFileIsOpen()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (fuzz::Start(), true);
  (void)started;
  fuzz::WriteFile("ORBANEX.HLP", data, size);
  if (!OpenHelpFile(ApplicationName)) std::abort();  // the file is always there
  std::vector<std::string> keywords;
  std::string keyword;
  bool atEnd = false;
  FirstHelpKeyword(keyword, atEnd);
  while (!atEnd) {
    if (keyword.size() > MaxHelpKeyword) std::abort();
    if (keywords.size() < MaxLookups) keywords.push_back(keyword);
    NextHelpKeyword(keyword, atEnd);
  }
  if (!keyword.empty() || HelpFileIsOpen()) std::abort();
  for (std::string& name : keywords) {
    ReadTopic(name);
    StripHotKeyMarks(name);
    if (name.find('&') != std::string::npos) std::abort();
  }
  return 0;
}
