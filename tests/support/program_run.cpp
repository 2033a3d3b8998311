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

const char* const CloseNotice = "key Enter\n";

int StartProgram(const std::string& path, const std::string& dir, const std::vector<std::string>& set,
                 const std::vector<std::string>& unset, const std::string& out, const std::string& err) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int nullFd = open("/dev/null", O_RDONLY);
  dup2(outFd, STDOUT_FILENO);
  dup2(errFd, STDERR_FILENO);
  dup2(nullFd, STDIN_FILENO);
  if (chdir(dir.c_str()) != 0) _exit(120);
  for (const std::string& name : unset) unsetenv(name.c_str());
  for (const std::string& assignment : set) {
    const std::size_t equals = assignment.find('=');
    setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
  }
  execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
  _exit(121);
}

// The strict DXF reading pinned: the tests of the viewer check its pictures.
std::string HeadlessIni() {
  return WithLine(WithLine(ReadFile(PROGRAM_DIR "/ORBANEX.INI"), "video", "video=MEMORY"), "Reading",
                  "Reading=STRICT");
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
  const std::string noMouse = "nomouse\n";
  if (script.rfind(noMouse, 0) == 0) return RunFromStart(noMouse + CloseNotice + script.substr(noMouse.size()));
  return RunFromStart(CloseNotice + script);
}

ProgramResult ProgramDir::RunFromStart(const std::string& script) const {
  dir_.Write("test.script", Replaced(script, "@DIR@", dir_.Path()));
  const std::string out = Path("stdout.txt"), err = Path("stderr.txt"), log = Path("op.log");
  const pid_t pid = StartProgram(Path("orbanex"), dir_.Path(),
                                 {"VDI_SCRIPT=" + Path("test.script"), "VDI_SHOT=" + Path("last.png"),
                                  "VDI_OPLOG=" + log},
                                 {}, out, err);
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
