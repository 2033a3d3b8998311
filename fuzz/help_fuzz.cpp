// Arbitrary bytes as a help file: every keyword of the index list is looked
// up and its topic read to the end, as the index and the help box do. Every
// keyword and line must stay within its length, and the file must be closed
// after the last of them.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/errors.h"

namespace {

constexpr std::size_t MaxLookups = 16;  // topics read per input, keeps a run fast

std::string hostFile;

// FUZZ_WORK_DIR when given (the caller removes it), else a folder of its own
// in the temporary directory, removed at exit.
std::string WorkDir() {
  if (const char* given = std::getenv("FUZZ_WORK_DIR"); given && *given) {
    std::filesystem::create_directories(given);
    return given;
  }
  static std::string made = (std::filesystem::temp_directory_path() / "orbanex-fuzz-XXXXXX").string();
  if (!mkdtemp(made.data())) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  return made;
}

void Start() {
  InitPlatform();
  SuppressErrorReport();
  const std::string dir = WorkDir();
  ApplicationDir = DosPathOfHost(dir) + "\\";
  ApplicationName = "ORBANEX";
  hostFile = dir + "/ORBANEX.HLP";
}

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
  static const bool started = (Start(), true);
  (void)started;
  {
    std::ofstream out(hostFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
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
