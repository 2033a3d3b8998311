// Drive C: over the host file system. Paths are code page 437 with "\" or
// "/" as separators and an optional "C:" prefix; each component is matched
// without regard to case, an exact match first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The host path (UTF-8) of an existing file or directory, or nothing.
std::optional<std::string> ExistingHostPath(std::string_view dosPath);
// The host path for a file that may not exist yet: the directory must exist,
// the last component is matched when present and taken as written otherwise.
std::optional<std::string> NewHostPath(std::string_view dosPath);

// The working directory as the host spells it, whole; empty when the system
// cannot tell it.
std::string HostCurrentDir();
bool HostChDir(const std::string& hostPath);
// Dir + "/" + Name (no doubled "/" behind the root).
std::string HostJoin(const std::string& dir, const std::string& name);

// The current directory of C:, as "C:\home\me" (code page 437).
std::string GetCurrentDir();
bool ChDir(std::string_view dosPath);

// A host name as the system shows it: "?" for each character without a code
// page 437 form, and for a "\" inside the name. A path whose component has
// "?" also finds the one entry shown so, when there is exactly one.
std::string ShownName(std::string_view hostName);

// The absolute DOS form of a host path: "/home/me" -> "C:\home\me".
std::string DosPathOfHost(std::string_view hostPath);

// DOS file attributes.
enum FileAttribute : std::uint8_t {
  FaReadOnly = 0x01,
  FaHidden = 0x02,
  FaSysFile = 0x04,
  FaVolumeId = 0x08,
  FaDirectory = 0x10,
  FaArchive = 0x20,
  FaAnyFile = 0x3F,
};

// DOS error codes of the directory search.
enum DosErrorCode : std::int16_t {
  DosOk = 0,
  DosPathNotFound = 3,
  DosNoMoreFiles = 18,
};

struct FoundEntry {
  std::uint8_t Attr = 0;
  std::int64_t Size = 0;
  std::string Name;  // code page 437, "?" for characters without a form there
  std::string HostName;  // the name as the host spells it
};

// A running directory search (find first / find next).
struct SearchRec {
  std::uint8_t Attr = 0;
  std::int64_t Size = 0;
  std::string Name;
  std::string HostName;
  std::vector<FoundEntry> Pending;  // what FindNext still delivers, in order
  std::size_t Next = 0;
};

// Searches Pattern (a path whose last component may hold "*" and "?"): plain
// files always, hidden, system and directory entries only when asked. "." and
// ".." come first (not in the root), then the names in case-insensitive order.
std::int16_t FindFirst(std::string_view pattern, std::uint8_t attributes, SearchRec& search);
// As FindFirst, a relative pattern taken from the host directory Base (the
// working directory when Base is empty).
std::int16_t FindFirstFrom(const std::string& hostBase, std::string_view pattern, std::uint8_t attributes,
                           SearchRec& search);
std::int16_t FindNext(SearchRec& search);
// The attributes of an existing file or directory; false when it is not there.
bool GetFileAttr(std::string_view dosPath, std::uint8_t& attributes);
// Whole-name wildcard match without regard to case; "*.*" matches every name.
bool MatchesWildcard(std::string_view name, std::string_view pattern);
// Free bytes on the drive of the current directory.
std::int64_t DiskFree();
// The drives as the PC reports them (drive numbers 1 = A:). Here the
// equipment list shows no floppy drive and C: is the only drive; tests may
// fit floppy drives, which hold no disk.
struct DriveEquipment {
  int Floppies = 0;
  bool SingleFloppyAsB = false;  // one floppy drive, currently addressed as B:
};
void SetDriveEquipment(const DriveEquipment& equipment);
// Floppy drives in the equipment list.
int FloppyDrives();
// The logical-drive map: for a floppy drive that also answers to a second
// letter, the letter it is addressed as now (1 or 2); 0 otherwise.
int LogicalDriveMap(int drive);
// Whether selecting the drive makes it the current one.
bool DriveValid(int drive);
// The number of logical drives, as selecting the current drive reports it.
int LogicalDrives();

// A file opened for reading, in whole or in records.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile() { Close(); }

  bool Open(std::string_view dosPath);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Bytes read (fewer at the end of the file); -1 on a read error.
  long Read(void* buffer, std::size_t count);
  long Size() const;  // bytes in the file; -1 when not open

 private:
  int fd_ = -1;
};

// How a text file's lines end. CR ends a line in both, and an LF right after
// it belongs to it. An LF alone is an ordinary character in the DOS run
// time's rule, and ends a line too in the rule of the files a person edits
// (the configuration, the help files), so that a file saved or appended to
// by a Linux tool reads as its author sees it.
enum class LineEnds : std::uint8_t { CrOnly, CrOrLf };

// A text file read by the DOS run time's rules: lines end by LineEnds,
// Ctrl-Z ends the file. Lines are cut at 255 characters, the rest is skipped.
class DosTextFile {
 public:
  explicit DosTextFile(LineEnds ends = LineEnds::CrOnly) : ends_(ends) {}
  DosTextFile(const DosTextFile&) = delete;
  DosTextFile& operator=(const DosTextFile&) = delete;
  ~DosTextFile() { Close(); }

  bool Open(std::string_view dosPath);
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  // The next line; false at the end of the file (or after a read error).
  bool ReadLine(std::string& line);
  bool AtEnd();
  bool ReadError() const { return readError_; }

 private:
  static constexpr std::size_t MaxLineLength = 255;

  int NextByte();  // -1 at the end
  int PeekByte();
  long ReadChunk();

  DosFile file_;
  std::uint8_t buffer_[32768];
  std::size_t pos_ = 0;
  std::size_t fill_ = 0;
  bool ended_ = false;
  bool readError_ = false;
  LineEnds ends_;
};
