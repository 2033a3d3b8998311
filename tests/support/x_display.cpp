/*
 * Runs child processes for the X tests and keeps every poll on them within a deadline.
 * VirtualDisplay forks the server, learns its display number through a pipe, and then runs clients
 * against that display. BackgroundProgram and PipeLines follow a separately started program by its
 * exit status and by the lines it writes. Children are reaped through WaitUntil or directly in a
 * destructor, and a pid must not be waited for or signalled once it has been reaped.
 */
#include "tests/support/x_display.h"

#include "tests/support/program_run.h"

#include <X11/Xlib.h>
#undef Status  // an Xlib macro that would rename the field of CommandResult
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative timeout as "wait for ever". With 0 it still checks
// once, so a child that has already ended is noticed even after the deadline.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

Clock::time_point GuardDeadline() { return Clock::now() + std::chrono::seconds(GuardSeconds); }

// Waits for the child until the deadline; its exit status, or -1 when it
// was killed or had to be.
int WaitUntil(pid_t pid, Clock::time_point deadline) {
  // A pidfd becomes readable when its process ends, which lets poll wait for a child with a time
  // limit; waitpid has none.
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidFd >= 0) {
    pollfd ready{pidFd, POLLIN, 0};
    const int got = poll(&ready, 1, MillisecondsLeft(deadline));
    close(pidFd);
    // After the kill, the waitpid below still collects the child, so no zombie remains.
    if (got <= 0) kill(pid, SIGKILL);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Called in a forked child. _exit skips exit handlers and the flushing of stdio buffers copied
// from the parent, which would otherwise be written twice. 127 is the shell's status for a command
// that was not found.
[[noreturn]] void Exec(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Standard output is left alone, since Run has already pointed it at its pipe.
void QuietStandardInputAndError() {
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDERR_FILENO);
  close(null);
}

}  // namespace

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// On failure name_ stays empty and Ok is false; a server that did start is still stopped by the
// destructor.
VirtualDisplay::VirtualDisplay(int width, int height) {
  int ready[2];
  if (pipe(ready) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  server_ = fork();
  if (server_ == 0) {
    close(ready[0]);
    QuietStandardInputAndError();
    // The pipe's write end stays open across exec, and its number tells the server where to
    // report. -noreset keeps the server from resetting when its last client leaves, as happens
    // between two calls of Run.
    Exec({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
  }
  // With the parent's copy closed, a server that dies ends the read at once instead of using up
  // the deadline.
  close(ready[1]);
  if (server_ < 0) {
    close(ready[0]);
    return;
  }
  // The server writes its display number when it accepts clients.
  std::string number;
  const Clock::time_point deadline = GuardDeadline();
  for (char ch; number.empty() || number.back() != '\n';) {
    pollfd wait{ready[0], POLLIN, 0};
    if (poll(&wait, 1, MillisecondsLeft(deadline)) <= 0 || read(ready[0], &ch, 1) != 1) break;
    number += ch;
  }
  close(ready[0]);
  // A complete answer is at least one digit and the newline: "99\n" becomes ":99", while a partial
  // number is rejected.
  if (number.size() < 2 || number.back() != '\n') return;
  number.pop_back();
  name_ = ':';
  name_ += number;
}

VirtualDisplay::~VirtualDisplay() {
  if (server_ <= 0) return;
  // SIGTERM lets the server remove its lock and socket; WaitUntil turns to SIGKILL if it does not
  // end in time.
  kill(server_, SIGTERM);
  WaitUntil(server_, GuardDeadline());
}

CommandResult VirtualDisplay::Run(const std::vector<std::string>& command) const {
  CommandResult result;
  int out[2];
  // pipe comes last, so an early return has no descriptors to close.
  if (!Ok() || command.empty() || pipe(out) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    dup2(out[1], STDOUT_FILENO);
    close(out[1]);
    QuietStandardInputAndError();
    setenv("DISPLAY", name_.c_str(), 1);
    Exec(command);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return result;
  }
  // One deadline covers both reading and waiting. Output is drained first, because a client that
  // fills the pipe would block and not exit. If the time runs out while reading, WaitUntil kills
  // the client.
  const Clock::time_point deadline = GuardDeadline();
  char buffer[4096];
  for (;;) {
    pollfd wait{out[0], POLLIN, 0};
    if (poll(&wait, 1, MillisecondsLeft(deadline)) <= 0) break;
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    result.Output.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  result.Status = WaitUntil(pid, deadline);
  return result;
}

bool VirtualDisplay::CloseWindow(unsigned long window) const {
  Display* display = XOpenDisplay(name_.c_str());
  if (!display) return false;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  message.xclient.data.l[1] = CurrentTime;
  // True means the message was sent, not that the window has closed. XSync makes the server
  // process the request before the connection goes.
  const int sent = XSendEvent(display, window, False, NoEventMask, &message);
  XSync(display, False);
  XCloseDisplay(display);
  return sent != 0;
}

BackgroundProgram::BackgroundProgram(const std::string& path, const std::string& dir,
                                     const std::vector<std::string>& set, const std::vector<std::string>& unset,
                                     const std::string& out, const std::string& err) {
  pid_ = StartProgram(path, dir, set, unset, out, err);
}

BackgroundProgram::~BackgroundProgram() {
  if (pid_ <= 0 || ended_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

int BackgroundProgram::Wait() {
  if (pid_ <= 0 || ended_) return -1;
  // Set before waiting, because WaitUntil reaps the child and its pid may then belong to another
  // process. A second call returns -1.
  ended_ = true;
  return WaitUntil(pid_, GuardDeadline());
}

PipeLines::PipeLines(const std::string& path) {
  if (mkfifo(path.c_str(), 0600) != 0) return;
  // Open for reading and writing: the open does not wait for a writer, and
  // reading never sees the end while the writer comes and goes.
  fd_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

PipeLines::~PipeLines() {
  if (fd_ >= 0) close(fd_);
}

// Bytes after a newline stay in pending_ for the next call: "a\nb" returns "a" and keeps "b". An
// empty line gives the same result as a timeout.
std::string PipeLines::Next() {
  const Clock::time_point deadline = GuardDeadline();
  for (;;) {
    if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    pollfd wait{fd_, POLLIN, 0};
    if (fd_ < 0 || poll(&wait, 1, MillisecondsLeft(deadline)) <= 0) return {};
    char buffer[256];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got > 0) pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

// "X=10" gives X the value 10. Lines without "=" are skipped, text that is no number counts as 0,
// and a repeated key keeps its last value.
std::map<std::string, int> ShellValues(const std::string& output) {
  std::map<std::string, int> values;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
  }
  return values;
}
