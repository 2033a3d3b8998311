#include "tests/support/program_run.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

std::string HeadlessIni() {
  return WithLine(ReadFile(PROGRAM_DIR "/ORBANEX.INI"), "video", "video=MEMORY");
}

std::string WithLine(std::string ini, const std::string& key, const std::string& line) {
  std::string out;
  std::istringstream in(ini);
  for (std::string text; std::getline(in, text, '\n');) {
    if (text.rfind(key + "=", 0) == 0) {
      if (!line.empty()) out += line + "\r\n";
      continue;
    }
    out += text + "\n";
  }
  return out;
}

std::string WithoutBlock(std::string ini, const std::string& name) {
  std::string out;
  std::istringstream in(ini);
  bool skipping = false;
  for (std::string text; std::getline(in, text, '\n');) {
    if (!text.empty() && text[0] == '[') skipping = text.rfind("[" + name + "]", 0) == 0;
    if (!skipping) out += text + "\n";
  }
  return out;
}

ProgramDir::ProgramDir(const std::string* ini, bool withMenu) {
  symlink(PROGRAM_DIR "/orbanex", (dir_.Path() + "/orbanex").c_str());
  if (withMenu) symlink(PROGRAM_DIR "/ORBANEX.rsc", (dir_.Path() + "/ORBANEX.rsc").c_str());
  if (ini) dir_.Write("ORBANEX.INI", *ini);
}

ProgramResult ProgramDir::Run(const std::string& script) const {
  dir_.Write("test.script", Replaced(script, "@DIR@", dir_.Path()));
  const std::string out = Path("stdout.txt"), err = Path("stderr.txt"), log = Path("op.log");
  const pid_t pid = fork();
  if (pid == 0) {
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nullFd = open("/dev/null", O_RDONLY);
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    dup2(nullFd, STDIN_FILENO);
    if (chdir(dir_.Path().c_str()) != 0) _exit(120);
    setenv("VDI_SCRIPT", Path("test.script").c_str(), 1);
    setenv("VDI_SHOT", Path("last.png").c_str(), 1);
    setenv("VDI_OPLOG", log.c_str(), 1);
    execl(Path("orbanex").c_str(), Path("orbanex").c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramResult result;
  if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
  result.Output = ReadFile(out);
  result.Errors = ReadFile(err);
  std::istringstream lines(ReadFile(log));
  for (std::string line; std::getline(lines, line);) result.OpLog.push_back(line);
  return result;
}
