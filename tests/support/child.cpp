/*
 * Forks a child with its standard output on a pipe, runs the body there, and collects the output
 * and exit status.
 */
#include "tests/support/child.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

ChildResult RunInChild(const std::function<void()>& body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  // Text still buffered would be copied by the fork and printed a second time by the child.
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[1]);
    try {
      body();
    } catch (...) {
      std::terminate();  // as if nobody had caught it: the test framework is not the program
    }
    std::exit(0);
  }
  // While this write end is open, the read loop below cannot reach end of file.
  close(pipeFds[1]);
  ChildResult result;
  char buffer[4096];
  // Reads to the end before waiting, since a child facing a full pipe would block and never exit.
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.Output.append(buffer, got);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.Status = WEXITSTATUS(status);
  return result;
}
