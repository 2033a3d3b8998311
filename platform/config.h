// The configuration file reader: blocks of key=value lines in
// ApplicationDir + ApplicationName + ".INI", read anew by every query. A
// per-user file of the same form is laid over it key by key: a key that the
// user's file sets in a block wins, everything else comes from the program
// directory's file.
#pragma once

#include <cstdint>
#include <string>

// Directory of the program file as the host spells it, ending with "\"
// (code page 437).
extern std::string ApplicationDir;
// Name of the application (at most 12 characters), set by OpenApplication.
extern std::string ApplicationName;

char UpCaseChar(char ch);
void UpCaseString(std::string& text);

bool IniReadString(const std::string& block, const std::string& key, std::string& value);
bool IniReadInteger(const std::string& block, const std::string& key, std::int32_t& value);
bool IniFindFirst(const std::string& block, const std::string& key, std::string& rest);
bool IniFindNext(const std::string& key, std::string& rest);
bool IniNextWord(std::string& line, std::string& word);
bool IniNextInteger(std::string& line, std::int32_t& value);

void GetApplicationDir(std::string& dir);

// The per-user file: $XDG_CONFIG_HOME/orbanex/ORBANEX.INI, by default under
// ~/.config (the directory named after ApplicationName in lower case); empty
// when neither variable gives an absolute directory.
std::string UserConfigurationPath();
std::string UserConfigurationHostPath();  // the same as the host spells it

// A string query whose relative value is taken against ApplicationDir, so
// that an installed copy finds its drivers and font wherever it lies.
bool IniReadPath(const std::string& block, const std::string& key, std::string& value);

// A setting the program puts before both files (string and integer queries).
void IniSetOverride(const std::string& block, const std::string& key, const std::string& value);
void IniClearOverrides();

// Closes the list file of IniFindFirst (program end, tests).
void IniCloseList();

// Sets ApplicationDir from the program's own path (start-up).
void InitApplicationDir();
