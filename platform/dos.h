// Drive C: over the host file system. Paths are code page 437 with "\" or
// "/" as separators and an optional "C:" prefix; each component is matched
// without regard to case, an exact match first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The host path (UTF-8) of an existing file or directory, or nothing.
std::optional<std::string> ExistingHostPath(std::string_view dosPath);
// The host path for a file that may not exist yet: the directory must exist,
// the last component is matched when present and taken as written otherwise.
std::optional<std::string> NewHostPath(std::string_view dosPath);

// The current directory of C:, as "C:\home\me" (code page 437).
std::string GetCurrentDir();
bool ChDir(std::string_view dosPath);

// The absolute DOS form of a host path: "/home/me" -> "C:\home\me".
std::string DosPathOfHost(std::string_view hostPath);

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

// A text file read by the DOS run time's rules: CR ends a line and an LF
// right after it belongs to it, an LF alone is an ordinary character, Ctrl-Z
// ends the file. Lines are cut at 255 characters, the rest is skipped.
class DosTextFile {
 public:
  DosTextFile() = default;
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
};
