#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dialogs/file_selector.h"
#include "dialogs/list_box.h"
#include "platform/dos.h"
#include "platform/text.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"

namespace {

using Names = std::vector<std::string>;

Names Entries(ListEntryProc first, ListEntryProc next) {
  Names names;
  std::string text;
  bool done = false;
  for (first(text, done); !done && names.size() < 1000; next(text, done)) names.push_back(text);
  return names;
}

Names Files(const std::string& dir, const std::string& mask) {
  SetSelectorSearch(dir, mask);
  return Entries(FirstFile, NextFile);
}

Names Dirs(const std::string& dir) {
  SetSelectorSearch(dir, "*.*");
  return Entries(FirstDirEntry, NextDirEntry);
}

std::string Joined(const Names& names) {
  std::string all;
  for (const auto& name : names) all += (all.empty() ? "" : "|") + name;
  return all;
}

// A directory tree with subdirectories, hidden entries, mixed case, a German
// letter (code page 437 0x81) and a character code page 437 lacks.
class FileListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDriveEquipment({});
    for (const char* dir : {"Zeichnungen", "alt", ".versteckt", "ordner.dxf", "Zeichnungen/Teile"})
      std::filesystem::create_directory(tree.Path() + "/" + dir);
    for (const char* file : {"plan.dxf", "HAUS.DXF", "notiz.txt", ".hidden.dxf", "gr\xC3\xBCn.dxf",
                             "schnee\xE2\x98\x83.dxf", "Zeichnungen/rad.dxf"})
      tree.Write(file, "0\r\nEOF\r\n");
  }
  void TearDown() override { SetDriveEquipment({}); }
  std::string Dir(const std::string& sub = "") const {
    std::string dir = DosPathOfHost(tree.Path());
    return sub.empty() ? dir : dir + "\\" + sub;
  }
  TempDir tree;
};

TEST_F(FileListingTest, TheFileListHoldsTheVisibleFilesThatMatchTheMask) {
  const struct {
    const char* Mask;
    const char* Expected;
  } cases[] = {
      // Hidden files and directories (ordner.dxf) never; the case of the mask
      // and of the names does not matter; a name without a code page 437
      // form shows "?".
      {"*.DXF", "gr\x81n.dxf|HAUS.DXF|plan.dxf|schnee?.dxf"},
      {"*.dxf", "gr\x81n.dxf|HAUS.DXF|plan.dxf|schnee?.dxf"},
      {"*.*", "gr\x81n.dxf|HAUS.DXF|notiz.txt|plan.dxf|schnee?.dxf"},
      {"PLAN.DXF", "plan.dxf"},
      {"h?us.*", "HAUS.DXF"},
      {"*.xyz", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mask);
    EXPECT_EQ(Joined(Files(Dir(), c.Mask)), c.Expected);
  }
  EXPECT_EQ(Joined(Files(Dir("Zeichnungen"), "*.DXF")), "rad.dxf");
}

TEST_F(FileListingTest, TheDirectoryListHoldsSubdirectoriesThenTheDrive) {
  // ".." first in a subdirectory, never "."; hidden directories are listed.
  EXPECT_EQ(Joined(Dirs(Dir())), "..|.versteckt|alt|ordner.dxf|Zeichnungen|[C:]");
  EXPECT_EQ(Joined(Dirs(Dir("Zeichnungen"))), "..|Teile|[C:]");
  EXPECT_EQ(Joined(Dirs(Dir("Zeichnungen\\Teile"))), "..|[C:]");
  // The root shows no "..", however it is named.
  for (const char* root : {"C:\\", "C:", ""}) {
    SCOPED_TRACE(root);
    const Names names = Dirs(root);
    ASSERT_FALSE(names.empty());
    EXPECT_NE(names.front(), "..");
    EXPECT_NE(names.front(), ".");
    EXPECT_EQ(names.back(), "[C:]");
  }
  EXPECT_EQ(Joined(Dirs(Dir("fehlt"))), "") << "a directory that is not there: no entries, no drives";
}

TEST_F(FileListingTest, DriveEntriesFollowTheFloppyDrives) {
  const struct {
    DriveEquipment Equipment;
    const char* Expected;
  } cases[] = {
      {{0, false}, "..|[C:]"},
      {{1, false}, "..|[A:]|[C:]"},  // one floppy addressed as A:: no B:
      {{1, true}, "..|[B:]|[C:]"},   // the same floppy addressed as B:
      {{2, false}, "..|[A:]|[B:]|[C:]"},
      {{3, false}, ".."},  // more than two: no drive is listed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    SetDriveEquipment(c.Equipment);
    EXPECT_EQ(Joined(Dirs(Dir("Zeichnungen\\Teile"))), c.Expected);
  }
}

TEST_F(FileListingTest, ListEntriesAreCutButTheSearchDeliversTheWholeName) {
  const std::string name = std::string(70, 'l') + ".dxf";
  tree.Write(name, "");
  std::filesystem::create_directory(tree.Path() + "/Zeichnungen/" + std::string(80, 'd'));
  const Names files = Files(Dir(), "l*.dxf");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], std::string(MaxListText, 'l'));
  EXPECT_EQ(Joined(Dirs(Dir("Zeichnungen"))), "..|" + std::string(MaxListText, 'd') + "|Teile|[C:]");
}

// An unreadable directory yields empty lists, without drives. Permissions do
// not stop the superuser, so a superuser's test reads as nobody in a child.
TEST_F(FileListingTest, AnUnreadableDirectoryGivesEmptyLists) {
  const std::string locked = tree.Path() + "/gesperrt";
  std::filesystem::create_directory(locked);
  tree.Write("gesperrt/plan.dxf", "");
  chmod(tree.Path().c_str(), 0755);
  chmod(locked.c_str(), 0311);  // may be entered, not read
  const std::string dir = Dir("gesperrt");
  const ChildResult run = RunInChild([&] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::exit(3);
    std::printf("%s/%s/%s", Joined(Dirs(dir)).c_str(), Joined(Files(dir, "*.*")).c_str(),
                Joined(Dirs(Dir())).c_str());
  });
  chmod(locked.c_str(), 0755);
  ASSERT_EQ(run.Status, 0);
  EXPECT_EQ(run.Output, "//..|.versteckt|alt|gesperrt|ordner.dxf|Zeichnungen|[C:]")
      << "the directory above still lists";
}

TEST(ShortenPath, CutsDirectoriesBehindTheFirstBackslashUntilTheRestFits) {
  const struct {
    const char* Path;
    const char* Shown;
  } cases[] = {
      {"C:\\PROJEKTE\\ZEICHNUNG\\ALT", "C:\\..\\ZEICHNUNG\\ALT"},
      {"C:\\ABCDEFGH\\IJKLMNOP\\QRSTUVWX", "C:\\..\\IJKLMNOP\\QRSTUVWX"},  // stops as soon as 21 fit
      {"C:\\ABCDEFGH\\IJKLMNOPQ", "C:\\ABCDEFGH\\IJKLMNOPQ"},            // 21: unchanged
      {"C:\\ABCDEFGH\\IJKLMNOPQR", "C:\\..\\IJKLMNOPQR"},
      {"C:\\a\\b\\c\\d\\e\\f\\g\\h\\i\\j\\k", "C:\\..\\c\\d\\e\\f\\g\\h\\i\\j\\k"},
      {"C:\\DXF", "C:\\DXF"},
      {"", ""},
      // The last directory alone is too long: it stays, cut to the display.
      {"C:\\home\\zeichnungen-des-projekts-ost", "C:\\..\\zeichnungen-des-p"},
      {"C:\\zeichnungen-des-projekts-ost", "C:\\zeichnungen-des-proj"},
      {"zeichnungen-des-projekts-ost", "zeichnungen-des-projekt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(ShortenPath(c.Path), c.Shown);
  }
}

}  // namespace
