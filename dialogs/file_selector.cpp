#include "dialogs/file_selector.h"

#include <memory>
#include <sys/stat.h>
#include <vector>

#include "dialogs/dialog.h"
#include "dialogs/list_box.h"
#include "dialogs/message_box.h"
#include "platform/dos.h"
#include "platform/draw.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/text.h"

namespace {

constexpr int HourglassShape = 2;
constexpr std::size_t ShortPathLength = 21;
// A shortened path never reaches further than this: "C:\.." and the rest.
constexpr std::size_t ShortPathLimit = ShortPathLength + 2;
// The line shows 20 columns and scrolls over names of up to 255 characters.
constexpr std::int16_t LineColumns = 20, LineMaxLength = static_cast<std::int16_t>(MaxLine);
constexpr std::int16_t FileColumns = 12, DirColumns = 19;

std::int16_t I16(int value) { return static_cast<std::int16_t>(value); }

// The directory and mask the lists show, the two running searches and the
// whole names behind the list entries, which the list boxes keep only to
// 63 characters. The directory is also kept as the host spells it, whole,
// and the directories listed by their host names: a name without a code
// page 437 form, or with a "\" in it, is entered all the same.
struct SelectorState {
  std::string Dir;
  std::string HostDir;  // empty when Dir names no directory
  std::string Mask;
  SearchRec FileSearch;
  SearchRec DirSearch;
  std::int16_t DriveCounter = -1;  // the last drive given out; -1 while directories are listed
  std::vector<std::string> FileNames;
  std::vector<std::string> DirNames;
  std::vector<std::string> DirHostNames;  // of the directories among DirNames; empty for a drive
} selector;

std::string WithBackslash(std::string dir) {
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

// A search in the selector's directory; DosPathNotFound when it names none.
std::int16_t SearchFirst(std::string_view pattern, std::uint8_t attributes, SearchRec& search) {
  if (selector.HostDir.empty()) return DosPathNotFound;
  return FindFirstFrom(selector.HostDir, pattern, attributes, search);
}

bool IsDriveRoot(const std::string& dir) { return dir.size() == 3 && dir[1] == ':'; }

bool IsMask(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool IsDirectory(const SearchRec& search) { return (search.Attr & FaDirectory) != 0; }

std::string DriveEntry(int drive) { return std::string("[") + static_cast<char>(drive + 64) + ":]"; }

// What the first search asks for: files of every kind but hidden ones, no
// directories, no volume labels.
constexpr std::uint8_t ListedFiles = FaReadOnly | FaSysFile | FaArchive;

void FirstDrive(std::string& text, bool& done) {
  done = true;
  const int floppies = FloppyDrives();
  if (floppies == 0) {
    selector.DriveCounter = 3;
    text = DriveEntry(3);
  } else if (floppies == 1) {
    selector.DriveCounter = 2;
    text = DriveEntry(LogicalDriveMap(1) == 2 ? 2 : 1);
  } else if (floppies == 2) {
    selector.DriveCounter = 1;
    text = DriveEntry(1);
  } else {
    return;
  }
  done = false;
}

void NextDrive(std::string& text, bool& done) {
  done = true;
  if (selector.DriveCounter == 1) {
    selector.DriveCounter = 2;
    text = DriveEntry(2);
    done = false;
    return;
  }
  bool taken = false;
  while (!taken && LogicalDrives() >= selector.DriveCounter) {
    ++selector.DriveCounter;
    taken = DriveValid(selector.DriveCounter) && LogicalDriveMap(selector.DriveCounter) == 0;
  }
  if (!taken) return;
  text = DriveEntry(selector.DriveCounter);
  done = false;
}

void NextDirWhole(std::string& text, bool& done) {
  do {
    if (selector.DriveCounter != -1) {
      NextDrive(text, done);
      return;
    }
    const bool found = FindNext(selector.DirSearch) == DosOk;
    text = selector.DirSearch.Name;
    if (!found) {
      selector.DriveCounter = 0;
      FirstDrive(text, done);
      return;
    }
    done = false;
  } while (!IsDirectory(selector.DirSearch) && !done);
}

void FirstDirWhole(std::string& text, bool& done) {
  selector.DriveCounter = -1;
  if (SearchFirst("*.*", FaAnyFile, selector.DirSearch) != DosOk) {
    done = true;  // unreadable: no entries, no drives either
    return;
  }
  text = selector.DirSearch.Name;
  done = false;
  // The tests below look at a search entry only: once the search has ended,
  // the entry held is a drive.
  const auto listing = [] { return selector.DriveCounter == -1; };
  if (text == ".") NextDirWhole(text, done);
  if (!done && listing() && !IsDirectory(selector.DirSearch)) NextDirWhole(text, done);
  if (!done && listing() && text == ".." && IsDriveRoot(selector.Dir)) NextDirWhole(text, done);
}

// Text is cut to what a list entry holds; the whole name is kept in Names.
void Deliver(const std::string& whole, bool done, std::vector<std::string>& names, std::string& text) {
  text = CutTo(whole, MaxListText);
  if (!done) names.push_back(whole);
}

// The index of the current entry of List among the names the sources
// delivered; -1 when the list shows something they did not deliver.
int WholeIndex(const ListBox& list, const std::vector<std::string>& names) {
  const int index = list.TopIndex + list.CurRow;
  if (index >= 0 && index < static_cast<int>(names.size()) &&
      CutTo(names[static_cast<std::size_t>(index)], MaxListText) == list.SelectedText())
    return index;
  return -1;
}

// The whole name behind the current entry of List, or its text when the
// list shows something the sources did not deliver.
std::string WholeName(const ListBox& list, const std::vector<std::string>& names) {
  const int index = WholeIndex(list, names);
  return index >= 0 ? names[static_cast<std::size_t>(index)] : list.SelectedText();
}

// The host directory Dir names, or empty.
std::string HostDirOf(const std::string& dir) {
  const auto host = ExistingHostPath(WithBackslash(dir));
  struct stat info;
  if (!host || stat(host->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return "";
  return *host;
}

// Makes Host the working directory; false, and nothing changed, when it
// cannot be entered or the system cannot tell its path afterwards.
bool EnterHostDir(const std::string& host) {
  const std::string before = HostCurrentDir();
  if (!HostChDir(host)) return false;
  if (!HostCurrentDir().empty()) return true;
  HostChDir(before);
  return false;
}

}  // namespace

void SetSelectorSearch(const std::string& directory, const std::string& mask) {
  selector.Dir = directory;
  selector.HostDir = HostDirOf(directory);
  selector.Mask = CutTo(mask, MaxLine);
}

std::string SelectorDirectory() { return selector.Dir; }

void FirstFile(std::string& text, bool& done) {
  selector.FileNames.clear();
  const bool found = SearchFirst(selector.Mask, ListedFiles, selector.FileSearch) == DosOk;
  done = !found;
  Deliver(found ? selector.FileSearch.Name : std::string(), done, selector.FileNames, text);
}

void NextFile(std::string& text, bool& done) {
  const bool found = FindNext(selector.FileSearch) == DosOk;
  done = !found;
  Deliver(found ? selector.FileSearch.Name : std::string(), done, selector.FileNames, text);
}

namespace {

// A directory entry's host name beside its whole name; a drive has none.
void DeliverDirEntry(const std::string& whole, bool done, std::string& text) {
  Deliver(whole, done, selector.DirNames, text);
  if (!done) selector.DirHostNames.push_back(selector.DriveCounter == -1 ? selector.DirSearch.HostName : "");
}

}  // namespace

void FirstDirEntry(std::string& text, bool& done) {
  selector.DirNames.clear();
  selector.DirHostNames.clear();
  std::string whole;
  FirstDirWhole(whole, done);
  DeliverDirEntry(whole, done, text);
}

void NextDirEntry(std::string& text, bool& done) {
  std::string whole;
  NextDirWhole(whole, done);
  DeliverDirEntry(whole, done, text);
}

std::string ShortenPath(std::string_view path) {
  std::string p(path);
  if (p.size() <= ShortPathLength) return p;
  const std::size_t first = p.find('\\');
  if (first == std::string::npos || p.find('\\', first + 1) == std::string::npos) return CutTo(p, ShortPathLimit);
  // Characters go from behind the first "\" until a "\" follows it and the
  // rest fits. The last directory always stays; when it alone is too long,
  // the result is cut.
  while (p[first + 1] != '\\' || (p.size() > ShortPathLength && p.find('\\', first + 2) != std::string::npos))
    p.erase(first + 1, 1);
  p.insert(first + 1, "..");
  return CutTo(p, ShortPathLimit);
}

FileSelector::FileSelector(std::int16_t x, std::int16_t y, std::int16_t rows, std::int16_t id,
                           const std::string& directory, const std::string& mask)
    : DlgGroup(x, y, id), Rows(rows), StartDir(GetCurrentDir()), startHostDir_(HostCurrentDir()) {
  std::string dir = directory;
  if (!dir.empty() && dir.back() == '\\') dir.pop_back();
  SetSelectorSearch(dir, mask);
  Flags |= IfNoHit | IfPassive;
  const int w = CharWidth, h = CharHeight;
  AddChild(std::make_unique<StaticText>(x, y, SelNameLabel, "Dateiname:"));
  line_ = AddChild(std::make_unique<FileNameLine>(I16(x + 16 * w), y, LineColumns, LineMaxLength, SelNameLine,
                                                  selector.Mask));
  AddChild(std::make_unique<StaticText>(x, I16(y + 2 * h), SelFileLabel, "Datei:"));
  files_ = AddChild(
      std::make_unique<ListBox>(x, I16(y + 3 * h), FileColumns, I16(rows + 2), SelFileList, FirstFile, NextFile));
  dirs_ = AddChild(std::make_unique<ListBox>(I16(x + 16 * w), I16(y + 5 * h), DirColumns, rows, SelDirList,
                                             FirstDirEntry, NextDirEntry));
  AddChild(std::make_unique<StaticText>(I16(x + 16 * w), I16(y + 4 * h), SelDirLabel, "Verzeichnis:"));
  dirText_ = AddChild(
      std::make_unique<StaticText>(I16(x + 16 * w), I16(y + 2 * h), SelDirText, ShortenPath(selector.Dir)));
  AdoptChildren();
}

void FileSelector::Done() {
  // Should the start directory have gone meanwhile, the program stays where
  // it is: the paths it keeps are absolute.
  if (!HostChDir(startHostDir_)) ChDir(StartDir);
  DlgGroup::Done();
}

void FileSelector::Draw() {
  if (Has(IfHidden)) return;
  Validate();
  DrawChildren();
}

void FileSelector::HandleEvent(const Event& e) {
  if (e.Kind != EvItem) return;
  if (e.Notice == NtTextConfirmed && e.Id == SelNameLine) {
    // Only a mask replaces the mask: a plain name leaves the list as it is.
    if (!IsMask(line_->Text)) return;
    selector.Mask = line_->Text;
    files_->Reload();
    Notify(NtSelectorTaken);
  } else if (e.Notice == NtChosen && e.Id == SelFileList) {
    line_->SetText(WholeName(*files_, selector.FileNames));
    Notify(NtSelectorTaken);
  } else if (e.Notice == NtDoubleChosen && e.Id == SelFileList) {
    Notify(NtOk);  // the file just put into the line is taken as with OK
  } else if (e.Notice == NtChosen && e.Id == SelDirList) {
    ChangeDirectory();
  }
}

void FileSelector::TypeIntoLine(const Event& e) {
  if (Dlg == nullptr || line_ == nullptr || e.Kind != EvKey) return;
  std::int16_t x1, y1, x2, y2;
  GetViewport(x1, y1, x2, y2);
  SetViewport(Dlg->Client.X1, Dlg->Client.Y1, Dlg->Client.X2, Dlg->Client.Y2);
  Dlg->MoveFocus(line_);
  // Backspace on the line just selected empties it; the character begins
  // the new text.
  Event backspace{};
  backspace.Kind = EvCtrlKey;
  backspace.Code = 'h';
  backspace.Time = e.Time;
  line_->HandleEvent(backspace);
  line_->HandleEvent(e);
  SetViewport(x1, y1, x2, y2);
}

namespace {

// Tests the chosen directory or drive and makes it the working directory;
// false, and nothing changed, when it is not there or cannot be entered.
bool EnterChosen(bool drive, const std::string& target, const std::string& hostTarget) {
  std::uint8_t attributes = 0;
  if (drive) return GetFileAttr(target + "\\", attributes) && ChDir(target);
  struct stat info;
  return !hostTarget.empty() && stat(hostTarget.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         EnterHostDir(hostTarget);
}

}  // namespace

void FileSelector::ChangeDirectory() {
  const std::uint8_t* shape = GetMouseShape();
  SetMouseShape(StandardMouseShape(HourglassShape));
  const int index = WholeIndex(*dirs_, selector.DirNames);
  const std::string chosen = index >= 0 ? selector.DirNames[static_cast<std::size_t>(index)] : dirs_->SelectedText();
  // A directory is entered by its host name inside the listed directory; a
  // drive entry has none.
  const std::string hostName = index >= 0 ? selector.DirHostNames[static_cast<std::size_t>(index)] : "";
  const bool drive = (index < 0 || hostName.empty()) && chosen.size() == 4 && chosen.front() == '[' &&
                     chosen.back() == ']';
  const std::string target = drive ? chosen.substr(1, 2) : chosen;
  const std::string hostTarget =
      drive || selector.HostDir.empty() || hostName.empty() ? "" : HostJoin(selector.HostDir, hostName);
  bool ready = EnterChosen(drive, target, hostTarget);
  while (!ready) {
    SetMouseShape(shape);
    const bool retry = AskTwoChoices("Wiederholen", "Abbrechen", "Laufwerk nicht bereit.");
    SetMouseShape(StandardMouseShape(HourglassShape));
    if (!retry) break;
    ready = EnterChosen(drive, target, hostTarget);
  }
  if (ready) {
    selector.HostDir = HostCurrentDir();
    selector.Dir = DosPathOfHost(selector.HostDir);
    dirs_->Reload();
    files_->Reload();
    dirText_->SetText(ShortenPath(selector.Dir));
    line_->SetText(selector.Mask);
  }
  SetMouseShape(shape);
}

std::string SelectorFileName(const DlgItem* item) {
  const auto* fileSelector = dynamic_cast<const FileSelector*>(item);
  if (fileSelector == nullptr) return "";
  const auto* line = dynamic_cast<const FileNameLine*>(fileSelector->FindChild(SelNameLine));
  return line != nullptr ? line->Text : "";
}
