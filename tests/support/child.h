// Runs a piece of the program in a child process, as a whole program run:
// its standard output and exit status come back.
#pragma once

#include <functional>
#include <string>

struct ChildResult {
  int Status = -1;  // exit status, or -1 when the child did not exit normally
  std::string Output;
};

// Body runs in the child; when it returns, the child ends with status 0
// through exit(), so the exit procedure runs as at a normal end.
ChildResult RunInChild(const std::function<void()>& body);
