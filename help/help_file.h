// Help files: plain text divided into topics by header lines "[name]",
// looked up by name and listed by keyword. The file in use is
// ApplicationDir + HelpFileName() + ".HLP"; only one is read at a time.
#pragma once

#include <cstddef>
#include <string>

// Longest name of a help file, of a listed keyword and of a shown line.
inline constexpr std::size_t MaxHelpFileName = 31;
inline constexpr std::size_t MaxHelpKeyword = 31;
inline constexpr std::size_t MaxHelpLine = 60;

// Whether ApplicationDir + Name + ".HLP" can be opened; remembers Name on
// success and forgets the last name on failure. The file is not kept open.
bool OpenHelpFile(const std::string& name);
// The name given to the last successful OpenHelpFile; empty after a failed one.
const std::string& HelpFileName();

// Reads the remembered file up to the line "[" + Topic + "]" (case counts).
// Found: the file stays open behind that line for ReadHelpLine. Not found,
// or no file: false, and the file is closed.
bool FindHelpTopic(const std::string& topic);
// The next text line of the topic found, at most 60 characters; a single
// blank when nothing is left. AtEnd at the next header or at the end of the
// file, which is then closed; the line of that call is shown too (blank or
// empty). A read error ends the program with the input/output error.
void ReadHelpLine(std::string& line, bool& atEnd);

// The topics of the remembered file in file order, for the index list:
// characters 2 to 32 of each header line without a last "]". The file stays
// open from the first keyword until the call that reports AtEnd.
void FirstHelpKeyword(std::string& keyword, bool& atEnd);
// Continues from the open file; a read error ends the list.
void NextHelpKeyword(std::string& keyword, bool& atEnd);

// Removes every "&" (the hot-key marks of menu texts).
void StripHotKeyMarks(std::string& text);

// Whether a help file is open: while a topic is read or the keywords are
// listed, and never between uses otherwise.
bool HelpFileIsOpen();
// Start-up state: no file open, no name remembered.
void ResetHelpFile();
