// A temporary directory that is removed with everything in it, and helpers
// that make it the program directory of the configuration reader.
#pragma once

#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // The directory in the system's own form, ending with "\".
  std::string DosPath() const;
  // Writes File (bytes as given) inside the directory.
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

 private:
  std::string path_;
};

// Lines joined with CR LF, as the system's text files end them.
std::string DosLines(std::initializer_list<std::string> lines);

// Makes Dir the application directory with application name "ORBANEX" and
// writes its ORBANEX.INI.
void UseConfiguration(const TempDir& dir, const std::string& iniText);
