/*
 * Tests the drawing reader from single numbers up to whole files. ParseDxfReal and ParseDxfInteger
 * set the number syntax; ReadGroup takes a code line and its value line from the one open input;
 * DrawDxfFile walks the sections and draws. The input is shared state, so OpenDxfInput has to come
 * before ReadGroup, and CloseDxfInput ends the reading. The drawing tests compare the calls
 * recorded for a bound viewport, written as text.
 */
#include "dxf/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/dxf/dxf_test_util.h"

namespace {

using dxftest::CrLf;

// What one ReadGroup call is expected to give, and the three variables after it.
struct Group {
  // GroupFailed for a refused group. The other fields are what the variables hold after the call,
  // which may be left from an earlier one.
  std::int16_t Code;
  std::string Text;
  double Number;
  std::int16_t Integer;
};

struct GroupCase {
  const char* Name;
  std::string Bytes;
  std::vector<Group> Reads;
};

std::string Repeat(char ch, std::size_t count) { return std::string(count, ch); }

// A comment group whose line end CR falls on the last byte of the reader's
// 64 KB buffer and its LF on the first byte of the next fill.
std::string BoundaryFile() {
  const std::size_t bufferSize = 65536;
  std::string head = "999\r\n";
  // The code line is 5 bytes, so 65530 letters fill up to byte 65534 and the CR lands on 65535,
  // the last of the buffer.
  head += Repeat('c', bufferSize - 1 - head.size());
  return head + "\r\n1\r\nafter\r\n";
}

// A text line of 300 characters that starts 100 bytes before the end of the
// first buffer fill, then a Ctrl-Z in the second fill.
std::string AcrossFillsFile() {
  std::string head = "999\r\n";
  head += Repeat('c', 65536 - 100 - 2 - head.size()) + "\r\n";
  return head + "1\r\n" + Repeat('t', 300) + "\r\n5\r\nlast\r\n\x1A" "5\r\nnever\r\n";
}

std::vector<GroupCase> GroupCases() {
  // A bad code line costs only itself: after "0 " the next read starts with 5 and gets A. A bad
  // number costs both lines: after 10 and "1.5 " the next group is 1. Codes 999, 100 and -5 are
  // returned but write to none of the three variables. The rest of a line over 255 characters is
  // skipped, so 255 blanks before a 7 fail as a code, and X is then tried as one.
  return {
      {"right-aligned code lines", CrLf({"  0", "SECTION", " 10", "1.5"}),
       {{0, "SECTION", -1, -1}, {10, "SECTION", 1.5, -1}}},
      {"blank after the code digits", CrLf({"0 ", "5", "A"}),
       {{GroupFailed, "keep", -1, -1}, {5, "A", -1, -1}}},
      {"blank after a real, kept in a text", CrLf({"10", "1.5 ", "1", "1.5 "}),
       {{GroupFailed, "keep", -1, -1}, {1, "1.5 ", -1, -1}}},
      {"each class writes only its variable",
       CrLf({"10", "2", "1", "abc", "70", "7", "999", "comment", "100", "AcDbLine", "-5", "x", "20", "-3e2"}),
       {{10, "keep", 2, -1},
        {1, "abc", 2, -1},
        {70, "abc", 2, 7},
        {999, "abc", 2, 7},
        {100, "abc", 2, 7},
        {-5, "abc", 2, 7},
        {20, "abc", -300, 7}}},
      {"integer beyond 16 bits", CrLf({"70", "40000", "70", "-32768"}),
       {{GroupFailed, "keep", -1, -1}, {70, "keep", -1, -32768}}},
      {"line feeds alone do not end lines", "0\nEOF\n", {{GroupFailed, "keep", -1, -1}}},
      {"Ctrl-Z ends the file", CrLf({"0", "A"}) + "\x1A" + CrLf({"0", "B"}),
       {{0, "A", -1, -1}, {GroupFailed, "A", -1, -1}, {GroupFailed, "A", -1, -1}}},
      {"Ctrl-Z inside a value line", "1\r\nAB\x1A" "CD\r\n5\r\nX\r\n",
       {{1, "AB", -1, -1}, {GroupFailed, "AB", -1, -1}}},
      {"value line cut at 255", "1\r\n" + Repeat('x', 300) + "\r\n5\r\nN\r\n",
       {{1, Repeat('x', 255), -1, -1}, {5, "N", -1, -1}}},
      {"code line cut at 255", Repeat(' ', 255) + "7\r\nX\r\n5\r\nN\r\n",
       {{GroupFailed, "keep", -1, -1}, {GroupFailed, "keep", -1, -1}, {5, "N", -1, -1}}},
      {"CR alone ends a line, the LF after it belongs to it", "1\r\r\n5\r\nA\rB\n\r\n",
       {{1, "", -1, -1}, {5, "A", -1, -1}, {GroupFailed, "A", -1, -1}}},
      {"line feed inside a text", "1\r\nA\nB\r\n", {{1, "A\nB", -1, -1}}},
      {"file ends after a code line", "1\r\n", {{1, "", -1, -1}, {GroupFailed, "", -1, -1}}},
      {"real code at the end of the file", "10\r\n", {{GroupFailed, "keep", -1, -1}}},
      {"last line without line end", "1\r\nEOF", {{1, "EOF", -1, -1}, {GroupFailed, "EOF", -1, -1}}},
      {"line end across buffer fills", BoundaryFile(),
       {{999, "keep", -1, -1}, {1, "after", -1, -1}, {GroupFailed, "after", -1, -1}}},
      {"long line across buffer fills", AcrossFillsFile(),
       {{999, "keep", -1, -1}, {1, Repeat('t', 255), -1, -1}, {5, "last", -1, -1}, {GroupFailed, "last", -1, -1}}},
      {"empty file", "", {{GroupFailed, "keep", -1, -1}}},
  };
}

TEST(ReadGroupTest, ReadsGroupsByTheTextFileRules) {
  for (const GroupCase& c : GroupCases()) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(OpenDxfInput(dxftest::WriteFile("groups.dxf", c.Bytes)));
    // These starting values show which variables a read left alone.
    std::string text = "keep";
    double number = -1;
    std::int16_t integer = -1;
    for (std::size_t i = 0; i < c.Reads.size(); ++i) {
      SCOPED_TRACE("read " + std::to_string(i + 1));
      const Group& want = c.Reads[i];
      EXPECT_EQ(ReadGroup(text, number, integer), want.Code);
      EXPECT_EQ(text, want.Text);
      EXPECT_EQ(number, want.Number);
      EXPECT_EQ(integer, want.Integer);
    }
    CloseDxfInput();
  }
}

TEST(ReadGroupTest, NothingToReadWithoutAnOpenFile) {
  // A file still open from earlier in the run could otherwise supply a group.
  CloseDxfInput();
  std::string text;
  double number = 0;
  std::int16_t integer = 0;
  EXPECT_EQ(ReadGroup(text, number, integer), GroupFailed);
}

TEST(NumberSyntaxTest, RealsAndIntegers) {
  struct Case {
    std::string Line;
    bool Valid;
    double Value;
  };
  // Blanks are allowed in front but not behind, and a tab in neither place. A value too small for
  // a double becomes 0, as 1e-400 does, while one too large is refused, as 1e400 is. A point needs
  // a digit beside it and an exponent a digit after it; nan and inf are no numbers here.
  const std::vector<Case> reals = {
      {"1.5", true, 1.5},       {"  -0.25", true, -0.25}, {"+7", true, 7},       {"1E+02", true, 100},
      {"2.5e-1", true, 0.25},   {".5", true, 0.5},        {"5.", true, 5},       {"-.5e1", true, -5},
      {"1e-400", true, 0},      {"1" + Repeat('0', 400), false, 0},              {"1e400", false, 0},
      {"0." + Repeat('0', 398) + "1", true, 0},           {"3" + Repeat('0', 300) + ".0", true, 3e300},
      {"", false, 0},           {"   ", false, 0},        {"\t1", false, 0},     {"1 ", false, 0},
      {"1,5", false, 0},        {"nan", false, 0},        {"inf", false, 0},     {"-Infinity", false, 0},
      {"0x10", false, 0},       {"1.5.2", false, 0},      {"1e", false, 0},      {"1e+", false, 0},
      {".", false, 0},          {"+-1", false, 0},        {"--1", false, 0},     {"1d5", false, 0},
  };
  for (const Case& c : reals) {
    SCOPED_TRACE("real \"" + c.Line.substr(0, 40) + "\"");
    // A refused line must leave the variable as it was, so -99 has to survive.
    double value = -99;
    ASSERT_EQ(ParseDxfReal(c.Line, value), c.Valid);
    EXPECT_EQ(value, c.Valid ? c.Value : -99);
  }
  // Size is judged by value, not by length: a long run of zeros before 70 is valid, but 32768 is
  // already out of range.
  const std::vector<Case> integers = {
      {"0", true, 0},         {"  62", true, 62},     {"-32768", true, -32768}, {"32767", true, 32767},
      {"+5", true, 5},        {"000000000000000000070", true, 70},              {"32768", false, 0},
      {"-32769", false, 0},   {"1.0", false, 0},      {"1e2", false, 0},        {"", false, 0},
      {"-", false, 0},        {"5 ", false, 0},       {"\t5", false, 0},        {Repeat('9', 400), false, 0},
  };
  for (const Case& c : integers) {
    SCOPED_TRACE("integer \"" + c.Line.substr(0, 40) + "\"");
    std::int16_t value = -99;
    ASSERT_EQ(ParseDxfInteger(c.Line, value), c.Valid);
    EXPECT_EQ(value, c.Valid ? c.Value : -99);
  }
}

// ReadGroup reads the common number lines straight from its buffer; for
// every line it must give what the number syntax gives for that line: the
// same value to the bit, or the same refusal. Lines of chosen forms and
// seeded random ones of digits, points, signs, blanks and other bytes, as
// reals (code 10), integers (code 70) and code lines.
TEST(ReadGroupTest, NumberLinesReadAsTheirSyntaxSays) {
  // Some lines lie on limits. 9007199254740993 is 2^53 + 1, which no double holds. 250 blanks and
  // 12345 fill the 255 characters exactly; 253 blanks and 1.5 are one too long and are cut to
  // "1.", which is still a real but not an integer.
  std::vector<std::string> lines = {
      "0", "-0", "+0", "00000000000000000001", "1234567", "12345678", "123456789", "-32768", "32767", "32768",
      "99999", "100000", "523.123456", "-12.345678", "0.000001", ".5", "5.", ".", "-.", "+", "1e5", "1.5E-3",
      "9007199254740992", "9007199254740993", "9999999999999999999", "99999999999999999999", "1.0000000000000000001",
      "0.1234567890123456789", "0.12345678901234567890123", "  42", "   -7.25", "4 ", "4\t", "4:", "4/", "4.5.6",
      "\xFF9", "9\xFA", "12345678.87654321", "0.0000000000000000000001", std::string(255, '7'),
      std::string(260, '1'), std::string(250, ' ') + "12345", std::string(253, ' ') + "1.5",
      "  7", " 17", "117", "999", "0 5", "1 2", " 1 ", "  -", " -1", "-12", " +1", "  \x1F", "00 ", " 0 ",
  };
  unsigned seed = 11;
  // A generator of its own with a fixed seed gives the same lines in every run. The shift drops
  // the lowest bits, which repeat after few steps.
  const auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  // Digits are repeated so that most picks are digits. Among the rest, / and : stand directly
  // beside 0 and 9 in ASCII, where a loose range test would let them through. No piece is a line
  // end or Ctrl-Z, so each line stays one line in the file.
  const char pieces[] = "0123456789012345678901234567890123456789..--+  eE:/\xFA\xFF";
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    // Every third line has three characters, the usual width of a code line; the others have 0 to
    // 23. The subtraction keeps the closing NUL of the array from being picked.
    for (unsigned n = i % 3 ? next(24) : 3; n > 0; --n) line += pieces[next(sizeof pieces - 1)];
    lines.push_back(line);
  }
  std::string bytes;
  // Each line goes in as a real, as an integer and as a code. Whether or not the code is valid,
  // the lines after it are used up by the end of the round, so the next one starts on its own 10.
  for (const std::string& line : lines) bytes += CrLf({"10", line, "70", line, line, "5", "1", "X"});
  ASSERT_TRUE(OpenDxfInput(dxftest::WriteFile("numbers.dxf", bytes)));
  for (const std::string& line : lines) {
    SCOPED_TRACE("line \"" + line.substr(0, 40) + "\"");
    // ReadGroup cuts lines at 255 characters, so the reference must see the same part.
    const std::string_view cut = std::string_view(line).substr(0, 255);
    std::string text;
    double number = -99, wantNumber = -99;
    std::int16_t integer = -99, wantInteger = -99;
    const bool real = ParseDxfReal(cut, wantNumber);
    EXPECT_EQ(ReadGroup(text, number, integer), real ? 10 : GroupFailed);
    // 0 and -0 compare as equal, so the sign is checked apart from the value.
    EXPECT_EQ(std::signbit(number), std::signbit(wantNumber));
    EXPECT_EQ(number, wantNumber);
    const bool whole = ParseDxfInteger(cut, wantInteger);
    EXPECT_EQ(ReadGroup(text, number, integer), whole ? 70 : GroupFailed);
    EXPECT_EQ(integer, wantInteger);
    // The line as a code line, with "5" as its value; a failed one takes only
    // its own line, so "5" and "1" make a group and "X" fails.
    std::int16_t code = -99;
    // The 5 is valid as a text, a real and an integer, so the group is read whatever class the
    // code has.
    if (ParseDxfInteger(cut, code)) {
      EXPECT_EQ(ReadGroup(text, number, integer), code);
      EXPECT_EQ(ReadGroup(text, number, integer), 1);
      EXPECT_EQ(text, "X");
    } else {
      EXPECT_EQ(ReadGroup(text, number, integer), GroupFailed);
      EXPECT_EQ(ReadGroup(text, number, integer), 5);
      EXPECT_EQ(text, "1");
      EXPECT_EQ(ReadGroup(text, number, integer), GroupFailed);
    }
  }
  CloseDxfInput();
}

struct WalkCase {
  const char* Name;
  std::string Bytes;
  std::uint8_t Result;
  bool Draws;  // whether any driver call is made
};

const char* Line1[] = {"0", "LINE", "8", "0", "10", "1.0", "20", "1.0", "11", "9.0", "21", "9.0"};

std::string LineEntity() {
  std::string out;
  for (const char* line : Line1) out += std::string(line) + "\r\n";
  return out;
}

std::vector<WalkCase> WalkCases() {
  const std::string entities = CrLf({"0", "SECTION", "2", "ENTITIES"}) + LineEntity();
  const std::string end = CrLf({"0", "ENDSEC", "0", "EOF"});
  // DxfDrawn says that the walk met an EOF group outside a section, not that something was drawn.
  // With EOF in place of ENDSEC the section takes the group, the file ends and the result is
  // DxfUnreadable, though the line is already drawn. A bad number at the top level ends the walk,
  // but inside a section only the section: the LINE after it is passed over and EOF is still
  // found.
  return {
      {"empty file", "", DxfUnreadable, false},
      {"only blank lines", "\r\n\r\n\r\n", DxfUnreadable, false},
      {"only the EOF group", CrLf({"0", "EOF"}), DxfDrawn, false},
      {"EOF written right-aligned", CrLf({"  0", "EOF"}), DxfDrawn, false},
      {"EOF with a blank after it", CrLf({"0", "EOF "}), DxfUnreadable, false},
      {"line feeds only", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", DxfUnreadable, false},
      {"a drawn line", entities + end, DxfDrawn, true},
      {"EOF in place of the entities' ENDSEC", entities + CrLf({"0", "EOF"}), DxfUnreadable, true},
      {"section keyword in lower case", CrLf({"0", "section", "2", "ENTITIES"}) + LineEntity() + end, DxfDrawn,
       false},
      {"section keyword with a blank", CrLf({"0", "SECTION ", "2", "ENTITIES"}) + LineEntity() + end, DxfDrawn,
       false},
      {"section name in lower case", CrLf({"0", "SECTION", "2", "entities"}) + LineEntity() + end, DxfDrawn,
       false},
      {"BLOCKS section passed over",
       CrLf({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "B", "70", "0", "10", "0.0", "20",
             "0.0"}) +
           LineEntity() + CrLf({"0", "ENDBLK", "8", "0"}) + end,
       DxfDrawn, false},
      {"unknown section passed over", CrLf({"0", "SECTION", "2", "OBJECTS"}) + LineEntity() + end, DxfDrawn,
       false},
      {"section name with another code", CrLf({"0", "SECTION", "1", "ENTITIES"}) + LineEntity() + end, DxfDrawn,
       false},
      {"EOF as a section name is not seen", CrLf({"0", "SECTION", "0", "EOF"}), DxfUnreadable, false},
      {"comments and codes of 80 and above",
       CrLf({"999", "made by hand", "0", "SECTION", "2", "ENTITIES", "100", "AcDbEntity", "0", "LINE", "8", "0",
             "10", "1.0", "20", "1.0", "11", "2.0", "21", "2.0", "1001", "APP", "1071", "12", "999", "x", "0",
             "ENDSEC", "0", "EOF"}),
       DxfDrawn, true},
      {"bad number at the top level", CrLf({"10", "x", "0", "EOF"}), DxfUnreadable, false},
      {"bad number inside a section ends only that section",
       CrLf({"0", "SECTION", "2", "ENTITIES", "10", "1..0"}) + LineEntity() + end, DxfDrawn, false},
      {"Ctrl-Z before the EOF group", entities + CrLf({"0", "ENDSEC"}) + "\x1A" + CrLf({"0", "EOF"}),
       DxfUnreadable, true},
      {"bytes after the EOF group are not read", entities + end + "\x01\x02 garbage\r\n", DxfDrawn, true},
      {"a megabyte line", CrLf({"999", std::string(1 << 20, 'x'), "0", "EOF"}), DxfDrawn, false},
      {"binary bytes", std::string("\0\xFF\x7F\r\n\x80\x1B", 8), DxfUnreadable, false},
  };
}

TEST(DrawDxfFileTest, WalkResults) {
  // Once is enough, as these files have no layer table that would add entries.
  dxftest::StandardLayers();
  for (const WalkCase& c : WalkCases()) {
    SCOPED_TRACE(c.Name);
    const dxftest::Drawn drawn = dxftest::DrawBytes(c.Bytes);
    EXPECT_EQ(drawn.Result, c.Result);
    EXPECT_EQ(!drawn.Calls.empty(), c.Draws);
  }
}

TEST(DrawDxfFileTest, FilesThatCannotBeOpened) {
  // The viewport is bound so that a drawing call would be recorded; the empty list then shows that
  // none was made.
  dxftest::BindViewport(100, 100);
  EXPECT_EQ(DrawDxfFile(dxftest::DosPath(dxftest::TempDir() / "missing.dxf")), DxfCannotOpen);
  EXPECT_EQ(DrawDxfFile(""), DxfCannotOpen);
  EXPECT_TRUE(Recorder.Calls.empty());
  Recorder.Unbind();
}

TEST(DrawDxfFileTest, EveryCallStartsFromTheDefaults) {
  // The first file sets limits and opens a polyline; the second relies on neither.
  dxftest::StandardLayers();
  const std::string first = CrLf({"0", "SECTION", "2", "HEADER", "9", "$LIMMAX", "10", "1.0", "20", "1.0", "0",
                                  "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "POLYLINE", "8", "0", "0",
                                  "VERTEX", "8", "0", "10", "0.0", "20", "0.0", "0", "ENDSEC", "0", "EOF"});
  // This vertex has no polyline of its own. Were the first file's still open, the vertex could be
  // joined to the one at 0,0 and a second line would appear.
  const std::string second = CrLf({"0", "SECTION", "2", "ENTITIES", "0", "VERTEX", "8", "0", "10", "15.0", "20",
                                   "0.0", "0", "LINE", "8", "0", "10", "0.0", "20", "0.0", "11", "15.0", "21",
                                   "11.25", "0", "ENDSEC", "0", "EOF"});
  EXPECT_EQ(dxftest::DrawBytes(first).Result, DxfDrawn);
  const dxftest::Drawn drawn = dxftest::DrawBytes(second, 150, 90);
  EXPECT_EQ(drawn.Result, DxfDrawn);
  // With the default limits the line fills the viewport. The width of 1 from the first file would
  // put its end at x = 15 * 150 = 2250 instead of 150.
  EXPECT_EQ(drawn.Calls, std::vector<std::string>{"Line 0 90 150 0 15"});
}

}  // namespace
