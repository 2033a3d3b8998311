// Waiting for a program in a child process to reach a point of its script:
// the script writes a file there (a screenshot), the test blocks until the
// file appears.
#pragma once

#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Blocks until a file named Name appears in Dir (true), or the program has
// ended (false); at most a minute, in case it hangs. The program is not
// reaped.
inline bool AwaitFile(const std::string& dir, const std::string& name, pid_t program) {
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0) return false;
  inotify_add_watch(watch, dir.c_str(), IN_CREATE);
  bool found = false;
  for (int rounds = 0; rounds < 600 && !found; ++rounds) {
    found = std::filesystem::exists(dir + "/" + name);
    siginfo_t info{};
    if (found || (waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                  info.si_pid == program))
      break;
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, 100) > 0) {
      char events[4096];
      if (read(watch, events, sizeof events) < 0) break;
    }
  }
  close(watch);
  return found;
}
