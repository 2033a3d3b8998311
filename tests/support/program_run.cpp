/*
 * Sets up a program directory, runs the executable in it and gathers what the run leaves. Run puts
 * the line that closes the notice into the script and hands over to RunFromStart, which writes the
 * script, passes file paths through the environment, starts the child with StartProgram and waits
 * for it. Output, errors and the operation log are read from files only after the child has ended.
 * The configuration helpers edit ini text line by line.
 */
#include "tests/support/program_run.h"

#include <cstdlib>
#include <filesystem>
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

// The search goes on behind the inserted text, so a replacement that contains From is not replaced
// again.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

const char* const CloseNotice = "key Enter\n";

// No person's own configuration reaches a test: every test, and every
// program a test starts, sees a per-user directory that does not exist
// unless the test sets one.
const bool UserConfigurationHidden = setenv("XDG_CONFIG_HOME", NoUserConfiguration, 1) == 0;

void PlaceExecutable(const std::string& from, const std::string& to) {
  // A hard link cannot cross file systems; the copy covers that case.
  if (link(from.c_str(), to.c_str()) == 0) return;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(to, std::filesystem::perms::owner_all);
}

int StartProgram(const std::string& path, const std::string& dir, const std::vector<std::string>& set,
                 const std::vector<std::string>& unset, const std::string& out, const std::string& err,
                 const std::vector<std::string>& args, int user) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The group goes first, because after setuid the process has lost the right to change it. Exit
  // statuses tell the failed step: 122 for the ids, 120 for the directory, 121 for execv.
  if (user >= 0 && geteuid() == 0 && (setgid(static_cast<gid_t>(user)) != 0 || setuid(static_cast<uid_t>(user)) != 0))
    _exit(122);
  // Opened after the change of user, so new files belong to that user, and before chdir, so
  // relative paths count from the test's own directory.
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int nullFd = open("/dev/null", O_RDONLY);
  dup2(outFd, STDOUT_FILENO);
  dup2(errFd, STDERR_FILENO);
  dup2(nullFd, STDIN_FILENO);
  if (chdir(dir.c_str()) != 0) _exit(120);
  // Unset comes before Set, so a name in both ends up set.
  for (const std::string& name : unset) unsetenv(name.c_str());
  for (const std::string& assignment : set) {
    // Only the first "=" divides: "A=b=c" sets A to "b=c".
    const std::size_t equals = assignment.find('=');
    setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
  }
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(path.c_str(), argv.data());
  // _exit skips the exit handlers and buffered output inherited from the test process.
  _exit(121);
}

// The strict DXF reading pinned: the tests of the viewer check its pictures.
std::string HeadlessIni() {
  return WithLine(WithLine(ReadFile(PROGRAM_DIR "/ORBANEX.INI"), "video", "video=MEMORY"), "Reading",
                  "Reading=STRICT");
}

// getline removes only the "\n", so kept lines still carry their "\r", while the new line brings
// its own. Every line with the key is replaced; if there is none, nothing is added.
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
    // Each line starting with "[" decides anew, so skipping ends at the next block's header.
    if (!text.empty() && text[0] == '[') skipping = text.rfind("[" + name + "]", 0) == 0;
    if (!skipping) out += text + "\n";
  }
  return out;
}

ProgramDir::ProgramDir(const std::string* ini, bool withMenu) {
  PlaceExecutable(PROGRAM_DIR "/orbanex", dir_.Path() + "/orbanex");
  if (withMenu) symlink(PROGRAM_DIR "/ORBANEX.rsc", (dir_.Path() + "/ORBANEX.rsc").c_str());
  if (ini) dir_.Write("ORBANEX.INI", *ini);
}

ProgramResult ProgramDir::Run(const std::string& script, int user) const {
  const std::string noMouse = "nomouse\n";
  // "nomouse" has to stay the first line: "nomouse\nwait 2\n" becomes "nomouse\nkey Enter\nwait
  // 2\n".
  if (script.rfind(noMouse, 0) == 0)
    return RunFromStart(noMouse + CloseNotice + script.substr(noMouse.size()), {}, {}, user);
  return RunFromStart(CloseNotice + script, {}, {}, user);
}

ProgramResult ProgramDir::RunFromStart(const std::string& script, const std::vector<std::string>& args,
                                       const std::vector<std::string>& set, int user) const {
  dir_.Write("test.script", Replaced(script, "@DIR@", dir_.Path()));
  const std::string out = Path("stdout.txt"), err = Path("stderr.txt"), log = Path("op.log");
  std::vector<std::string> environment = {"VDI_SCRIPT=" + Path("test.script"), "VDI_SHOT=" + Path("last.png"),
                                          "VDI_OPLOG=" + log};
  // Appended last, so an entry in Set overrides one of the three above, as StartProgram applies
  // them in order.
  environment.insert(environment.end(), set.begin(), set.end());
  const pid_t pid = StartProgram(Path("orbanex"), dir_.Path(), environment, {}, out, err, args, user);
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramResult result;
  if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
  result.Output = ReadFile(out);
  result.Errors = ReadFile(err);
  // Without a log file ReadFile gives empty text, and OpLog stays empty.
  std::istringstream lines(ReadFile(log));
  for (std::string line; std::getline(lines, line);) result.OpLog.push_back(line);
  return result;
}
