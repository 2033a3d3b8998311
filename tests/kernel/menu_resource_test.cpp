/*
 * Checks how the menu resource file becomes a tree of titles and items, and what a bad file does
 * to the program's start. The first tests build files from 32-byte records, a header and then one
 * per title or item, and load them in this process through a scratch application directory; Shape
 * flattens a tree into one string for comparison. The MenuResourceStart tests put files beside the
 * real program and read its status and output.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "kernel/menu.h"
#include "kernel/menu_resource.h"
#include "platform/config.h"
#include "tests/support/menu_records.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

class MenuResourceTest : public ::testing::Test {
 protected:
  MenuRecord* Load(const std::string& bytes) {
    dir.Write("ORBANEX.rsc", bytes);
    // LoadMenuResource is given the name without directory or extension and looks in
    // ApplicationDir, so this must be set first.
    ApplicationDir = dir.DosPath();
    return LoadMenuResource("ORBANEX");
  }
  TempDir dir;
};

// Titles as "text:flags/key/command,..." for comparing whole trees.
std::string Shape(MenuRecord* tree) {
  // A title &Datei with the one item &Laden gives "&Datei:0/L/101/&Laden,;"; a hot key of 0 shows
  // as "-".
  std::string out;
  for (MenuRecord* title = tree; title; title = title->NextTitle()) {
    out += title->Text() + ":";
    for (MenuRecord* item = title->FirstItem(); item; item = item->NextItem())
      out += std::to_string(item->ItemFlags()) + "/" + static_cast<char>(item->HotKey() ? item->HotKey() : '-') +
             "/" + std::to_string(item->Command()) + "/" + item->Text() + ",";
    out += ";";
  }
  return out;
}

TEST_F(MenuResourceTest, FilesWithoutATreeGiveNone) {
  const std::string title = MenuRecords().Title('D', "&Datei").Bytes();
  std::string reversed = title;
  // The signature takes the last four bytes of the header, 28 to 31. The rest of the file stays
  // good, so the signature alone makes the load fail.
  reversed[28] = 21, reversed[29] = 5, reversed[30] = 25, reversed[31] = 101;
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"only a header", MenuRecords().Bytes()},
      {"signature in the wrong order", reversed},
      {"only items", MenuRecords().Item(0, 'A', 1, "&A").Separator().Bytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Load(c.Bytes), nullptr);
  }
  // A directory without the file gives no tree either, not an error.
  ApplicationDir = dir.DosPath() + "nowhere\\";
  EXPECT_EQ(LoadMenuResource("ORBANEX"), nullptr);
}

TEST_F(MenuResourceTest, RecordsBuildTheTreeInFileOrder) {
  MenuRecords file;
  file.Item(0, 'X', 7, "before")  // skipped: no title yet
      .Title('D', "&Datei")
      .Item(0, 'L', 101, "&Laden")
      .Item(2, 0, 0, "")
      .Item(130, 0, 5, "")
      .Item(64 | 128, 'B', -3, "&Beenden")
      .Title('L', "&Leer")
      .Title('I', "&Info")
      .Item(0, 'U', 399, std::string(23, 'u'));
  // The flags pass through as numbers: 64 | 128 shows as 192. A title without items keeps its
  // place between its neighbours.
  EXPECT_EQ(Shape(Load(file.Bytes())), "&Datei:0/L/101/&Laden,2/-/0/,130/-/5/,192/B/-3/&Beenden,;&Leer:;&Info:0/U/399/" +
                                           std::string(23, 'u') + ",;");
}

TEST_F(MenuResourceTest, TitleTextsKeepNineteenCharactersAndLengthsStayInTheRecord) {
  std::string wild = MenuRecords().Title('W', "x").Item(0, 'A', 1, "y").Bytes();
  // Record n starts at byte 32 n and has its text length at offset 4. The 200 is held to a title's
  // 19 characters and the 255 to an item's 23.
  wild[32 + 4] = static_cast<char>(200);  // title length beyond the record
  wild[64 + 4] = static_cast<char>(255);  // item length too
  MenuRecord* tree = Load(wild);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Text().size(), 19u);
  EXPECT_EQ(tree->FirstItem()->Text().size(), 23u);

  MenuRecord* longTitle = Load(MenuRecords().Title('A', "ABCDEFGHIJKLMNOPQRSTUVW").Item(0, 'X', 1, "x").Bytes());
  ASSERT_NE(longTitle, nullptr);
  EXPECT_EQ(longTitle->Text(), "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(longTitle->FirstItem()->Text(), "x") << "the links in bytes 24..31 hold";
  MenuRecord* exact = Load(MenuRecords().Title('A', std::string(19, 't')).Bytes());
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->Text(), std::string(19, 't'));
}

// Through the real program: which files stop the start with error 20, and
// which end it at once with the input/output error 100.
TEST(MenuResourceStart, BadFilesEndTheStart) {
  const std::string ini = HeadlessIni();
  // Header, title and item make 3 * 32 = 96 bytes. Cutting off one gives a read error in the last
  // record, while a file of whole records with the wrong content is refused with a message and
  // status 0.
  const std::string good = MenuRecords().Title('D', "&Datei").Item(0, 'B', 0, "&Beenden").Bytes();
  std::string badSignature = good;
  badSignature[31] = 22;
  const struct {
    const char* Name;
    std::string Bytes;
    int Status;
    std::string Output;
  } cases[] = {
      {"wrong signature", badSignature, 0,
       "Programm kann nicht gestartet werden. Fehler: 20\nMenü-Resourcedatei nicht gefunden.\n"},
      {"no title", MenuRecords().Item(0, 'B', 0, "x").Bytes(), 0,
       "Programm kann nicht gestartet werden. Fehler: 20\nMenü-Resourcedatei nicht gefunden.\n"},
      {"short last record", good.substr(0, good.size() - 1), 100, ""},
      {"short header", good.substr(0, 31), 100, ""},
      {"empty file", "", 100, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramDir program(&ini, false);
    program.Dir().Write("ORBANEX.rsc", c.Bytes);
    const ProgramResult run = program.Run("key Alt+D\nkey B\n");
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Output, c.Output);
    // A read error ends the program with one line on standard error.
    EXPECT_EQ(run.Errors, c.Status == 100 ? "orbanex: Fehler 100: Fehler beim Lesen einer Datei.\n" : "");
    ASSERT_FALSE(run.OpLog.empty());
    EXPECT_EQ(run.OpLog.back(), "DrvClose") << "the screen is closed on the way out";
  }
}

TEST(MenuResourceStart, AnUnreadableFileEndsTheProgram) {
  // This file opens like any other, but its first read, at the unmapped address 0, fails.
  if (access("/proc/self/mem", R_OK) != 0) GTEST_SKIP() << "no /proc/self/mem";
  const std::string ini = HeadlessIni();
  ProgramDir program(&ini, false);
  // A regular file whose first read fails.
  ASSERT_EQ(symlink("/proc/self/mem", program.Path("ORBANEX.rsc").c_str()), 0);
  const ProgramResult run = program.Run("key Alt+D\nkey B\n");
  EXPECT_EQ(run.Status, 100);
  EXPECT_EQ(run.Output, "");
  EXPECT_EQ(run.Errors, "orbanex: Fehler 100: Fehler beim Lesen einer Datei.\n");
}

}  // namespace
