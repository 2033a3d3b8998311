/*
 * Maps code page 437 paths on drive C: to host paths and builds opening, searching, attribute and
 * directory calls on that mapping. Split cuts a path into a starting directory and components, and
 * Resolve walks these with MatchComponent until it has a host spelling. The text reader takes
 * bytes from DosFile in buffer-sized chunks and cuts lines out of them. A search reads its
 * directory completely in the first call and keeps the sorted result in the SearchRec, from which
 * later calls are served. The floppy queries answer from one equipment record shared by the
 * process.
 */
#include "platform/dos.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <algorithm>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "platform/config.h"
#include "platform/cp437.h"

namespace {

constexpr std::uint8_t CtrlZ = 0x1A;

// lstat does not follow a link, so a symbolic link counts as present even when its target is gone.
bool Exists(const std::string& hostPath) {
  struct stat info;
  return lstat(hostPath.c_str(), &info) == 0;
}

std::string UpCasedCp437(std::string text) {
  UpCaseString(text);
  return text;
}

}  // namespace

std::string ShownName(std::string_view hostName) {
  std::string shown = ToCp437(hostName);
  for (char& ch : shown)
    if (ch == '\\') ch = '?';  // a separator inside a name has no form either
  return shown;
}

namespace {

// The entry of Dir whose name matches Component: the exact spelling first,
// then without regard to case; then, for a component with "?", the one
// entry whose shown name it is ("?" for each character without a form).
std::optional<std::string> MatchComponent(const std::string& dir, std::string_view component) {
  const std::string exact = ToUtf8(component);
  const std::string base = dir == "/" ? "/" : dir + "/";
  // A hit here saves the directory scan. With both "Readme" and "README" on disk, each spelling
  // finds its own entry.
  if (Exists(base + exact)) return exact;
  DIR* stream = opendir(dir.c_str());
  if (!stream) return std::nullopt;
  const std::string wanted = UpCasedCp437(std::string(component));
  const bool mayBeShown = component.find('?') != std::string_view::npos;
  std::optional<std::string> match, shownMatch;
  int shownMatches = 0;
  while (dirent* entry = readdir(stream)) {
    const std::string name = entry->d_name;
    // NUL cannot occur in a host name, so it marks characters without a code page 437 form. A name
    // holding one is left out of the plain comparison and can be reached only through its "?"
    // form.
    const std::string asCp437 = ToCp437(name, '\0');
    if (asCp437.find('\0') == std::string::npos && UpCasedCp437(asCp437) == wanted) {
      match = name;
      break;
    }
    if (mayBeShown && UpCasedCp437(ShownName(name)) == wanted) {
      shownMatch = name;
      ++shownMatches;
    }
  }
  closedir(stream);
  // A match without regard to case beats the shown form. The count has to run over the whole
  // directory, because a second entry with the same shown form makes the component ambiguous and
  // leaves the result empty.
  if (!match && shownMatches == 1) match = shownMatch;
  return match;
}

struct SplitPath {
  std::string Start;  // host directory the components are relative to
  std::vector<std::string> Components;
};

// A relative path starts at Base, or at the working directory when Base is
// empty.
std::optional<SplitPath> Split(std::string_view dosPath, const std::string& base) {
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    if (dosPath[0] != 'C' && dosPath[0] != 'c') return std::nullopt;  // C: is the only drive
    // Only the prefix is removed, so "C:docs" stays relative while "C:\docs" starts at the root.
    dosPath.remove_prefix(2);
  }
  SplitPath split;
  if (!dosPath.empty() && (dosPath[0] == '\\' || dosPath[0] == '/')) {
    split.Start = "/";
  } else if (!base.empty()) {
    split.Start = base;
  } else {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return std::nullopt;
    split.Start = cwd;
  }
  std::string part;
  for (char ch : dosPath) {
    if (ch == '\\' || ch == '/') {
      // Empty parts are dropped, so doubled and trailing separators do not matter: "\a\\b\" gives
      // "a" and "b".
      if (!part.empty()) split.Components.push_back(part);
      part.clear();
    } else {
      part += ch;
    }
  }
  if (!part.empty()) split.Components.push_back(part);
  return split;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// Tries the path as written first, then rebuilds it one component at a time, each matched inside
// the directory found so far. With lastMayBeNew, "docs\new.txt" beside a host directory "Docs"
// gives ".../Docs/new.txt" even if the file is missing.
std::optional<std::string> Resolve(std::string_view dosPath, bool lastMayBeNew, const std::string& base = "") {
  auto split = Split(dosPath, base);
  if (!split) return std::nullopt;
  // Every component spelled exactly as on the host: the exact match wins at
  // each step, so one look at the whole path settles it.
  std::string exact = split->Start;
  for (const std::string& component : split->Components) exact = Join(exact, ToUtf8(component));
  if (Exists(exact)) return exact;
  std::string host = split->Start;
  for (std::size_t i = 0; i < split->Components.size(); ++i) {
    const std::string& component = split->Components[i];
    // Dots are passed through unmatched and stay in the result, which leaves their meaning to the
    // host, also behind symbolic links.
    if (component == "." || component == "..") {
      host = Join(host, component);
      continue;
    }
    auto match = MatchComponent(host, component);
    if (!match) {
      // Only the final component may be missing; a gap earlier in the path fails in both modes.
      if (!lastMayBeNew || i + 1 != split->Components.size()) return std::nullopt;
      match = ToUtf8(component);
    }
    host = Join(host, *match);
  }
  return host;
}

}  // namespace

std::optional<std::string> ExistingHostPath(std::string_view dosPath) { return Resolve(dosPath, false); }

std::optional<std::string> NewHostPath(std::string_view dosPath) { return Resolve(dosPath, true); }

std::string HostCurrentDir() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

bool HostChDir(const std::string& hostPath) { return !hostPath.empty() && chdir(hostPath.c_str()) == 0; }

std::string HostJoin(const std::string& dir, const std::string& name) { return Join(dir, name); }

std::string DosPathOfHost(std::string_view hostPath) {
  std::string dos = "C:";
  std::string utf8(hostPath);
  if (utf8.empty() || utf8.front() != '/') dos += '\\';
  for (char& ch : utf8) {
    // This test must come before the next one: the other way round, each separator just turned
    // into "\" would become "?". Working on single bytes is sound because neither character occurs
    // inside a multi-byte UTF-8 sequence.
    if (ch == '\\') ch = '?';  // inside a name
    if (ch == '/') ch = '\\';
  }
  dos += ToCp437(utf8);
  return dos;
}

std::string GetCurrentDir() {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return "C:\\";
  return DosPathOfHost(cwd);
}

bool ChDir(std::string_view dosPath) {
  const auto host = ExistingHostPath(dosPath);
  return host && chdir(host->c_str()) == 0;
}

bool DosFile::Open(std::string_view dosPath) {
  Close();
  // Non-blocking open so that a FIFO cannot stall the program; only regular
  // files are files here, and for them the flag changes nothing. The path as
  // written is tried first: an exact match wins anyway.
  const auto split = Split(dosPath, "");
  int fd = -1;
  if (split) {
    std::string exact = split->Start;
    for (const std::string& component : split->Components) exact = Join(exact, ToUtf8(component));
    fd = open(exact.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  // Reached when the spelling differs from the host's, and also when the exact file exists but
  // could not be opened; the lookup then returns the same path.
  if (fd < 0) {
    const auto host = ExistingHostPath(dosPath);
    if (!host) return false;
    fd = open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }
  if (fd < 0) return false;
  struct stat info;
  // Opening a directory for reading succeeds on the host, so the type has to be checked. Asking
  // the descriptor instead of the path examines the very file that was opened.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void DosFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

// Repeats short reads until count bytes have arrived or the file ends, so a result below count
// means the end. An error yields -1 even if some bytes were already stored.
long DosFile::Read(void* buffer, std::size_t count) {
  if (fd_ < 0) return -1;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = read(fd_, out + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long>(done);
}

long DosFile::Size() const {
  struct stat info;
  if (fd_ < 0 || fstat(fd_, &info) != 0) return -1;
  return static_cast<long>(info.st_size);
}

bool DosTextFile::Open(std::string_view dosPath) {
  Close();
  if (!file_.Open(dosPath)) return false;
  // Drops what is still buffered from an earlier file and clears the end flags, so one object can
  // read several files in turn.
  pos_ = fill_ = 0;
  ended_ = readError_ = false;
  return true;
}

void DosTextFile::Close() { file_.Close(); }

// Refills the buffer only when it is used up, and does not advance. Bytes come back as 0 to 255,
// which keeps -1 free for the end. Once ended_ is set no further read is tried.
int DosTextFile::PeekByte() {
  if (pos_ == fill_) {
    if (ended_ || !file_.IsOpen()) return -1;
    const long got = ReadChunk();
    if (got <= 0) return -1;
  }
  return buffer_[pos_];
}

long DosTextFile::ReadChunk() {
  pos_ = 0;
  fill_ = 0;
  const long got = file_.Read(buffer_, sizeof buffer_);
  if (got < 0) readError_ = true;
  if (got <= 0) {
    ended_ = true;
    return got;
  }
  fill_ = static_cast<std::size_t>(got);
  return got;
}

int DosTextFile::NextByte() {
  const int byte = PeekByte();
  if (byte >= 0) ++pos_;
  return byte;
}

bool DosTextFile::AtEnd() {
  const int byte = PeekByte();
  if (byte < 0 || byte == CtrlZ) {
    ended_ = true;
    // Discarding the rest of the buffer makes the end final: what follows a Ctrl-Z is not seen by
    // later calls.
    pos_ = fill_;
    return true;
  }
  return false;
}

bool DosTextFile::ReadLine(std::string& line) {
  line.clear();
  if (AtEnd()) return false;
  const bool lfEnds = ends_ == LineEnds::CrOrLf;
  for (;;) {
    if (PeekByte() < 0) break;  // the end: the line is complete
    // The run of ordinary characters in the buffer, taken at once.
    const std::uint8_t* const start = buffer_ + pos_;
    const std::uint8_t* const end = buffer_ + fill_;
    const std::uint8_t* at = start;
    while (at < end && *at != '\r' && *at != CtrlZ && !(lfEnds && *at == '\n')) ++at;
    const auto run = static_cast<std::size_t>(at - start);
    if (line.size() < MaxLineLength)
      line.append(reinterpret_cast<const char*>(start), std::min(run, MaxLineLength - line.size()));
    pos_ += run;
    // The buffer ran out in mid-line; the next round refills it and the same line goes on.
    if (at == end) continue;
    // Ctrl-Z is not consumed, so the text before it is delivered as a line and the next AtEnd call
    // meets it again.
    if (*at == CtrlZ) break;
    ++pos_;
    // The byte at "at" must be tested before PeekByte, which may load a new chunk over it. That
    // refill is also what joins a CR at the end of one chunk with an LF at the start of the next.
    if (*at == '\r' && PeekByte() == '\n') ++pos_;
    break;
  }
  return true;
}

namespace {

bool WildcardAt(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // "*" may take nothing or the whole rest. For "AB.TXT" against "*.txt", skips 0 and 1 fail at
    // the dot and skip 2 leaves ".TXT", which matches.
    for (std::size_t skip = 0; skip <= name.size(); ++skip)
      if (WildcardAt(name.substr(skip), pattern.substr(1))) return true;
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != '?' && UpCaseChar(pattern[0]) != UpCaseChar(name[0])) return false;
  return WildcardAt(name.substr(1), pattern.substr(1));
}

std::uint8_t AttributesOf(const std::string& hostPath, const std::string& name) {
  struct stat info;
  // stat follows links, so a link to a directory is reported as a directory; a dangling link gets
  // no attributes.
  if (stat(hostPath.c_str(), &info) != 0) return 0;
  std::uint8_t attr = 0;
  if (S_ISDIR(info.st_mode)) attr |= FaDirectory;
  if (S_ISREG(info.st_mode)) attr |= FaArchive;
  if (name.size() > 1 && name[0] == '.' && name != "..") attr |= FaHidden;
  if (access(hostPath.c_str(), W_OK) != 0) attr |= FaReadOnly;
  return attr;
}

// Copies the next pending entry into the record's own fields. At the end those fields keep the
// last entry, and further calls give DosNoMoreFiles again.
std::int16_t Deliver(SearchRec& search) {
  if (search.Next >= search.Pending.size()) return DosNoMoreFiles;
  const FoundEntry& entry = search.Pending[search.Next++];
  search.Attr = entry.Attr;
  search.Size = entry.Size;
  search.Name = entry.Name;
  search.HostName = entry.HostName;
  return DosOk;
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  // Needed as a special case because the matcher takes the dot literally, and "README" has none.
  if (pattern == "*.*") return true;
  // Collapse runs of "*" so that hostile patterns stay cheap.
  std::string simple;
  for (char ch : pattern)
    if (ch != '*' || simple.empty() || simple.back() != '*') simple += ch;
  return WildcardAt(name, simple);
}

std::int16_t FindFirst(std::string_view pattern, std::uint8_t attributes, SearchRec& search) {
  return FindFirstFrom("", pattern, attributes, search);
}

std::int16_t FindFirstFrom(const std::string& hostBase, std::string_view pattern, std::uint8_t attributes,
                           SearchRec& search) {
  search = SearchRec{};
  const auto cut = pattern.find_last_of("\\/:");
  const std::string_view dirPart = cut == std::string_view::npos ? std::string_view{} : pattern.substr(0, cut + 1);
  const std::string_view mask = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  std::string dirDos(dirPart);
  // "*.txt" and "C:*.txt" name no directory, so "." stands in and is taken from hostBase or the
  // working directory.
  if (dirDos.empty() || dirDos.back() == ':') dirDos += '.';
  const auto dir = Resolve(dirDos, false, hostBase);
  if (!dir) return DosPathNotFound;
  DIR* stream = opendir(dir->c_str());
  if (!stream) return DosPathNotFound;
  std::vector<FoundEntry> dots, names;
  char real[PATH_MAX];
  // realpath also recognises the root behind spellings such as "\home\..".
  const bool root = realpath(dir->c_str(), real) && std::string(real) == "/";
  while (dirent* entry = readdir(stream)) {
    const std::string hostName = entry->d_name;
    if (root && (hostName == "." || hostName == "..")) continue;
    FoundEntry found;
    found.Name = ShownName(hostName);
    found.HostName = hostName;
    found.Attr = AttributesOf(Join(*dir, hostName), hostName);
    struct stat info;
    if (stat(Join(*dir, hostName).c_str(), &info) == 0 && S_ISREG(info.st_mode)) found.Size = info.st_size;
    const std::uint8_t special = found.Attr & (FaHidden | FaSysFile | FaDirectory);
    // An entry is skipped if it has a special attribute the caller did not ask for: a hidden
    // directory (0x12) searched with 0x10 leaves 0x02 and is passed over. Read-only and archive do
    // not take part.
    if ((special & ~attributes) != 0) continue;  // asked for only when wanted
    if (!MatchesWildcard(found.Name, mask)) continue;
    (hostName == "." || hostName == ".." ? dots : names).push_back(found);
  }
  closedir(stream);
  std::sort(dots.begin(), dots.end(), [](const FoundEntry& a, const FoundEntry& b) { return a.Name < b.Name; });
  // Names equal but for case are ordered by their exact spelling, so their order does not depend
  // on how the host lists them.
  std::sort(names.begin(), names.end(), [](const FoundEntry& a, const FoundEntry& b) {
    std::string x = a.Name, y = b.Name;
    UpCaseString(x);
    UpCaseString(y);
    return x != y ? x < y : a.Name < b.Name;
  });
  search.Pending = std::move(dots);
  search.Pending.insert(search.Pending.end(), names.begin(), names.end());
  return Deliver(search);
}

std::int16_t FindNext(SearchRec& search) { return Deliver(search); }

bool GetFileAttr(std::string_view dosPath, std::uint8_t& attributes) {
  const auto host = ExistingHostPath(dosPath);
  if (!host) return false;
  const auto slash = host->rfind('/');
  attributes = AttributesOf(*host, slash == std::string::npos ? *host : host->substr(slash + 1));
  return true;
}

std::int64_t DiskFree() {
  struct statvfs info;
  if (statvfs(".", &info) != 0) return -1;
  // Both factors are widened before multiplying, so the product is formed in 64 bits. f_bavail
  // counts the blocks open to ordinary users, in units of f_frsize.
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

namespace {

DriveEquipment drives;

}  // namespace

void SetDriveEquipment(const DriveEquipment& equipment) { drives = equipment; }

int FloppyDrives() { return drives.Floppies; }

int LogicalDriveMap(int drive) {
  // Only a single floppy drive answers to both letters. With SingleFloppyAsB set, drives 1 and 2
  // both give 2; with two floppies each gives 0.
  if (drives.Floppies != 1 || (drive != 1 && drive != 2)) return 0;
  return drives.SingleFloppyAsB ? 2 : 1;
}

bool DriveValid(int drive) {
  // One floppy is enough for both numbers, since it serves as A: and B: in turn.
  if (drive == 1 || drive == 2) return drives.Floppies >= 1;
  return drive == 3;
}

// A DOS without LASTDRIVE in its configuration reports drives A: to E:.
int LogicalDrives() { return 5; }
