/*
 * Checks the layer that gives the program DOS behaviour on a host file system: path lookup, file
 * and line reading, code page 437 text, a fixed-size heap and directory searches. The file tests
 * create real entries in a temporary directory under host names, then reach them through that
 * directory's DOS path, so name translation is exercised along the way. Most rules sit in tables
 * whose rows carry input and expected result, with a trace naming the failing row. The current
 * directory and the heap are shared by the whole process, so the tests that change them put them
 * back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/text.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(DosPaths, ComponentsMatchWithoutRegardToCase) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() + "/Zeichnungen/alt");
  dir.Write("Zeichnungen/alt/plan.dxf", "x");
  // This name and the next differ only in case, so the host file system must be case-sensitive.
  // Otherwise the second write would land in the first file and the exact-spelling row would have
  // nothing to choose between.
  dir.Write("Zeichnungen/Plan.DXF", "y");
  dir.Write("Zeichnungen/plan.DXF", "z");
  dir.Write("Zeichnungen/Straße.dxf", "s");
  // Names the code page cannot show: "?" for the character it lacks and
  // for a "\" inside a name; the shown name finds the one entry shown so.
  std::filesystem::create_directories(dir.Path() + "/Zeichnungen/\xE6\x97\xA5/a\\b");
  dir.Write("Zeichnungen/plan\xE2\x9C\x93.dxf", "c");
  dir.Write("Zeichnungen/zwei\xE2\x9C\x93.dxf", "1");
  dir.Write("Zeichnungen/zwei\xE2\x9C\x97.dxf", "2");
  const std::string root = dir.DosPath();
  const struct {
    std::string Dos;
    std::string Host;  // relative to the directory; empty = not found
  } cases[] = {
      {root + "ZEICHNUNGEN\\ALT\\PLAN.DXF", "/Zeichnungen/alt/plan.dxf"},
      {root + "zeichnungen/alt/plan.dxf", "/Zeichnungen/alt/plan.dxf"},
      {root + "Zeichnungen\\plan.DXF", "/Zeichnungen/plan.DXF"},  // the exact spelling wins
      {root + "ZEICHNUNGEN\\\\ALT\\", "/Zeichnungen/alt"},
      {root + Cp437Text("ZEICHNUNGEN\\STRAßE.DXF"), "/Zeichnungen/Straße.dxf"},
      {root + "ZEICHNUNGEN\\MISSING.DXF", ""},
      {"A:" + root.substr(2) + "ZEICHNUNGEN", ""},  // C: is the only drive
      {"c:" + root.substr(2) + "ZEICHNUNGEN", "/Zeichnungen"},
      {root + "ZEICHNUNGEN\\PLAN?.DXF", "/Zeichnungen/plan\xE2\x9C\x93.dxf"},
      {root + "ZEICHNUNGEN\\ZWEI?.DXF", ""},  // two entries are shown so
      {root + "ZEICHNUNGEN\\?\\A?B", "/Zeichnungen/\xE6\x97\xA5/a\\b"},
      {root + "ZEICHNUNGEN\\PLA?.DXF", ""},  // "?" is no wildcard
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dos);
    const auto host = ExistingHostPath(c.Dos);
    if (c.Host.empty()) {
      EXPECT_FALSE(host.has_value());
    } else {
      // The assertion must come before the dereference below; it leaves the whole test, so later
      // rows are not run after a failure here.
      ASSERT_TRUE(host.has_value());
      // Normalising removes doubled separators but keeps a trailing one, so the row ending in
      // "ALT\\" also requires a result without a final slash.
      EXPECT_EQ(std::filesystem::path(*host).lexically_normal(),
                std::filesystem::path(dir.Path() + c.Host).lexically_normal());
    }
  }
  // For a file yet to be created, the directory part is matched to its existing host spelling
  // while the last component is kept as typed. The directory itself must exist, as the NOWHERE
  // case shows.
  const auto fresh = NewHostPath(root + "ZEICHNUNGEN\\NEU.SWP");
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ(*fresh, dir.Path() + "/Zeichnungen/NEU.SWP");
  EXPECT_FALSE(NewHostPath(root + "NOWHERE\\NEU.SWP").has_value());
}

TEST(DosPaths, RelativePathsAndTheCurrentDirectory) {
  TempDir dir;
  dir.Write("Datei.txt", "x");
  // ChDir moves the working directory of the whole process, so the old one is kept and restored
  // below before the temporary directory goes out of scope.
  const auto previous = std::filesystem::current_path();
  ASSERT_TRUE(ChDir(dir.DosPath()));
  // DosPath ends in a backslash and GetCurrentDir does not, hence the one appended here.
  EXPECT_EQ(GetCurrentDir() + "\\", dir.DosPath());
  EXPECT_TRUE(ExistingHostPath("DATEI.TXT").has_value());
  // A drive letter without a backslash after it means relative to the current directory, not to
  // the root.
  EXPECT_TRUE(ExistingHostPath("C:DATEI.TXT").has_value());
  EXPECT_FALSE(ChDir("NOWHERE"));
  std::filesystem::current_path(previous);
  EXPECT_EQ(DosPathOfHost("/"), "C:\\");
  EXPECT_EQ(DosPathOfHost("/home/me"), "C:\\home\\me");
  // Replacement is per character, not per byte: the three UTF-8 bytes of the last name become a
  // single "?", and so does the backslash inside "a\\b".
  EXPECT_EQ(DosPathOfHost("/home/a\\b/\xE6\x97\xA5"), "C:\\home\\a?b\\?");
  EXPECT_EQ(ShownName("a\\b\xE6\x97\xA5.dxf"), "a?b?.dxf");
}

TEST(DosFiles, DirectoriesAreNotFiles) {
  TempDir dir;
  DosFile file;
  EXPECT_FALSE(file.Open(dir.DosPath()));
  dir.Write("a.bin", "abc");
  // The same object is used again, so a failed Open must leave it able to open another file.
  ASSERT_TRUE(file.Open(dir.DosPath() + "A.BIN"));
  EXPECT_EQ(file.Size(), 3);
  char buffer[8];
  // A read past the end delivers what is there, 3 of the 8 bytes asked for; the next one returns 0
  // to signal the end.
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 3);
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0);
}

// Under CrOnly a LF is data unless it directly follows a CR, where it is swallowed; under CrOrLf
// it ends a line as well. So "eins\n\rzwei" gives "eins\n" and "zwei" by the first rule, but
// "eins", an empty line and "zwei" by the second. A line keeps at most 255 bytes and the rest is
// dropped up to its terminator. A terminator at the end of the file adds no empty line.
TEST(DosTextFiles, LinesFollowTheDosRules) {
  // The lines by the DOS rule, and by the rule of the files a person edits.
  const struct {
    const char* Name;
    // A std::string rather than a C string, because one row contains a NUL byte and needs its
    // explicit length.
    std::string Bytes;
    std::vector<std::string> Lines;
    std::vector<std::string> EditedLines;
  } cases[] = {
      {"CR LF", "eins\r\nzwei\r\n", {"eins", "zwei"}, {"eins", "zwei"}},
      {"CR alone", "eins\rzwei", {"eins", "zwei"}, {"eins", "zwei"}},
      {"LF alone", "eins\nzwei\r\n", {"eins\nzwei"}, {"eins", "zwei"}},
      {"LF only, last line open", "eins\nzwei", {"eins\nzwei"}, {"eins", "zwei"}},
      {"LF CR", "eins\n\rzwei", {"eins\n", "zwei"}, {"eins", "", "zwei"}},
      {"CR CR LF", "eins\r\r\nzwei", {"eins", "", "zwei"}, {"eins", "", "zwei"}},
      {"LF after CR LF lines", "eins\r\nzwei\ndrei\n", {"eins", "zwei\ndrei\n"}, {"eins", "zwei", "drei"}},
      {"empty lines", "\r\n\r\nx", {"", "", "x"}, {"", "", "x"}},
      {"empty LF lines", "\n\nx", {"\n\nx"}, {"", "", "x"}},
      {"Ctrl-Z ends the file", "eins\r\nzw\x1A" "ei\r\ndrei\r\n", {"eins", "zw"}, {"eins", "zw"}},
      {"Ctrl-Z at a line start", "eins\r\n\x1A", {"eins"}, {"eins"}},
      {"empty file", "", {}, {}},
      {"long line cut, rest skipped", std::string(300, 'a') + "\r\nb", {std::string(255, 'a'), "b"},
       {std::string(255, 'a'), "b"}},
      {"long LF line cut, rest skipped", std::string(300, 'a') + "\nb", {std::string(255, 'a')},
       {std::string(255, 'a'), "b"}},
      {"NUL bytes kept", std::string("a\0b", 3), {std::string("a\0b", 3)}, {std::string("a\0b", 3)}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    for (const LineEnds ends : {LineEnds::CrOnly, LineEnds::CrOrLf}) {
      SCOPED_TRACE(std::string(c.Name) + (ends == LineEnds::CrOnly ? ", DOS rule" : ", edited-file rule"));
      dir.Write("t.txt", c.Bytes);
      DosTextFile file(ends);
      ASSERT_TRUE(file.Open(dir.DosPath() + "T.TXT"));
      std::vector<std::string> lines;
      for (std::string line; file.ReadLine(line);) lines.push_back(line);
      EXPECT_EQ(lines, ends == LineEnds::CrOnly ? c.Lines : c.EditedLines);
      // This must also hold after a Ctrl-Z, even though bytes still follow it in the file.
      EXPECT_TRUE(file.AtEnd());
    }
  }
}

TEST(DosTextFiles, LinesAcrossBufferBoundaries) {
  TempDir dir;
  std::string bytes;
  std::vector<std::string> expected;
  // The numbers grow from one to nine digits, so line ends fall at shifting offsets over roughly
  // 206,000 bytes. That gives a CR LF pair many chances to be split between two buffer fills. The
  // largest product, 19999 * 7919, still fits a 32-bit int.
  for (int i = 0; i < 20000; ++i) {
    expected.push_back(std::to_string(i * 7919));
    bytes += expected.back() + "\r\n";
  }
  dir.Write("big.txt", bytes);
  DosTextFile file;
  ASSERT_TRUE(file.Open(dir.DosPath() + "BIG.TXT"));
  std::vector<std::string> lines;
  for (std::string line; file.ReadLine(line);) lines.push_back(line);
  EXPECT_EQ(lines, expected);
}

TEST(Cp437, ConvertsTheGermanTextsBothWays) {
  const std::string utf8 = "Größe: 5 µm ± 0,1° — Ärger über Öl ß";
  const std::string cp437 = ToCp437(utf8);
  // The literal is split before "e" because a hex escape would otherwise take that letter as
  // another digit.
  EXPECT_EQ(cp437.substr(0, 5), "Gr\x94\xE1" "e");
  EXPECT_EQ(ToUtf8(ToCp437("Ärger über Öl ß")), "Ärger über Öl ß");
  // The source text has no question mark of its own, so one found here can only be a replacement.
  EXPECT_NE(cp437.find('?'), std::string::npos);  // the dash has no code page 437 form
  EXPECT_EQ(ToCp437("\xFF\xFE" "a"), "??a");       // malformed UTF-8
  EXPECT_EQ(ToUtf8("\x07"), "\x07");               // the bell passes
  // Every byte value must survive the round trip, control codes and NUL included, so no two bytes
  // may share a UTF-8 form.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(ToCp437(ToUtf8(one)), one) << byte;
  }
}

TEST(Heap, FiguresAreExactAndBlocksCoalesce) {
  // A small arena keeps the figures easy to work out by hand.
  HeapReset(1024);
  EXPECT_EQ(MemAvail(), 1024u);
  void* a = HeapAlloc(100);  // rounded to 112
  void* b = HeapAlloc(256);
  void* c = HeapAlloc(16);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(MemAvail(), 1024u - 112 - 256 - 16);
  HeapFree(b, 256);
  // Freeing b raises the total to 896, but c still lies between it and the tail, so the largest
  // block stays at 640. That is why the request for 700 fails next.
  EXPECT_EQ(MaxAvail(), 1024u - 112 - 256 - 16);
  EXPECT_EQ(HeapAlloc(700), nullptr);
  HeapFree(c, 16);
  EXPECT_EQ(MaxAvail(), 1024u - 112);  // b, c and the rest are one block again
  HeapFree(c, 16);                      // twice: ignored
  EXPECT_EQ(MemAvail(), 1024u - 112);
  // The caller passes the size it asked for, and the heap must round 100 to 112 again to return
  // the whole block.
  HeapFree(a, 100);
  EXPECT_EQ(MaxAvail(), 1024u);
  EXPECT_EQ(HeapAlloc(2000), nullptr);
  // Without an argument the full arena comes back, so later tests do not inherit the 1024-byte
  // heap.
  HeapReset();
  EXPECT_EQ(MemAvail(), HeapArenaSize);
}

}  // namespace

namespace {

// Collects the names in the order the search delivers them. Any code other than DosOk ends the
// loop, so a missing directory and a mask without matches both yield an empty list; the codes
// themselves are checked separately below.
std::vector<std::string> Search(const std::string& pattern, std::uint8_t attributes) {
  std::vector<std::string> names;
  SearchRec search;
  for (auto error = FindFirst(pattern, attributes, search); error == DosOk; error = FindNext(search))
    names.push_back(search.Name);
  return names;
}

// The hidden and directory bits add entries to the ordinary files rather than restricting the
// result to them, and a leading dot makes a name hidden. The expected order ignores case, with
// "notiz.txt" before "plan.dxf" and "Unter", and puts the umlaut after the ASCII letters.
TEST(DirectorySearch, FollowsTheDosAttributeRulesAndOrder) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() + "/Unter");
  dir.Write("plan.dxf", "x");
  dir.Write("Achse.DXF", "x");
  dir.Write("notiz.txt", "x");
  dir.Write(".versteckt.dxf", "x");
  dir.Write("Übung.dxf", "x");
  const std::string root = dir.DosPath();
  const struct {
    const char* Name;
    std::string Pattern;
    std::uint8_t Attributes;
    std::vector<std::string> Found;
  } cases[] = {
      {"files of a mask", root + "*.DXF", FaReadOnly | FaArchive, {"Achse.DXF", "plan.dxf", Cp437Text("Übung.dxf")}},
      {"hidden when asked", root + "*.dxf", FaHidden | FaArchive,
       {".versteckt.dxf", "Achse.DXF", "plan.dxf", Cp437Text("Übung.dxf")}},
      {"directories when asked, dots first", root + "*.*", FaAnyFile,
       {".", "..", ".versteckt.dxf", "Achse.DXF", "notiz.txt", "plan.dxf", "Unter", Cp437Text("Übung.dxf")}},
      {"question marks", root + "PLA?.*", FaArchive, {"plan.dxf"}},
      {"no match", root + "*.DWG", FaAnyFile, {}},
      {"missing directory", root + "NIRGENDS\\*.*", FaAnyFile, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Search(c.Pattern, c.Attributes), c.Found);
  }
  SearchRec search;
  EXPECT_EQ(FindFirst(root + "NIRGENDS\\*.*", FaAnyFile, search), DosPathNotFound);
  EXPECT_EQ(FindFirst(root + "*.DWG", FaAnyFile, search), DosNoMoreFiles);
  std::uint8_t attr = 0;
  ASSERT_TRUE(GetFileAttr(root + "UNTER", attr));
  // Only the bits of interest are compared, since the host may cause others to be set.
  EXPECT_EQ(attr & FaDirectory, FaDirectory);
  ASSERT_TRUE(GetFileAttr(root + "PLAN.DXF", attr));
  EXPECT_EQ(attr & (FaDirectory | FaArchive), FaArchive);
  EXPECT_FALSE(GetFileAttr(root + "WEG.DXF", attr));
}

TEST(DirectorySearch, TheRootHasNoDots) {
  const auto names = Search("C:\\*.*", FaDirectory);
  ASSERT_FALSE(names.empty());
  // Dots are listed first, so checking the front entry is enough for ".".
  EXPECT_NE(names.front(), ".");
  EXPECT_EQ(std::count(names.begin(), names.end(), ".."), 0);
}

// "*.*" also matches a name without a dot, while "?" needs exactly one character. The long row of
// a's against many stars and a "b" would take a naively backtracking matcher practically forever,
// so the test also guards the running time.
TEST(DirectorySearch, WildcardsMatchTheWholeName) {
  const struct {
    const char* Name;
    const char* Pattern;
    bool Matches;
  } cases[] = {
      {"plan.dxf", "*.DXF", true}, {"plan.dxf.bak", "*.DXF", false}, {"plan", "*.*", true},
      {"plan", "*", true},         {"ab", "a?", true},               {"a", "a?", false},
      {"PLAN.DXF", "p*n.d?f", true}, {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*********************b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Pattern);
    EXPECT_EQ(MatchesWildcard(c.Name, c.Pattern), c.Matches) << c.Name;
  }
  EXPECT_GT(DiskFree(), 0);
  // Drives are numbered from 1 for A:, which makes C: number 3.
  EXPECT_TRUE(DriveValid(3));
  EXPECT_FALSE(DriveValid(1));
}

}  // namespace
