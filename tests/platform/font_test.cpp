/*
 * Checks that a stroke font named in the configuration is found, validated and loaded into the
 * heap, and that DrawStrokeText turns its point lists into the right lines. FontImage and FontFile
 * build fonts in memory, the fixture writes them with an ORBANEX.INI into a temporary directory,
 * and the drawing is read back from Recorder as Line calls. The program directory, the heap, the
 * loaded font and ErrorCode are global, so they are set before each test and reset after it. The
 * last tests measure the characters of the font the build generates.
 */
#include "platform/font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/text.h"
#include "tests/support/recording_driver.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A font image made by hand: the tables, an empty list at offset 0 for the
// characters not set, and the lists added by Set.
struct FontImage {
  // The image starts with 256 offset words up to 1FFh and 256 advance bytes up to 2FFh; the stroke
  // lists follow from 300h. The two zero bytes at 300h are an empty list, and since all offsets
  // start at 0, a character that was not set draws nothing.
  Bytes Data = Bytes(0x302, 0);

  // Character Ch draws List (byte pairs), ended by 00h 00h unless told not.
  void Set(std::uint8_t ch, const Bytes& list, std::uint8_t advance, bool endMark = true) {
    // Offsets count from 300h, and this one must be taken before the list is appended. The first
    // list set in a new image lands at 302h and gets offset 2.
    SetOffset(ch, Data.size() - 0x300);
    Data[0x200 + ch] = advance;
    Data.insert(Data.end(), list.begin(), list.end());
    if (endMark) Data.insert(Data.end(), {0, 0});
  }
  // Stores the offset low byte first and does not check it, so a test can point a character
  // outside the image.
  void SetOffset(std::uint8_t ch, std::size_t offset) {
    Data[2 * ch] = offset & 0xFF;
    Data[2 * ch + 1] = (offset >> 8) & 0xFF;
  }
};

void PutWord(Bytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = value & 0xFF;
  bytes[at + 1] = value >> 8;
}

// Puts a header of 256 bytes before the image, with two signature words at E0h and E2h and the
// version at E4h. The defaults make a valid font; a test passes other values to get a file that is
// refused.
Bytes FontFile(const Bytes& image, std::uint16_t signature1 = 6501, std::uint16_t signature2 = 5381,
               std::uint16_t version = 1) {
  Bytes file(256, 0);
  const char text[] = "Test font\r\n\x1A";
  // Leaves out the closing zero of the literal. The text ends with 1Ah, the DOS end-of-file mark,
  // so typing the file on DOS stops there.
  std::memcpy(file.data(), text, sizeof text - 1);
  PutWord(file, 0xE0, signature1);
  PutWord(file, 0xE2, signature2);
  PutWord(file, 0xE4, version);
  file.insert(file.end(), image.begin(), image.end());
  return file;
}


std::string Joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const auto& c : calls) out += c + "\n";
  return out;
}

// Many codes do not print, so failure messages name characters by their hexadecimal code.
std::string CharacterName(std::uint8_t ch) {
  char name[16];
  std::snprintf(name, sizeof name, "%02Xh", ch);
  return name;
}

// A temporary program directory with its own ORBANEX.INI; the font comes
// from FontDir there unless a test says otherwise.
class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orbanex_font_XXXXXX";
    // mkdtemp writes the final name into its argument, which is why the pattern is a local array
    // and not a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    savedDir_ = ApplicationDir;
    savedName_ = ApplicationName;
    // The directory is given as a DOS path with its closing backslash, so that a file name can be
    // appended directly.
    ApplicationDir = DosDir() + "\\";
    ApplicationName = "ORBANEX";
    HeapReset();
    ResetFont();
    ErrorCode = 0;
    Recorder.Bind();
  }
  void TearDown() override {
    Recorder.Unbind();
    ResetFont();
    HeapReset();
    ErrorCode = 0;
    ApplicationDir = savedDir_;
    ApplicationName = savedName_;
    std::filesystem::remove_all(dir_);
  }

  std::string DosDir() const { return DosPathOfHost(dir_); }

  // Lines joined by CR LF, as the configuration is written.
  void WriteIni(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    WriteFile("ORBANEX.INI", Bytes(text.begin(), text.end()));
  }
  void WriteStandardIni(const std::string& fontName = "TEST") {
    WriteIni({"[Paths]", "FontDir=" + DosDir(), "[Hardware]", "Font=" + fontName});
  }
  void WriteFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Writes the font as TEST.FNT and loads it.
  void Load(const FontImage& image) { Load(image.Data); }
  void Load(const Bytes& image) {
    WriteStandardIni();
    WriteFile("TEST.FNT", FontFile(image));
    ASSERT_TRUE(LoadFont()) << "error " << ErrorCode;
    // Calls recorded up to this point are dropped, so a test sees only its own drawing.
    Recorder.Clear();
  }

  std::string dir_;

 private:
  std::string savedDir_;
  std::string savedName_;
};

struct LoadCase {
  const char* name;
  std::vector<std::string> ini;  // empty: no configuration file
  bool writeFont;
  Bytes font;
  int expected;  // 0: loaded
};

// Each step of loading has its own code: 1 for the missing configuration, 2 for the block, 4 for
// the key or its value, 13 for the file, 14 for the signature or a size beyond the limit, and 15
// for the version. The size limit counts the header: 254 image records make 255 and load, 255 make
// 256 and are refused.
TEST_F(FontTest, LoadFontReportsWhatIsWrong) {
  const std::string fontDir = "FontDir=" + DosDir();
  const Bytes image(0x400, 0);
  Bytes driverHeader = FontFile(image, 6502, 260, 0x12);
  Bytes cutBeforeVersion = FontFile(image);
  // The file now ends right behind the signature words. They are still valid, so the error is 15
  // for the version, not 14.
  cutBeforeVersion.resize(0xE4);
  const LoadCase cases[] = {
      {"no configuration file", {}, false, {}, 1},
      {"no Hardware block", {"[Paths]", fontDir}, true, FontFile(image), 2},
      {"no Font key", {"[Paths]", fontDir, "[Hardware]", "video=MEMORY"}, true, FontFile(image), 4},
      {"empty Font value", {"[Paths]", fontDir, "[Hardware]", "Font="}, true, FontFile(image), 4},
      {"no such file", {"[Paths]", fontDir, "[Hardware]", "Font=ELSEWHERE"}, true, FontFile(image), 13},
      {"a driver file", {"[Paths]", fontDir, "[Hardware]", "Font=TEST"}, true, driverHeader, 14},
      {"second word wrong", {"[Paths]", fontDir, "[Hardware]", "Font=TEST"}, true,
       FontFile(image, 6501, 5382), 14},
      {"empty file", {"[Paths]", fontDir, "[Hardware]", "Font=TEST"}, true, Bytes{}, 14},
      {"header cut before the version", {"[Paths]", fontDir, "[Hardware]", "Font=TEST"}, true,
       cutBeforeVersion, 15},
      {"version 0", {"[Paths]", fontDir, "[Hardware]", "Font=TEST"}, true, FontFile(image, 6501, 5381, 0), 15},
      {"version 1", {"[Paths]", fontDir, "[Hardware]", "Font=TEST"}, true, FontFile(image), 0},
      {"version FFFFh", {"[Paths]", fontDir, "[Hardware]", "Font=TEST"}, true,
       FontFile(image, 6501, 5381, 0xFFFF), 0},
      {"FontDir ending with a backslash", {"[Paths]", fontDir + "\\", "[Hardware]", "Font=TEST"}, true,
       FontFile(image), 0},
      {"255 records", {"[Paths]", fontDir, "[Hardware]", "Font=TEST"}, true, FontFile(Bytes(254 * 256, 0)), 0},
      {"256 records", {"[Paths]", fontDir, "[Hardware]", "Font=TEST"}, true, FontFile(Bytes(255 * 256, 0)), 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are removed first, because a row may want one of them to be missing and must not
    // find the one from the row before.
    std::filesystem::remove(dir_ + "/ORBANEX.INI");
    std::filesystem::remove(dir_ + "/TEST.FNT");
    if (!c.ini.empty()) WriteIni(c.ini);
    if (c.writeFont) WriteFile("TEST.FNT", c.font);
    ResetFont();
    HeapReset();
    const bool loaded = LoadFont();
    EXPECT_EQ(loaded, c.expected == 0);
    EXPECT_EQ(FontLoaded(), c.expected == 0);
    if (c.expected != 0) {
      // GraphResult also clears the code, so the next row starts without an error.
      EXPECT_EQ(GraphResult(), c.expected);
    }
  }
}

TEST_F(FontTest, WithoutFontDirTheCurrentDirectoryIsUsed) {
  WriteIni({"[Hardware]", "Font=TEST"});
  WriteFile("TEST.FNT", FontFile(Bytes(0x400, 0)));
  char saved[PATH_MAX];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  const bool loaded = LoadFont();
  // The old directory is restored before the result is checked, so a failed load does not leave
  // the other tests in the temporary one.
  ASSERT_EQ(chdir(saved), 0);
  EXPECT_TRUE(loaded);
}

TEST_F(FontTest, TheFontTakesItsRecordsFromTheHeap) {
  WriteStandardIni();
  WriteFile("TEST.FNT", FontFile(Bytes(4 * 256, 0)));
  const std::size_t before = MemAvail();
  ASSERT_TRUE(LoadFont());
  EXPECT_EQ(before - MemAvail(), 5u * 256);  // header record included
}

TEST_F(FontTest, AFontThatJustFitsIsLoaded) {
  WriteStandardIni();
  WriteFile("TEST.FNT", FontFile(Bytes(4 * 256, 0)));
  // The heap holds exactly the header and four records, 1280 bytes, so the load must succeed and
  // leave nothing over.
  HeapReset(5 * 256);
  EXPECT_TRUE(LoadFont());
  EXPECT_EQ(MemAvail(), 0u);
}

TEST_F(FontTest, NotEnoughMemoryEndsTheProgramWith53) {
  WriteStandardIni();
  WriteFile("TEST.FNT", FontFile(Bytes(4 * 256, 0)));
  // With 16 bytes less the font no longer fits. This ends the program and does not return a code
  // to the caller, so the call runs in the child process of EXPECT_EXIT.
  HeapReset(5 * 256 - 16);
  EXPECT_EXIT(LoadFont(), ::testing::ExitedWithCode(53), "");
}

TEST_F(FontTest, TextWithoutAFontEndsTheProgramWith51) {
  EXPECT_EXIT(DrawStrokeText(10, 10, 32, 32, "A", 1), ::testing::ExitedWithCode(51), "");
}

struct DecodeCase {
  const char* name;
  Bytes list;
  const char* expected;  // Line calls at origin (100, 100), scale 32
};

TEST_F(FontTest, PointBytesDecodeAsSignedSevenBitValues) {
  // The low seven bits of a byte are a signed value from -64 to 63, and bit 7 of the second byte
  // tells a drawn line from a move. Y counts upwards, so it is subtracted from the origin: 40h and
  // 81h draw to x = 100 - 64 = 36 and y = 100 - 1 = 99. Only two bytes that are both zero end the
  // list; 80h 00h has the same coordinates but is an ordinary move.
  const DecodeCase cases[] = {
      {"7Fh is -1", {0x7F, 0x80 | 0x05}, "Line 100 100 99 95 2\n"},
      {"40h is -64", {0x40, 0x80 | 0x01}, "Line 100 100 36 99 2\n"},
      {"3Fh is 63", {0x3F, 0x80 | 0x3F}, "Line 100 100 163 37 2\n"},
      {"C1h draws to -63", {0x00, 0xC1}, "Line 100 100 100 163 2\n"},
      {"41h moves to -63", {0x05, 0x41, 0x06, 0x82}, "Line 105 163 106 98 2\n"},
      {"bit 7 of x is not part of it", {0x85, 0x83}, "Line 100 100 105 97 2\n"},
      {"80h 00h moves to the origin", {0x04, 0x04, 0x80, 0x00, 0x03, 0x83}, "Line 100 100 103 97 2\n"},
      {"a stroke of no length", {0x00, 0x80}, "Line 100 100 100 100 2\n"},
      {"00h 00h ends the list", {0x01, 0x81, 0x00, 0x00, 0x05, 0x85}, "Line 100 100 101 99 2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FontImage image;
    image.Set('A', c.list, 10);
    // Every row loads another font, so the last one and its heap block are dropped first.
    ResetFont();
    HeapReset();
    Load(image);
    DrawStrokeText(100, 100, 32, 32, "A", 2);
    EXPECT_EQ(Joined(Recorder.Only("Line")), c.expected);
  }
}

struct ScaleCase {
  int sx, sy;
  std::uint8_t x, y;  // point bytes, drawn
  std::uint8_t advance;
  const char* first;  // the character's stroke from (100, 50)
  int next;           // x of the following character's origin
};

TEST_F(FontTest, ScalingFloorsPointsAndTruncatesAdvances) {
  // Points and advances are multiplied by the scale and divided by 32, but rounded differently
  // below zero. With scale 64 the point (3, 5) becomes (6, 10) and the advance 5 becomes 10. With
  // scale 1 the advance 255 gives 7.97 and is cut to 7.
  const ScaleCase cases[] = {
      {32, 32, 3, 5, 5, "Line 100 50 103 45 2", 105},
      // -48/32 = -1.5: the point floors to -2, the advance 80/32 truncates to 2.
      {16, 32, 0x7D, 5, 5, "Line 100 50 98 45 2", 102},
      // Mirrored: -80/32 = -2.5 truncates to -2.
      {-16, 32, 3, 5, 5, "Line 100 50 98 45 2", 98},
      {32, 16, 0, 0x7D, 7, "Line 100 50 100 52 2", 107},
      {64, 64, 3, 5, 5, "Line 100 50 106 40 2", 110},
      {1, 32, 63, 1, 255, "Line 100 50 101 49 2", 107},
      {0, 0, 63, 63, 200, "Line 100 50 100 50 2", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.sx << " x " << c.sy);
    FontImage image;
    image.Set('A', {c.x, static_cast<std::uint8_t>(c.y | 0x80)}, c.advance);
    // This character has no advance and no length, so its line shows exactly where the advance of
    // the first one led.
    image.Set('B', {0x00, 0x80}, 0);  // a dot at its origin
    ResetFont();
    HeapReset();
    Load(image);
    DrawStrokeText(100, 50, static_cast<std::int16_t>(c.sx), static_cast<std::int16_t>(c.sy), "AB", 2);
    const auto lines = Recorder.Only("Line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.first);
    EXPECT_EQ(lines[1], "Line " + std::to_string(c.next) + " 50 " + std::to_string(c.next) + " 50 2");
  }
}

TEST_F(FontTest, EachCharacterStartsAtItsOwnOrigin) {
  FontImage image;
  image.Set('A', {}, 10);                      // nothing drawn, but it advances
  image.Set('C', {0x05, 0x05, 0x06, 0x86}, 10);  // moves first
  image.Set('D', {0x01, 0x80}, 4);
  Load(image);
  // A moves the origin from 100 to 110 without drawing. C moves to (115, 45) before its stroke and
  // advances to 120. D starts at (120, 50), its own origin, not where C's pen stopped.
  DrawStrokeText(100, 50, 32, 32, "ACD", 2);
  EXPECT_EQ(Joined(Recorder.Only("Line")),
            "Line 115 45 116 44 2\n"
            "Line 120 50 121 50 2\n");
}

TEST_F(FontTest, TextDrawsSolidAndRestoresThePattern) {
  FontImage image;
  image.Set('A', {0x01, 0x81}, 4);
  Load(image);
  SetLinePattern(0xCC);
  Recorder.Clear();
  // Even an empty text switches to the solid pattern and back, so the caller's pattern CCh, 204,
  // is in force again.
  DrawStrokeText(10, 10, 32, 32, "", 2);
  EXPECT_EQ(Joined(Recorder.Calls), "SetLinePattern 255\nSetLinePattern 204\n");
  Recorder.Clear();
  DrawStrokeText(10, 10, 32, 32, "AA", 2);
  EXPECT_EQ(Recorder.Calls.front(), "SetLinePattern 255");
  EXPECT_EQ(Recorder.Calls.back(), "SetLinePattern 204");
}

TEST_F(FontTest, TextRunningPastTheSixteenBitRangeDoesNotComeBack) {
  // Each character advances 1875 pixels; the 35th would land at x = 65625,
  // which a 16-bit origin would wrap round to 89, on the screen.
  FontImage image;
  image.Set('H', {0x00, 0x80 | 24, 0x10, 0x80 | 24}, 20);
  Load(image);
  // 24 units at scale 3000 are 2250 pixels, so the first stroke runs from y = 400 up to -1850 and
  // is recorded cut off at 0. The cross stroke lies wholly above the screen, and the later
  // characters start at x = 1875 or beyond, so this one line is all that may appear.
  DrawStrokeText(0, 400, 3000, 3000, std::string(40, 'H'), 2);
  EXPECT_EQ(Joined(Recorder.Only("Line")), "Line 0 400 0 0 2\n");
}

// Characters whose strokes must not be read: whatever lies behind the image
// in the heap is drawing data, so a read outside the image would show.
void PlaceDecoyBehindTheFont() {
  // Longer than a 16-bit offset can reach, so a read through any bad offset would land in the
  // decoy.
  const std::size_t size = 70000;
  auto* decoy = static_cast<std::uint8_t*>(HeapAlloc(size));
  ASSERT_NE(decoy, nullptr);
  // Every pair draws a line and none is an end mark, so a list read from here would leave lines in
  // the recorder.
  for (std::size_t i = 0; i + 1 < size; i += 2) decoy[i] = 0x01, decoy[i + 1] = 0x81;
}

std::string AllCharacters() {
  std::string text;
  for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
  return text;
}

TEST_F(FontTest, HostileOffsetsReadNothingOutsideTheImage) {
  FontImage image;
  // Lists start at 300h and the image ends at 400h, so offsets 0 to FFh are inside it and 100h is
  // the first one outside.
  image.Data.resize(0x400, 0);  // four records
  image.SetOffset('A', 0xFFFF);
  image.SetOffset('B', 0x200);  // just behind the heap block
  image.SetOffset('C', 0x100);  // the image's end
  image.SetOffset('D', 0xFF);   // the last byte: half a point
  // This is where offset FFh leads: an x byte with no y byte after it in the image, which must not
  // be completed from the decoy.
  image.Data[0x3FF] = 0x01;
  Load(image);
  PlaceDecoyBehindTheFont();
  DrawStrokeText(10, 100, 32, 32, "ABCD", 2);
  EXPECT_TRUE(Recorder.Only("Line").empty());
}

TEST_F(FontTest, AListWithoutEndMarkStopsAtTheImageEnd) {
  FontImage image;
  Bytes points;
  while (image.Data.size() + points.size() < 0x400) points.insert(points.end(), {0x01, 0x81});
  image.Set('E', points, 4, false);
  ASSERT_EQ(image.Data.size(), 0x400u);
  Load(image);
  PlaceDecoyBehindTheFont();
  DrawStrokeText(10, 100, 32, 32, "E", 2);
  // The list fills 302h to 3FFh, which is 254 bytes or 127 points. Each gives one line, and
  // reading must stop there although the decoy goes on with the same pairs.
  EXPECT_EQ(Recorder.Only("Line").size(), points.size() / 2);
}

TEST_F(FontTest, AShortImageDrawsOnlyWhatItHolds) {
  // One record: the offsets of characters 0..127 and nothing else; the
  // stroke lists would begin at 300h.
  Load(Bytes(256, 0));
  PlaceDecoyBehindTheFont();
  // All 256 codes are drawn, including those from 128 up, whose offset words lie behind this
  // image.
  DrawStrokeText(10, 100, 32, 32, AllCharacters(), 2);
  EXPECT_TRUE(Recorder.Only("Line").empty());
}

TEST_F(FontTest, AHeaderAloneDrawsNothing) {
  // A file of nothing but a header loads without an error. The image has no tables at all, so
  // every character has to be treated as empty.
  Load(Bytes{});
  PlaceDecoyBehindTheFont();
  DrawStrokeText(10, 100, 32, 32, AllCharacters(), 2);
  EXPECT_TRUE(Recorder.Only("Line").empty());
}

TEST_F(FontTest, APartialLastRecordIsPaddedWithZeros) {
  FontImage image;
  image.Set('E', {0x01, 0x81, 0x02, 0x82}, 4, false);
  image.Data.push_back(0x03);  // a lone x byte before the end of the file
  WriteStandardIni();
  WriteFile("TEST.FNT", FontFile(image.Data));
  ASSERT_TRUE(LoadFont());
  Recorder.Clear();
  // The image is 307h bytes long and is filled up to 400h. The lone 03h is paired with a zero and
  // becomes a move to (3, 0), the zeros after it end the list, and only the two complete points
  // draw lines.
  DrawStrokeText(10, 100, 32, 32, "E", 2);
  EXPECT_EQ(Recorder.Only("Line").size(), 2u);
}

// The font the build writes into the program directory.
class GeneratedFontTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    // Replaces the need for a hand-made font: the configuration stays in the temporary directory,
    // but FontDir leads to the program directory of the build.
    WriteIni({"[Paths]", "FontDir=" + DosPathOfHost(PROGRAM_DIR), "[Hardware]", "Font=ORBANEX"});
    ASSERT_TRUE(LoadFont()) << "error " << ErrorCode;
    Recorder.Clear();
  }

  struct Extent {
    // The limits start the wrong way round, so the first point sets all of them. For a character
    // without strokes they stay that way, and only the line count has a meaning.
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    std::size_t lines = 0;
  };
  // The strokes of one character at scale 32 (one pixel per font unit), in
  // font units: x from the origin, y upwards from the origin.
  static Extent Measure(std::uint8_t ch) {
    Recorder.Clear();
    // Coordinates from -64 to 63 around (200, 200) stay between 136 and 264, well away from the
    // zero edge where lines are cut off.
    DrawStrokeText(OriginX, OriginY, 32, 32, std::string(1, static_cast<char>(ch)), 15);
    Extent e;
    for (const auto& s : Recorder.Lines()) {
      ++e.lines;
      for (const auto& [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}}) {
        e.minX = std::min(e.minX, x - OriginX), e.maxX = std::max(e.maxX, x - OriginX);
        e.minY = std::min(e.minY, OriginY - y), e.maxY = std::max(e.maxY, OriginY - y);
      }
    }
    return e;
  }
  // The advance of Ch in font units: where the next character starts.
  static int AdvanceOf(std::uint8_t ch) {
    // The distance from the origin of '|' to its leftmost point. It has to be taken off again
    // below, because the bar need not stand at its own origin.
    const int probe = Measure('|').minX;
    Recorder.Clear();
    DrawStrokeText(OriginX, OriginY, 32, 32, std::string{static_cast<char>(ch), '|'}, 15);
    // The last line belongs to the '|' drawn after the character. If the bar stands 4 units from
    // its origin and its line starts at x = 214, the advance is 214 - 200 - 4 = 10. This works for
    // a space too, since the bar supplies the line, but it needs the bar's last stroke to start at
    // its leftmost x.
    return Recorder.Lines().back().x1 - OriginX - probe;
  }

  static constexpr int OriginX = 200;
  static constexpr int OriginY = 200;
};

std::string GermanLetters() {
  std::string text;
  // Starts behind the space, which has no strokes and is checked separately.
  for (int c = 33; c <= 126; ++c) text += static_cast<char>(c);
  return text + Cp437Text("äöüÄÖÜßé°±µ");
}

TEST_F(GeneratedFontTest, EveryCharacterOfTheTextsHasStrokesWithinItsAdvance) {
  for (const char c : GermanLetters()) {
    const auto ch = static_cast<std::uint8_t>(c);
    SCOPED_TRACE(CharacterName(ch));
    const Extent e = Measure(ch);
    EXPECT_GT(e.lines, 0u);
    EXPECT_GE(e.minY, -64);
    EXPECT_LE(e.maxY, 63);
    const int advance = AdvanceOf(ch);
    EXPECT_GT(advance, 0);
    // Strokes between the origin and the advance cannot run into the characters on either side.
    EXPECT_GE(e.minX, 0);
    EXPECT_LE(e.maxX, advance);
  }
  EXPECT_GT(AdvanceOf(' '), 0);
  EXPECT_EQ(Measure(' ').lines, 0u);
}

TEST_F(GeneratedFontTest, CapitalsAre32HighOnTheBaselineMinus8) {
  // Only capitals made of straight strokes are measured. From -8 to 24 they span the full 32
  // units, so at scale 32 a capital is 32 pixels high.
  for (const char ch : std::string("EFHIKLMNTXZ")) {
    SCOPED_TRACE(std::string(1, ch));
    const Extent e = Measure(static_cast<std::uint8_t>(ch));
    EXPECT_EQ(e.minY, -8);
    EXPECT_EQ(e.maxY, 24);
  }
  for (const char ch : std::string("gjpqy")) {
    SCOPED_TRACE(std::string(1, ch));
    EXPECT_LT(Measure(static_cast<std::uint8_t>(ch)).minY, -8);  // descenders
  }
}

struct AccentCase {
  const char* accented;  // UTF-8
  char base;
};

TEST_F(GeneratedFontTest, AccentsStandAboveTheirBaseLetter) {
  const AccentCase cases[] = {{"ä", 'a'}, {"ö", 'o'}, {"ü", 'u'}, {"Ä", 'A'}, {"Ö", 'O'},
                              {"Ü", 'U'}, {"é", 'e'}, {"è", 'e'}, {"â", 'a'}, {"ñ", 'n'},
                              {"É", 'E'}, {"å", 'a'}, {"Å", 'A'}, {"ê", 'e'}, {"ë", 'e'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accented);
    const std::string code = Cp437Text(c.accented);
    ASSERT_EQ(code.size(), 1u);
    const Extent accented = Measure(static_cast<std::uint8_t>(code[0]));
    const Extent base = Measure(static_cast<std::uint8_t>(c.base));
    // The accent has to add strokes and reach higher than the bare letter, while the lowest point
    // stays the same. The upper limit of 40 leaves 16 units above the capitals' top at 24.
    EXPECT_GT(accented.lines, base.lines);
    EXPECT_EQ(accented.minY, base.minY);  // same baseline and letter
    EXPECT_GT(accented.maxY, base.maxY);
    EXPECT_LE(accented.maxY, 40);
  }
}

TEST_F(GeneratedFontTest, CedillaHangsBelowTheBaseline) {
  for (const char* letter : {"ç", "Ç"}) {
    SCOPED_TRACE(letter);
    // Capitals stand at -8, so reaching just one unit lower, to -9, is not enough to count as a
    // cedilla.
    EXPECT_LT(Measure(static_cast<std::uint8_t>(Cp437Text(letter)[0])).minY, -9);
  }
}

}  // namespace
