// Files as other programs write them, and names that are not plain files:
// each gives its result code, and reading ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/dxf/dxf_test_util.h"

namespace {

namespace fs = std::filesystem;
using dxftest::CrLf;

// A drawing as a later release of a CAD program writes it: right-aligned
// codes, handles, owner and subclass groups, z coordinates, the CLASSES and
// OBJECTS sections and an LWPOLYLINE.
std::string LaterReleaseDrawing() {
  // Entries alternate between a group code and its value, so a change has to add or remove two at
  // a time. In the LINE, codes 5, 330 and 100 stand between the type and the layer in code 8.
  return CrLf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1015", "  9", "$HANDSEED", "  5",
               "20000", "  9", "$LIMMIN", " 10", "0.0", " 20", "0.0", "  9", "$LIMMAX", " 10", "100.0", " 20",
               "100.0", "  9", "$DWGCODEPAGE", "  3", "ANSI_1252", "  0", "ENDSEC", "  0", "SECTION", "  2",
               "CLASSES", "  0", "CLASS", "  1", "ACDBDICTIONARYWDFLT", "  2", "AcDbDictionaryWithDefault", "  3",
               "ObjectDBX Classes", " 90", "0", "280", "0", "281", "0", "  0", "ENDSEC", "  0", "SECTION", "  2",
               "TABLES", "  0", "TABLE", "  2", "LAYER", "  5", "2", "330", "0", "100", "AcDbSymbolTable", " 70",
               "     1", "  0", "LAYER", "  5", "10", "330", "2", "100", "AcDbSymbolTableRecord", "100",
               "AcDbLayerTableRecord", "  2", "WALLS", " 70", "     0", " 62", "     4", "  6", "Continuous", "370",
               "    -3", "390", "F", "  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "BLOCKS", "  0",
               "BLOCK", "  5", "20", "330", "1F", "100", "AcDbEntity", "  8", "0", "100", "AcDbBlockBegin", "  2",
               "*Model_Space", " 70", "     0", " 10", "0.0", " 20", "0.0", " 30", "0.0", "  0", "ENDBLK", "  5",
               "21", "330", "1F", "100", "AcDbEntity", "  8", "0", "100", "AcDbBlockEnd", "  0", "ENDSEC", "  0",
               "SECTION", "  2", "ENTITIES", "  0", "LINE", "  5", "2A", "330", "1F", "100", "AcDbEntity", "  8",
               "WALLS", "100", "AcDbLine", " 10", "10.0", " 20", "20.0", " 30", "0.0", " 11", "30.0", " 21", "40.0",
               " 31", "0.0", "  0", "LWPOLYLINE", "  5", "2B", "330", "1F", "100", "AcDbEntity", "  8", "0", "100",
               "AcDbPolyline", " 90", "        2", " 70", "     0", " 43", "0.0", " 10", "1.0", " 20", "1.0", " 10",
               "5.0", " 20", "5.0", "  0", "CIRCLE", "  5", "2C", "330", "1F", "100", "AcDbEntity", "  8", "0",
               "100", "AcDbCircle", " 10", "50.0", " 20", "50.0", " 30", "0.0", " 40", "10.0", "  0", "ENDSEC",
               "  0", "SECTION", "  2", "OBJECTS", "  0", "DICTIONARY", "  5", "C", "330", "0", "100",
               "AcDbDictionary", "281", "     1", "  3", "ACAD_GROUP", "350", "D", "  0", "ENDSEC", "  0", "EOF"});
}

// The same entities as a drawing of the older form, which the readers take.
std::string OlderReleaseDrawing() {
  return dxftest::UnitDrawing({"0", "LINE", "8", "0", "10", "10.0", "20", "20.0", "11", "30.0", "21", "40.0"});
}

// The sentinel of the binary form ends the file at its Ctrl-Z for a text reader.
std::string BinaryDrawing() {
  // A string built from a plain literal stops at the first NUL, so the NUL that closes the
  // sentinel is added on its own by the next statement.
  std::string bytes = "AutoCAD Binary DXF\r\n\x1A";
  bytes += '\0';
  // A group here is a one-byte code, then a text closed by a NUL or, for code 10 (\x0A), an
  // eight-byte number. The literal is split after \x02 and \x08 because a hex escape takes in
  // every hex digit that follows: unsplit, \x02 would swallow the E of ENTITIES.
  const char groups[] = "\x00SECTION\x00\x02" "ENTITIES\x00\x00LINE\x00\x08" "0\x00\x0A";
  bytes.append(groups, sizeof groups - 1);
  // The double goes lowest byte first: 1.0 is 3FF0000000000000 in hex, so only byte 6 (F0) and
  // byte 7 (3F) are not zero.
  for (int i = 0; i < 8; ++i) bytes += static_cast<char>(i == 6 ? 0xF0 : i == 7 ? 0x3F : 0);  // 1.0
  // Five bytes: code 0, the letters EOF and a closing NUL. Without the length the leading NUL
  // would make this an empty string.
  return bytes + std::string("\x00" "EOF\x00", 5);
}

std::string LfOnly(std::string text) {
  std::erase(text, '\r');
  return text;
}

struct FileCase {
  const char* Name;
  std::string Bytes;
  std::uint8_t Result;
  int Lines;  // Line calls made
  int Bells;
};

TEST(RealFilesTest, DrawingsOfOtherProgramsGiveTheirResults) {
  dxftest::StandardLayers();
  // DxfDrawn does not promise that a line was drawn: the later release gives it with no Line call
  // and one bell. The UTF-8 case holds a LINE and a POINT but expects 1, as only Line calls are
  // counted.
  const std::vector<FileCase> cases = {
      {"the older form", OlderReleaseDrawing(), DxfDrawn, 1, 0},
      // Walked to its EOF; the subclass groups shift every entity's reads.
      {"a later release", LaterReleaseDrawing(), DxfDrawn, 0, 1},
      {"a later release with LF line ends", LfOnly(LaterReleaseDrawing()), DxfUnreadable, 0, 0},
      {"the older form with LF line ends", LfOnly(OlderReleaseDrawing()), DxfUnreadable, 0, 0},
      {"LF line ends and a CR LF at the end", LfOnly(OlderReleaseDrawing()) + "\r\n", DxfUnreadable, 0, 0},
      {"a byte order mark before the first code", "\xEF\xBB\xBF" + OlderReleaseDrawing(), DxfUnreadable, 0, 0},
      {"the binary form", BinaryDrawing(), DxfUnreadable, 0, 0},
      {"a layer and a text in UTF-8",
       dxftest::UnitDrawing({"0", "LINE", "8", "W\xC3\xA4nde", "10", "1", "20", "1", "11", "2", "21", "2", "0", "POINT",
                             "8", "W\xC3\xA4nde", "10", "5", "20", "5"}),
       DxfDrawn, 1, 0},
      {"only NUL bytes", std::string(100000, '\0'), DxfUnreadable, 0, 0},
      {"one line of 4 MB", std::string(4 << 20, 'x'), DxfUnreadable, 0, 0},
      {"one line of 4 MB of digits", std::string(4 << 20, '0'), DxfUnreadable, 0, 0},
      {"one line of 4 MB after a good start", OlderReleaseDrawing().substr(0, 60) + std::string(4 << 20, '7'),
       DxfUnreadable, 0, 0},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The bell goes to standard output. The capture ends before the first expectation, so that
    // failure messages, which the test framework prints to the same stream, are not swallowed.
    testing::internal::CaptureStdout();
    const dxftest::Drawn drawn = dxftest::DrawBytes(c.Bytes);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(drawn.Result, c.Result);
    int lines = 0;
    for (const std::string& call : drawn.Calls) lines += call.rfind("Line ", 0) == 0;
    EXPECT_EQ(lines, c.Lines);
    EXPECT_EQ(out, std::string(c.Bells, '\a'));
  }
}

TEST(RealFilesTest, AQuarterGigabyteOfNulBytesEnds) {
  // A sparse file: the reader passes over one line of 256 MB.
  const fs::path path = dxftest::TempDir() / "ZERO.DXF";
  { std::ofstream(path, std::ios::binary); }
  // resize_file needs an existing file, which the stream above has just made; 1 << 28 is
  // 268,435,456 bytes, none of them written.
  fs::resize_file(path, std::uintmax_t{1} << 28);
  dxftest::BindViewport(100, 100);
  EXPECT_EQ(DrawDxfFile(dxftest::DosPath(path)), DxfUnreadable);
  EXPECT_TRUE(Recorder.Calls.empty());
  Recorder.Unbind();
  fs::remove(path);
}

TEST(RealFilesTest, NamesThatAreNoPlainFile) {
  dxftest::StandardLayers();
  const fs::path dir = dxftest::TempDir() / "names";
  fs::create_directories(dir / "PLAN.DXF");
  const std::string drawing = OlderReleaseDrawing();
  // C3 9F is the sharp s in UTF-8 and E1 is the same letter in code page 437, so the case below
  // finds this file only if the name is converted and letter case is ignored.
  std::ofstream(dir / "Grundri\xC3\x9F.dxf", std::ios::binary) << drawing;  // UTF-8 on the host
  std::ofstream(dir / "plan\xE2\x9C\x93.dxf", std::ios::binary) << drawing;  // no code page 437 form
  // Two names shown alike: neither is opened by the shown name.
  fs::create_directories(dir / "zwei");
  std::ofstream(dir / "zwei" / "plan\xE2\x9C\x93.dxf", std::ios::binary) << drawing;
  std::ofstream(dir / "zwei" / "plan\xE2\x9C\x97.dxf", std::ios::binary) << drawing;
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a reader
  // that did not refuse it would hang the test.
  ASSERT_EQ(mkfifo((dir / "PIPE.DXF").c_str(), 0600), 0);
  const std::string there = dxftest::DosPath(dir) + "\\";
  // A question mark in a path stands for a character without a code page 437 form and is no
  // wildcard. PLAN?.DXF opens where one file is shown that way; in zwei, where two are, it is
  // refused rather than one being picked.
  const struct {
    const char* Name;
    std::string Path;
    std::uint8_t Result;
  } cases[] = {
      {"a directory named like a file", there + "PLAN.DXF", DxfCannotOpen},
      {"a UTF-8 name by its code page 437 form", there + "GRUNDRI\xE1.DXF", DxfDrawn},
      {"the one name shown with a question mark", there + "PLAN?.DXF", DxfDrawn},
      {"one of two names shown alike", there + "zwei\\PLAN?.DXF", DxfCannotOpen},
      {"a question mark where the name has a letter", there + "PLA?.DXF", DxfCannotOpen},
      {"a pipe", there + "PIPE.DXF", DxfCannotOpen},
      {"an endless device", "C:\\dev\\zero", DxfCannotOpen},
      {"a path through a file", there + "GRUNDRI\xE1.DXF\\X.DXF", DxfCannotOpen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    dxftest::BindViewport(100, 100);
    EXPECT_EQ(DrawDxfFile(c.Path), c.Result);
    // Calls are expected exactly when the drawing succeeds. This needs every case to start with an
    // empty record: the case of two names shown alike, which opens nothing, comes right after one
    // that draws.
    EXPECT_EQ(Recorder.Calls.empty(), c.Result != DxfDrawn);
    Recorder.Unbind();
  }
  // The pipe has to go with the rest: mkfifo fails on a name that exists, so a leftover would stop
  // a later run in the same directory.
  fs::remove_all(dir);
}

}  // namespace
