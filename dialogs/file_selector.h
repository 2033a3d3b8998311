// The file selector: a group of a file-name line, a file list, a directory
// and drive list and their labels, over the current directory and mask. One
// selector exists at a time: its directory and mask are module-wide.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dialogs/file_name_line.h"
#include "dialogs/item.h"

class ListBox;

// Ids of the selector's children.
enum SelectorChild : std::int16_t {
  SelNameLabel = 11,
  SelNameLine = 12,
  SelFileLabel = 13,
  SelFileList = 14,
  SelDirList = 15,
  SelDirLabel = 16,
  SelDirText = 17,
};

class FileSelector : public DlgGroup {
 public:
  // Lists Directory (a trailing "\" dropped) with Mask; the directory list
  // shows Rows lines, the file list Rows + 2. Never hit, never focused
  // itself: its children are.
  FileSelector(std::int16_t x, std::int16_t y, std::int16_t rows, std::int16_t id, const std::string& directory,
               const std::string& mask);

  void Done() override;                       // slot 1: the start directory is made current again
  void Draw() override;                       // slot 7
  void HandleEvent(const Event& e) override;  // slot 8: the children's notices

  // A character typed while something outside the selector (a push button)
  // has the focus: the file-name line takes the focus and starts a new text
  // with it, so that a name can be typed as soon as the dialog opens.
  void TypeIntoLine(const Event& e);

  std::int16_t Rows = 0;
  std::string StartDir;  // the current directory at construction

 private:
  void ChangeDirectory();

  std::string startHostDir_;  // StartDir as the host spells it
  FileNameLine* line_ = nullptr;
  ListBox* files_ = nullptr;
  ListBox* dirs_ = nullptr;
  StaticText* dirText_ = nullptr;
};

// The text of the selector's file-name line; empty when there is none. A file
// chosen from the list is there whole, however long its name.
std::string SelectorFileName(const DlgItem* selector);
// The directory the lists show, whole.
std::string SelectorDirectory();

// The entry sources of the two lists: the files matching the mask, unsorted;
// the subdirectories (".." in a subdirectory, never "."), then the drives.
void FirstFile(std::string& text, bool& done);
void NextFile(std::string& text, bool& done);
void FirstDirEntry(std::string& text, bool& done);
void NextDirEntry(std::string& text, bool& done);

// The path cut to fit the directory display: a path of more than 21
// characters loses directories behind its first "\" until the rest fits,
// and ".." stands in their place.
std::string ShortenPath(std::string_view path);

// The module's directory and mask, as the lists read them (tests and the
// selector's constructor).
void SetSelectorSearch(const std::string& directory, const std::string& mask);
