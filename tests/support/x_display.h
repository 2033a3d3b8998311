// A virtual X display of a test's own (Xvfb), the X clients a test drives it
// with (xdotool, xwd), and the program run on it in the background.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// Whether an executable of that name is on PATH.
bool OnPath(const std::string& name);

// The KEY=value lines of xdotool's --shell output.
std::map<std::string, int> ShellValues(const std::string& output);

struct CommandResult {
  int Status = -1;  // exit status; -1 when it did not run or did not exit
  std::string Output;
};

class VirtualDisplay {
 public:
  // Starts Xvfb with one true-colour screen of Width x Height on a display
  // number the server picks as free.
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Ok() const { return server_ > 0 && !name_.empty(); }
  const std::string& Name() const { return name_; }  // ":N"
  // Runs an X client on this display; its standard output comes back.
  // Clients that wait for something are stopped after GuardSeconds.
  CommandResult Run(const std::vector<std::string>& command) const;
  // Asks the window to close, as a window manager's close button does.
  bool CloseWindow(unsigned long window) const;

 private:
  pid_t server_ = -1;
  std::string name_;
};

// How long anything that waits for the program or the X server may take
// before the test gives up on it: a guard against hanging, not a measure.
inline constexpr int GuardSeconds = 30;

// A program started in the background; killed with the object if it still
// runs.
class BackgroundProgram {
 public:
  // Runs Path in Dir with the variables Set ("NAME=value") added to the
  // environment and those named in Unset taken out; standard output and
  // error go to the files Out and Err.
  BackgroundProgram(const std::string& path, const std::string& dir, const std::vector<std::string>& set,
                    const std::vector<std::string>& unset, const std::string& out, const std::string& err);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  // Waits for the end (at most GuardSeconds): the exit status, or -1 when it
  // was killed by a signal or did not end in time.
  int Wait();

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Lines written into a named pipe, read as they come.
class PipeLines {
 public:
  // Makes the named pipe Path.
  explicit PipeLines(const std::string& path);
  ~PipeLines();
  PipeLines(const PipeLines&) = delete;
  PipeLines& operator=(const PipeLines&) = delete;

  // The next line without its end; empty when none came within GuardSeconds.
  std::string Next();

 private:
  int fd_ = -1;
  std::string pending_;
};
