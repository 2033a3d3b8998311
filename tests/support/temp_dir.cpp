/*
 * Creates uniquely named directories, reads and writes files in them byte for byte, and points the
 * global application directory and name at one of them. The TempDir owns its directory, so it must
 * outlive any use of the paths it gave out.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/config.h"
#include "platform/dos.h"

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orbanex-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // A failed removal is ignored, since an exception must not leave the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::DosPath() const { return DosPathOfHost(path_) + "\\"; }

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as empty text.
std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DosLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

void UseConfiguration(const TempDir& dir, const std::string& iniText) {
  dir.Write("ORBANEX.INI", iniText);
  ApplicationDir = dir.DosPath();
  ApplicationName = "ORBANEX";
}
