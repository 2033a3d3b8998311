// The configuration file reader: blocks of key=value lines in
// ApplicationDir + ApplicationName + ".INI", read anew by every query.
#pragma once

#include <cstdint>
#include <string>

// Directory of the program file, upper case, ending with "\" (code page 437).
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

// Closes the list file of IniFindFirst (program end, tests).
void IniCloseList();

// Sets ApplicationDir from the program's own path (start-up).
void InitApplicationDir();
