/*
 * Checks the reading of INI files: single strings, integers and paths, and walks over a key that
 * occurs several times. A value is looked up in the overrides first, then in the user's file, then
 * in the program directory's file. Functions return false on failure and leave a code for
 * GraphResult: 1 for no file, 5 for a key that is missing or has no usable value, 6 for a missing
 * block. IniFindFirst starts a walk and IniFindNext goes on from there, so the position is shared
 * state that TearDown closes. Application directory, name and environment variables are global
 * too, and the tests set them before they query.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/config.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

// One lookup: the file's text, the block and key asked for, and the expected outcome.
struct StringCase {
  const char* Name;
  std::string Ini;
  std::string Block;
  const char* Key;
  bool Found;
  std::string Value;
  std::int16_t Error;  // ErrorCode after a failed query
};

class ConfigTest : public ::testing::Test {
 protected:
  // A walk may still be open when a test ends, so it is closed before the next test starts one.
  void TearDown() override { IniCloseList(); }
  TempDir dir;
};

TEST_F(ConfigTest, ReadStringFollowsTheFileRules) {
  // Names of blocks and keys ignore case, but blanks count: "[ hardware ]" is another block and
  // "video =" another key. Blanks around a value, and a comment after it, are dropped. Only the
  // first block of a name and the first line of a key are looked at, so an empty first line gives
  // error 5 even if a later one has a value. Capitals fold for umlauts, but ß never equals SS,
  // which gives error 6 for that block.
  const StringCase cases[] = {
      {"header in mixed case", DosLines({"[Hardware]", "video=VGA"}), "hardware", "video", true, "VGA", 0},
      {"header in upper case", DosLines({"[HARDWARE]", "video=VGA"}), "hardware", "video", true, "VGA", 0},
      {"blanks inside brackets", DosLines({"[ hardware ]", "video=VGA"}), "hardware", "video", false, "", 6},
      {"key case, value kept", DosLines({"[hardware]", "Video=vGa"}), "hardware", "video", true, "vGa", 0},
      {"blank before =", DosLines({"[hardware]", "video = VGA"}), "hardware", "video", false, "", 5},
      {"blanks and comment", DosLines({"[hardware]", "video=  VGA   ; standard card"}), "hardware", "video",
       true, "VGA", 0},
      {"empty value, later line not tried", DosLines({"[hardware]", "video=", "video=EGA"}), "hardware",
       "video", false, "", 5},
      {"key only in a later block of that name",
       DosLines({"[hardware]", "x=1", "[other]", "[hardware]", "video=VGA"}), "hardware", "video", false, "",
       5},
      {"key before the first block", DosLines({"video=VGA", "[hardware]"}), "hardware", "video", false, "", 5},
      {"leading tabs and blanks", DosLines({"  \t[hardware] trailing words", " \tvideo=VGA"}), "hardware",
       "video", true, "VGA", 0},
      {"commented-out key", DosLines({"[hardware]", ";video=VGA"}), "hardware", "video", false, "", 5},
      {"tab ends the value", DosLines({"[hardware]", "video=VGA\tEGA"}), "hardware", "video", true, "VGA", 0},
      {"umlaut key upper-cased", Cp437Text("[Maße]\r\nbreite=4\r\n"), Cp437Text("MASSE"), "breite", false, "", 6},
      {"umlaut block matches its capital", Cp437Text("[Größe]\r\nbreite=4\r\n"), Cp437Text("GRÖSSE"), "breite", false,
       "", 6},
      {"ä matches Ä", Cp437Text("[Bär]\r\nbreite=4\r\n"), Cp437Text("BÄR"), "breite", true, "4", 0},
      {"LF line ends", "[hardware]\nvideo=VGA\n", "hardware", "video", true, "VGA", 0},
      {"CR line ends", "[hardware]\rvideo=VGA\r", "hardware", "video", true, "VGA", 0},
      {"line appended with LF", DosLines({"[hardware]", "Font=X"}) + "video=VGA\n", "hardware", "video", true,
       "VGA", 0},
      {"LF ends a block", "[hardware]\n[other]\nvideo=VGA\n", "hardware", "video", false, "", 5},
      {"LF ends a comment", "[hardware] ; the card\nvideo=VGA ; standard\n", "hardware", "video", true, "VGA",
       0},
      {"Ctrl-Z ends the file", DosLines({"[hardware]", "\x1A" "video=VGA"}), "hardware", "video", false, "", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    UseConfiguration(dir, c.Ini);
    ErrorCode = 0;
    // The old content proves that a failed query empties the variable instead of leaving it alone.
    std::string value = "stale";
    EXPECT_EQ(IniReadString(c.Block, c.Key, value), c.Found);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(GraphResult(), c.Error);
  }
}

TEST_F(ConfigTest, ReadIntegerUsesTheRunTimeConversion) {
  // A leading $ marks hexadecimal, so $40 is 64, while 0x40 is refused. Decimal input must fit 32
  // signed bits: 2147483647 passes and 2147483648 fails. Hexadecimal input may use all 32 bits, so
  // $FFFFFFFF becomes -1, and $100000000 with its 33rd bit fails. Trailing characters, as in 64k,
  // make the whole number invalid.
  const struct {
    const char* Line;
    bool Found;
    std::int32_t Value;
  } cases[] = {
      {"HeapMin=64k", false, 0},      {"HeapMin=-12", true, -12},       {"HeapMin=$40", true, 64},
      {"HeapMin=+7", true, 7},        {"HeapMin=$ff", true, 255},       {"HeapMin=", false, 0},
      {"HeapMin=-", false, 0},        {"HeapMin=$", false, 0},          {"HeapMin=0x40", false, 0},
      {"HeapMin=2147483647", true, 2147483647},  {"HeapMin=2147483648", false, 0},
      {"HeapMin=-2147483648", true, INT32_MIN},  {"HeapMin=$FFFFFFFF", true, -1},
      {"HeapMin=$100000000", false, 0}, {"HeapMin=99999999999999999999999", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    UseConfiguration(dir, DosLines({"[memory]", c.Line}));
    // A failed conversion sets the variable to 0, not to the part read so far, and gives the same
    // error 5 as a missing key.
    std::int32_t value = 99;
    EXPECT_EQ(IniReadInteger("memory", "HeapMin", value), c.Found);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(GraphResult(), c.Found ? 0 : 5);
  }
}

TEST_F(ConfigTest, MissingFileGivesErrorOne) {
  // Directory and name are set by hand, since this test needs a directory without the file.
  ApplicationDir = dir.DosPath();
  ApplicationName = "ORBANEX";
  std::string value;
  EXPECT_FALSE(IniReadString("hardware", "video", value));
  EXPECT_EQ(GraphResult(), 1);
  EXPECT_EQ(GraphResult(), 0);  // reset by the first call
  EXPECT_FALSE(IniFindFirst("AutoCad", "Layer", value));
  EXPECT_EQ(GraphResult(), 1);
  // Something with the right name exists now, but it cannot be read as a file, so the result must
  // stay error 1.
  std::filesystem::create_directory(dir.Path() + "/ORBANEX.INI");  // a directory of that name
  EXPECT_FALSE(IniReadString("hardware", "video", value));
  EXPECT_EQ(GraphResult(), 1);
}

TEST_F(ConfigTest, ListWalkReturnsEveryLineOfTheBlockInOrder) {
  // The walk has to skip Other, accept the lower-case key, and stop at [next], so LOST must not
  // appear.
  UseConfiguration(dir, DosLines({"[AutoCad]", "Layer=0 15 CONTINUOUS", "Other=1", "layer=  WALLS 4 ; walls",
                                  "Layer=DOORS\t2 DASHED", "[next]", "Layer=LOST 3"}));
  std::string rest;
  ASSERT_TRUE(IniFindFirst("AutoCad", "Layer", rest));
  EXPECT_EQ(rest, "0 15 CONTINUOUS");
  // IniFindNext gets no block name: it stays in the block that IniFindFirst found.
  ASSERT_TRUE(IniFindNext("Layer", rest));
  EXPECT_EQ(rest, "  WALLS 4 ");  // comment removed, leading blanks kept
  ASSERT_TRUE(IniFindNext("Layer", rest));
  EXPECT_EQ(rest, "DOORS\t2 DASHED");
  EXPECT_FALSE(IniFindNext("Layer", rest));

  std::string word;
  std::int32_t colour = 0;
  // The parsing functions take what they read off the front of the line. WALLS goes first, then 4,
  // and the blank that is left holds no further word.
  std::string line = "  WALLS 4 ";
  ASSERT_TRUE(IniNextWord(line, word));
  EXPECT_EQ(word, "WALLS");
  ASSERT_TRUE(IniNextInteger(line, colour));
  EXPECT_EQ(colour, 4);
  EXPECT_FALSE(IniNextWord(line, word));
}

TEST_F(ConfigTest, ListWalkOverLfLines) {
  // Line ends are mixed on purpose. The walk must find the next line after either kind, and a
  // block header that ends in LF must still stop it.
  UseConfiguration(dir, DosLines({"[AutoCad]", "Layer=0 15"}) + "Layer=WALLS 4\nLayer=DOORS 2\n[next]\nLayer=X 1\n");
  std::string rest;
  ASSERT_TRUE(IniFindFirst("AutoCad", "Layer", rest));
  EXPECT_EQ(rest, "0 15");
  ASSERT_TRUE(IniFindNext("Layer", rest));
  EXPECT_EQ(rest, "WALLS 4");
  ASSERT_TRUE(IniFindNext("Layer", rest));
  EXPECT_EQ(rest, "DOORS 2");
  EXPECT_FALSE(IniFindNext("Layer", rest));
}

TEST_F(ConfigTest, ListWalkErrors) {
  UseConfiguration(dir, DosLines({"[AutoCad]", "Other=1"}));
  std::string rest;
  // The block exists but lacks the key, which gives 5; a block that does not exist gives 6.
  EXPECT_FALSE(IniFindFirst("AutoCad", "Layer", rest));
  EXPECT_EQ(GraphResult(), 5);
  EXPECT_FALSE(IniFindFirst("Missing", "Layer", rest));
  EXPECT_EQ(GraphResult(), 6);
}

TEST_F(ConfigTest, LinesOfAnyLengthOrContent) {
  // A line longer than 255 characters is cut: the key after the cut is never seen.
  std::string longLine = "video=" + std::string(300, 'A');
  // The 245 blanks and "font=" use 250 characters, so just 5 of the value's 8 letters remain.
  std::string cutKey = std::string(245, ' ') + "font=ABCDEFGH";
  std::string binary;
  // Bytes 13 and 26 are replaced because a CR would end the line and Ctrl-Z the whole file, hiding
  // the keys that follow.
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i == 13 || i == 26 ? 'x' : i);
  UseConfiguration(dir, DosLines({"[hardware]", binary, longLine, cutKey, std::string(100000, ';')}));
  std::string value;
  ASSERT_TRUE(IniReadString("hardware", "video", value));
  EXPECT_EQ(value, std::string(249, 'A'));
  ASSERT_TRUE(IniReadString("hardware", "font", value));
  EXPECT_EQ(value, "ABCDE");
}

// The per-user file over the program directory's, key by key.
TEST_F(ConfigTest, UserFileWinsKeyByKeyBlockByBlock) {
  // Layer occurs twice here, so that a walk later shows whether the two files' lists are mixed.
  const std::string program = DosLines({"[colors]", "ScrnBkGnd=1", "DlgFrame=2", "[hardware]", "video=SDL",
                                        "Font=ORBANEX", "[AutoCad]", "Layer=0 15", "Layer=1 1"});
  // The user's file decides as soon as it holds the key in the right block, even with an empty
  // value: that gives error 5, not the program file's SDL. If it lacks the key, the program file
  // answers, and its error is the one reported.
  const struct {
    const char* Name;
    std::optional<std::string> User;  // none: no user file
    const char* Block;
    const char* Key;
    bool Found;
    std::string Value;
    std::int16_t Error;
  } cases[] = {
      {"no user file", std::nullopt, "colors", "ScrnBkGnd", true, "1", 0},
      {"one colour line changes that colour", DosLines({"[colors]", "ScrnBkGnd=4"}), "colors", "ScrnBkGnd", true,
       "4", 0},
      {"... and nothing else in its block", DosLines({"[colors]", "ScrnBkGnd=4"}), "colors", "DlgFrame", true, "2",
       0},
      {"... nor in another block", DosLines({"[colors]", "ScrnBkGnd=4"}), "hardware", "video", true, "SDL", 0},
      {"block names without regard to case", DosLines({"[HARDWARE]", "VIDEO=MEMORY"}), "hardware", "video", true,
       "MEMORY", 0},
      {"the same key in another block does not count", DosLines({"[colors]", "video=MEMORY"}), "hardware", "video",
       true, "SDL", 0},
      {"a key only the user sets", DosLines({"[hardware]", "keyboard=EXTENDED"}), "hardware", "keyboard", true,
       "EXTENDED", 0},
      {"a block only the user has", DosLines({"[mine]", "x=7"}), "mine", "x", true, "7", 0},
      {"missing in both: the program file's error", DosLines({"[colors]", "ScrnBkGnd=4"}), "colors", "MenueText",
       false, "", 5},
      {"block missing in both", DosLines({"[colors]", "ScrnBkGnd=4"}), "nowhere", "x", false, "", 6},
      {"an empty user value decides", DosLines({"[hardware]", "video="}), "hardware", "video", false, "", 5},
      {"user lines with LF ends", std::string("[colors]\nScrnBkGnd=9\n"), "colors", "ScrnBkGnd", true, "9", 0},
  };
  TempDir user;
  // The user file is written into this subdirectory, so it has to exist first.
  std::filesystem::create_directory(user.Path() + "/orbanex");
  setenv("XDG_CONFIG_HOME", user.Path().c_str(), 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    UseConfiguration(dir, program);
    // Removes the file of the round before, as a round without a user file would otherwise still
    // read it.
    std::filesystem::remove(user.Path() + "/orbanex/ORBANEX.INI");
    if (c.User) user.Write("orbanex/ORBANEX.INI", *c.User);
    ErrorCode = 0;
    std::string value = "stale";
    EXPECT_EQ(IniReadString(c.Block, c.Key, value), c.Found);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(GraphResult(), c.Error);
  }
  // A list comes whole from the file that holds its key in that block.
  std::string rest;
  // The user's single Layer line replaces the program's two, so the walk ends after WALLS.
  user.Write("orbanex/ORBANEX.INI", DosLines({"[AutoCad]", "Layer=WALLS 4"}));
  ASSERT_TRUE(IniFindFirst("AutoCad", "Layer", rest));
  EXPECT_EQ(rest, "WALLS 4");
  EXPECT_FALSE(IniFindNext("Layer", rest));
  // Now the user's file has no Layer, and the walk takes both lines from the program's file.
  user.Write("orbanex/ORBANEX.INI", DosLines({"[colors]", "ScrnBkGnd=4"}));
  ASSERT_TRUE(IniFindFirst("AutoCad", "Layer", rest));
  EXPECT_EQ(rest, "0 15");
  ASSERT_TRUE(IniFindNext("Layer", rest));
  EXPECT_EQ(rest, "1 1");
  // The user's file alone, without the program directory's.
  std::filesystem::remove(dir.Path() + "/ORBANEX.INI");
  std::int32_t colour = 0;
  EXPECT_TRUE(IniReadInteger("colors", "ScrnBkGnd", colour));
  EXPECT_EQ(colour, 4);
  // The key is in neither place, and the error is 1 because the program's file is gone, although
  // the user's file was read.
  EXPECT_FALSE(IniReadString("hardware", "video", rest));
  EXPECT_EQ(GraphResult(), 1);
  // Later tests in this process must not pick up the temporary user file.
  setenv("XDG_CONFIG_HOME", NoUserConfiguration, 1);
}

TEST_F(ConfigTest, UserFileLiesUnderXdgConfigHomeOrHomeDotConfig) {
  const char* savedHome = std::getenv("HOME");
  // The value is copied, because the pointer from getenv may become invalid once setenv changes
  // the variable.
  const std::string home = savedHome ? savedHome : "";
  ApplicationName = "ORBANEX";
  // An absolute XDG_CONFIG_HOME wins. If it is unset or relative, .config under HOME is used, and
  // without HOME there is no user file, so the path is empty.
  const struct {
    const char* Name;
    std::optional<std::string> Xdg, Home;
    std::string Expected;  // host form; empty: none
  } cases[] = {
      {"XDG_CONFIG_HOME", "/etc/xdg-test", "/home/me", "/etc/xdg-test/orbanex/ORBANEX.INI"},
      {"HOME when XDG_CONFIG_HOME is unset", std::nullopt, "/home/me", "/home/me/.config/orbanex/ORBANEX.INI"},
      {"a relative XDG_CONFIG_HOME is ignored", "config", "/home/me", "/home/me/.config/orbanex/ORBANEX.INI"},
      {"neither", std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Xdg) setenv("XDG_CONFIG_HOME", c.Xdg->c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
    if (c.Home) setenv("HOME", c.Home->c_str(), 1); else unsetenv("HOME");
    EXPECT_EQ(UserConfigurationPath(), c.Expected.empty() ? "" : DosPathOfHost(c.Expected));
  }
  // The last case leaves HOME unset, so nothing has to be restored if it was unset at the start.
  if (savedHome) setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", NoUserConfiguration, 1);
}

TEST_F(ConfigTest, RelativeDriverAndFontDirectoriesLieInTheProgramDirectory) {
  // A value with a drive or a leading backslash stays as it is. Other values are simply appended
  // to the program directory, so "." is kept and not resolved.
  UseConfiguration(dir, DosLines({"[paths]", "VDIDir=.", "FontDir=fonts", "DXFDir=C:\\abs", "SwapDir=\\root"}));
  std::string value;
  ASSERT_TRUE(IniReadPath("paths", "VDIDir", value));
  EXPECT_EQ(value, dir.DosPath() + ".");
  ASSERT_TRUE(IniReadPath("paths", "FontDir", value));
  EXPECT_EQ(value, dir.DosPath() + "fonts");
  ASSERT_TRUE(IniReadPath("paths", "DXFDir", value));
  EXPECT_EQ(value, "C:\\abs");
  ASSERT_TRUE(IniReadPath("paths", "SwapDir", value));
  EXPECT_EQ(value, "\\root");
  // A missing key fails as in IniReadString, with error 5, and does not yield the bare program
  // directory.
  EXPECT_FALSE(IniReadPath("paths", "Missing", value));
  EXPECT_EQ(GraphResult(), 5);
}

TEST_F(ConfigTest, OverridesComeBeforeBothFiles) {
  UseConfiguration(dir, DosLines({"[hardware]", "video=SDL"}));
  // Block and key are given in other capitals than in the query, so the match must ignore case
  // here too.
  IniSetOverride("HARDWARE", "Video", "MEMORY");
  std::string value;
  EXPECT_TRUE(IniReadString("hardware", "video", value));
  EXPECT_EQ(value, "MEMORY");
  // Overrides are global and TearDown closes only the list, so they are cleared here. The file's
  // value then shows again, as it was hidden and not replaced.
  IniClearOverrides();
  EXPECT_TRUE(IniReadString("hardware", "video", value));
  EXPECT_EQ(value, "SDL");
}

// Letters are changed byte by byte in code page 437, so the text is converted before the call. ß
// has no capital there and stays, as do the digit and "[", the character right after "Z".
TEST(UpCase, MapsTheGermanAndOtherLetters) {
  const std::string lower = Cp437Text("abcxyzäöüçåæñéß1[");
  std::string text = lower;
  UpCaseString(text);
  EXPECT_EQ(text, Cp437Text("ABCXYZÄÖÜÇÅÆÑÉß1["));
  EXPECT_EQ(UpCaseChar('q'), 'Q');
  // A letter that is already a capital comes back unchanged.
  EXPECT_EQ(UpCaseChar('Q'), 'Q');
}

}  // namespace
