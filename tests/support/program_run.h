// Runs the real program in a program directory of its own: a temporary
// directory with a hard link to (or a copy of) the executable, which finds
// its directory through its real path, its configuration, and the menu
// resource file; the drivers and the font stay in the build's program
// directory, which the configuration names.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

struct ProgramResult {
  int Status = -1;  // exit status; -1 when killed
  std::string Output;  // standard output
  std::string Errors;  // standard error
  std::vector<std::string> OpLog;
};

// Starts the program at Path in a child process: working directory Dir,
// the environment changed by Set ("NAME=value") and Unset, standard output
// and error to the files Out and Err, standard input empty. Returns the
// child's process id (-1 when it could not be started). Args follow the
// program's name on its command line. User: the user and group id the
// program runs as when the test runs as the superuser (whom permissions do
// not stop); -1 keeps the test's own.
int StartProgram(const std::string& path, const std::string& dir, const std::vector<std::string>& set,
                 const std::vector<std::string>& unset, const std::string& out, const std::string& err,
                 const std::vector<std::string>& args = {}, int user = -1);

// The per-user configuration directory every test sees (it does not exist).
inline constexpr const char* NoUserConfiguration = PROGRAM_DIR "/../no-user-configuration";
// The executable From as To: a hard link, a copy where none can be made. A
// symbolic link would lead the program back to From's directory.
void PlaceExecutable(const std::string& from, const std::string& to);

// The build's generated configuration with the headless driver chosen and
// the strict DXF reading pinned.
std::string HeadlessIni();
// Ini with the line of Key (matched at the line's start, "key=") replaced by
// Line, or removed when Line is empty.
std::string WithLine(std::string ini, const std::string& key, const std::string& line);
// Ini without the block [Name] and its lines.
std::string WithoutBlock(std::string ini, const std::string& name);

// The script line that closes the viewer's start-up notice.
extern const char* const CloseNotice;

class ProgramDir {
 public:
  // Without Ini, no configuration file is written.
  explicit ProgramDir(const std::string* ini = nullptr, bool withMenu = true);
  const TempDir& Dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_.Path() + "/" + name; }
  // Runs the program with Script as VDI_SCRIPT (@DIR@ stands for the
  // directory), VDI_SHOT=last.png and the operation log. The viewer shows
  // its start-up notice first: Run closes it with Enter (after a leading
  // "nomouse") before Script begins; RunFromStart hands over Script alone.
  // User as for StartProgram.
  ProgramResult Run(const std::string& script, int user = -1) const;
  // Args go on the command line, Set ("NAME=value") into the environment.
  ProgramResult RunFromStart(const std::string& script, const std::vector<std::string>& args = {},
                             const std::vector<std::string>& set = {}, int user = -1) const;

 private:
  TempDir dir_;
};
