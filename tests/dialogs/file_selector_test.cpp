#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "dialogs/file_selector.h"
#include "dialogs/list_box.h"
#include "platform/dos.h"
#include "kernel/application.h"
#include "platform/config.h"
#include "platform/font.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_session.h"

namespace dialog_test {
namespace {

using Names = std::vector<std::string>;

constexpr std::int16_t SelectorId = 99;

std::vector<int> selectorNotices;  // notices of the selector (Id 99) to the procedure

std::string WithBackslash(std::string dir) {
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

// The load dialog's procedure: OK ends it only when the chosen file opens.
void LoadBoxProc(Event e) {
  if (e.Kind != EvItem) return;
  Dialog* dialog = DialogOf(e);
  if (dialog == nullptr) return;
  if (e.Id == SelectorId) selectorNotices.push_back(e.Notice);
  if (e.Notice == NtOk) {
    DosFile file;
    if (file.Open(WithBackslash(SelectorDirectory()) + SelectorFileName(dialog->FindItem(SelectorId))))
      dialog->EndModal();
  } else if (e.Notice == NtCancel) {
    dialog->EndModal();
    dialog->Flags |= DfCancelled;
  }
}

// The load dialog as the viewer builds it, not yet drawn.
FileSelector* BuildLoadBox(Dialog& box, const std::string& directory) {
  box.Init(440, 210, DfCaption, LoadBoxProc);
  box.SetTitle("DXF-Datei laden");
  box.Add(std::make_unique<PushButton>(360, 10, 70, 30, 97, "OK"))->SetEndsOk();
  box.Add(std::make_unique<PushButton>(360, 50, 70, 30, 98, "Abbruch"))->SetEndsCancel();
  return box.Add(std::make_unique<FileSelector>(20, 20, 6, SelectorId, directory, "*.DXF"));
}

Names EntriesOf(const DlgItem* item) {
  Names names;
  const auto* list = dynamic_cast<const ListBox*>(item);
  if (list == nullptr) return names;
  for (const ListEntry* entry = list->First; entry != nullptr; entry = entry->Next) names.push_back(entry->Text);
  return names;
}

std::string HostCwd() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? cwd : "";
}

std::vector<const std::uint8_t*> shapes;  // every cursor shape handed to the driver

class FileSelectorTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ops = ScreenOps;
    ops.SetCursorShape = [](const std::uint8_t* shape) { shapes.push_back(shape); };
    UseDriverTable(&ops);
    shapes.clear();
    selectorNotices.clear();
    startCwd = HostCwd();
    SetDriveEquipment({});
    char real[PATH_MAX];
    root = realpath(tree.Path().c_str(), real) ? real : tree.Path();
    for (const char* dir : {"Teile"}) std::filesystem::create_directory(root + "/" + dir);
    for (const char* file : {"plan.dxf", "haus.dxf", "Teile/plan2.dxf", "Teile/rad.dxf"})
      tree.Write(file, "0\r\nEOF\r\n");
  }
  void TearDown() override {
    if (HostCwd() != startCwd) ADD_FAILURE() << "the start directory is current again";
    if (chdir(startCwd.c_str()) != 0) ADD_FAILURE() << "back to " << startCwd;
    SetDriveEquipment({});
    DialogTest::TearDown();
  }
  void Build(const std::string& directory) { selector = BuildLoadBox(box, directory); }
  // A click at a point of the client area.
  void Click(int x, int y) {
    const auto sx = static_cast<std::int16_t>(box.Client.X1 + x), sy = static_cast<std::int16_t>(box.Client.Y1 + y);
    Feed({Press(sx, sy), Release(sx, sy)});
  }
  void ClickFile(int row) { Click(30, 62 + 14 * row + 7); }
  void ClickDirectory(int row) { Click(158, 90 + 14 * row + 7); }
  void ClickLine() { Click(158, 28); }
  void Type(const std::string& text) {
    for (char c : text) Feed({Key(static_cast<std::uint8_t>(c))});
  }
  Names Files() const { return EntriesOf(selector->FindChild(SelFileList)); }
  Names Dirs() const { return EntriesOf(selector->FindChild(SelDirList)); }
  std::string LineText() const { return SelectorFileName(selector); }
  std::string DirText() const {
    const auto* text = dynamic_cast<const StaticText*>(selector->FindChild(SelDirText));
    return text != nullptr ? text->Text : "";
  }
  std::string Dos(const std::string& sub = "") const {
    return DosPathOfHost(sub.empty() ? root : root + "/" + sub);
  }

  VdiOps ops{};
  TempDir tree;
  std::string root;  // the tree with links resolved, as the current directory reports it
  std::string startCwd;
  Dialog box;
  FileSelector* selector = nullptr;
};

TEST_F(FileSelectorTest, TypingChangingDirectoriesAndChoosingAFile) {
  Build(WithBackslash(Dos()));
  EXPECT_EQ(SelectorDirectory(), Dos()) << "the trailing backslash is dropped";
  EXPECT_EQ(Files(), (Names{"haus.dxf", "plan.dxf"}));
  EXPECT_EQ(Dirs(), (Names{"..", "Teile", "[C:]"}));
  EXPECT_EQ(LineText(), "*.DXF");
  EXPECT_EQ(DirText(), ShortenPath(Dos()));
  box.Draw();
  // Backspace clears the selected line; Enter takes the name as the mask, and
  // OK finds no such file, so the dialog stays.
  ClickLine();
  Feed({Ctrl('h')});
  Type("p*");
  Feed({Ctrl('m')});
  FeedCheck([&] {
    EXPECT_EQ(Files(), (Names{"plan.dxf"}));
    EXPECT_EQ(selectorNotices, (std::vector<int>{NtSelectorTaken}));
  });
  ClickDirectory(1);  // Teile
  FeedCheck([&] {
    EXPECT_EQ(SelectorDirectory(), Dos("Teile"));
    EXPECT_EQ(HostCwd(), root + "/Teile");
    EXPECT_EQ(Files(), (Names{"plan2.dxf"}));
    EXPECT_EQ(Dirs(), (Names{"..", "[C:]"}));
    EXPECT_EQ(DirText(), ShortenPath(Dos("Teile")));
    EXPECT_EQ(LineText(), "p*");
    EXPECT_EQ(shapes.size(), 2u) << "the hourglass, then the shape before";
  });
  ClickFile(0);
  FeedCheck([&] { EXPECT_EQ(LineText(), "plan2.dxf"); });
  ClickDirectory(0);  // ..
  FeedCheck([&] {
    EXPECT_EQ(SelectorDirectory(), Dos());
    EXPECT_EQ(Files(), (Names{"plan.dxf"}));
    EXPECT_EQ(LineText(), "p*") << "after a directory change the line shows the mask again";
  });
  ClickFile(0);
  Click(395, 25);  // OK
  box.Execute();
  EXPECT_FALSE(box.Flags & DfCancelled);
  EXPECT_EQ(SelectorDirectory(), Dos());
  EXPECT_EQ(SelectorFileName(box.FindItem(SelectorId)), "plan.dxf");
  // Enter; leaving the edited line for the directory list; two chosen files.
  EXPECT_EQ(selectorNotices, std::vector<int>(4, NtSelectorTaken));
  ASSERT_EQ(shapes.size(), 4u);
  EXPECT_EQ(shapes[0], StandardMouseShape(2));
  EXPECT_EQ(shapes[1], nullptr);
  box.Done();
}

TEST_F(FileSelectorTest, TheKeyboardAloneChangesDirectoryAndLoadsWithEnter) {
  constexpr std::uint8_t ScanDown = 0x50;
  Build(Dos());
  box.Draw();
  // Tab: OK, Abbruch, the line, the file list, the directory list.
  Feed({Ctrl('i'), Ctrl('i'), Ctrl('i'), Ctrl('i'), Ext(ScanDown), Ctrl('m')});
  FeedCheck([&] {
    EXPECT_EQ(SelectorDirectory(), Dos("Teile")) << "Enter on a directory enters it";
    EXPECT_EQ(LineText(), "*.DXF");
  });
  // The Enter also asked to end with OK, but the mask is no file: the dialog
  // stays. Round again to the file list: Enter there loads the file.
  Feed({Ctrl('i'), Ctrl('i'), Ctrl('i'), Ctrl('i'), Ext(ScanDown), Ctrl('m')});
  box.Execute();
  EXPECT_FALSE(box.Flags & DfCancelled);
  EXPECT_EQ(SelectorDirectory(), Dos("Teile"));
  EXPECT_EQ(SelectorFileName(box.FindItem(SelectorId)), "rad.dxf");
  box.Done();
}

TEST_F(FileSelectorTest, ADriveThatIsNotReadyAsksUntilCancelled) {
  SetDriveEquipment({1, false});
  Build(Dos());
  EXPECT_EQ(Dirs(), (Names{"..", "Teile", "[A:]", "[C:]"}));
  box.Draw();
  const std::uint8_t level = PanelLevel();
  ClickDirectory(2);  // [A:]: a floppy drive without a disk
  FeedCheck([&] { EXPECT_GT(PanelLevel(), level) << "the box is open"; });
  Feed({Ctrl('m')});  // Wiederholen
  FeedCheck([&] { EXPECT_GT(PanelLevel(), level) << "asked again"; });
  Feed({Key(27)});  // Abbrechen
  FeedCheck([&] {
    EXPECT_EQ(PanelLevel(), level);
    EXPECT_EQ(SelectorDirectory(), Dos());
    EXPECT_EQ(Dirs(), (Names{"..", "Teile", "[A:]", "[C:]"}));
    EXPECT_EQ(LineText(), "*.DXF");
  });
  Click(395, 65);  // Abbruch
  box.Execute();
  EXPECT_TRUE(box.Flags & DfCancelled);
  const std::uint8_t* hourglass = StandardMouseShape(2);
  EXPECT_EQ(shapes, (std::vector<const std::uint8_t*>{hourglass, nullptr, hourglass, nullptr, hourglass, nullptr}))
      << "the pointer is the usual one while the box asks";
  box.Done();
}

TEST_F(FileSelectorTest, ALongNameChosenFromTheListIsReportedWhole) {
  const std::string file = std::string(66, 'l') + ".dxf", dir = std::string(80, 'd');
  tree.Write(file, "0\r\nEOF\r\n");
  std::filesystem::create_directory(root + "/" + dir);
  Build(Dos());
  EXPECT_EQ(Files(), (Names{"haus.dxf", file.substr(0, 63), "plan.dxf"}));
  box.Draw();
  ClickDirectory(1);  // the long directory, cut in the list
  FeedCheck([&] { EXPECT_EQ(SelectorDirectory(), Dos(dir)); });
  ClickDirectory(0);
  ClickFile(1);
  FeedCheck([&] {
    EXPECT_EQ(LineText(), file);
    const auto* line = dynamic_cast<const FileNameLine*>(selector->FindChild(SelNameLine));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->VisibleText(), file.substr(file.size() - 19)) << "the line shows the end";
  });
  Click(395, 25);
  box.Execute();
  EXPECT_FALSE(box.Flags & DfCancelled) << "the file opened";
  EXPECT_EQ(SelectorFileName(box.FindItem(SelectorId)), file);
  box.Done();
}

TEST_F(FileSelectorTest, TheRootIsListedForABackslashAndAFailedLookupGivesNothing) {
  Build("\\");
  EXPECT_EQ(SelectorDirectory(), "");
  const Names dirs = Dirs();
  ASSERT_FALSE(dirs.empty());
  EXPECT_NE(dirs.front(), "..");
  EXPECT_EQ(dirs.back(), "[C:]");
  EXPECT_EQ(SelectorFileName(nullptr), "");
  EXPECT_EQ(SelectorFileName(box.FindItem(97)), "") << "not a selector";
  box.Done();
}

void Ignore(Event) {}

// The whole toolkit in this process on the headless driver, the input from a
// script. ORBANEX_SHOTS=DIR keeps the screenshots there to be looked at.
class FileSelectorScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnsetDriverVariables();
    ClearToolkitState();
    ResetPanelStack();
    SetDriveEquipment({});
    startCwd = HostCwd();
    LinkMenuResource(program.Path());
    program.Write("ORBANEX.INI", HeadlessIni());
    ApplicationDir = program.DosPath();
    const char* keep = std::getenv("ORBANEX_SHOTS");
    shots = keep != nullptr ? keep : program.Path();
    char real[PATH_MAX];
    root = realpath(tree.Path().c_str(), real) ? real : tree.Path();
    std::filesystem::create_directory(root + "/Teile");
    for (const char* file : {"plan.dxf", "haus.dxf", "Teile/plan2.dxf", "Teile/rad.dxf"})
      tree.Write(file, "0\r\nEOF\r\n");
  }
  void TearDown() override {
    CloseToolkit();
    unsetenv("VDI_SCRIPT");
    EXPECT_EQ(HostCwd(), startCwd) << "the start directory is current again";
    if (chdir(startCwd.c_str()) != 0) ADD_FAILURE() << "back to " << startCwd;
  }
  std::string Shot(const std::string& name) const { return shots + "/" + name + ".png"; }
  // Writes the input script and opens the toolkit; the driver reads the
  // script when it starts.
  std::int16_t Open(const std::string& script) {
    program.Write("input.script", script);
    setenv("VDI_SCRIPT", (program.Path() + "/input.script").c_str(), 1);
    return OpenApplication(Ignore, 0, "ORBANEX");
  }

  TempDir program, tree;
  std::string root, shots, startCwd;
};

TEST_F(FileSelectorScreenTest, TheUserTypesChangesDirectoriesAndChoosesAFile) {
  // The load dialog lies at (99, 112) on the desktop; its client area starts
  // at screen (100, 136). The selector's children in screen pixels:
  const int line = 100 + 158, lineY = 136 + 28;
  const int fileX = 100 + 30, firstFileY = 136 + 62 + 7;
  const int dirX = 100 + 158, firstDirY = 136 + 90 + 7;
  std::string script;
  const auto add = [&script](const std::string& command) { script += command + "\n"; };
  add("shot " + Shot("selector-1-open"));
  add("click " + std::to_string(line) + " " + std::to_string(lineY));
  add("shot " + Shot("selector-2-selected"));
  add("key Backspace");
  add("type p*");
  add("wait 7");  // one blink: the cursor block shows behind the text
  add("shot " + Shot("selector-3-typed"));
  add("key Enter");
  add("shot " + Shot("selector-4-mask"));
  add("click " + std::to_string(dirX) + " " + std::to_string(firstDirY + 14));  // Teile
  add("shot " + Shot("selector-5-teile"));
  add("click " + std::to_string(dirX) + " " + std::to_string(firstDirY));  // ..
  add("click " + std::to_string(fileX) + " " + std::to_string(firstFileY));  // plan.dxf
  add("shot " + Shot("selector-6-chosen"));
  add("click 495 161");  // OK
  ASSERT_EQ(Open(script), 0);

  Dialog box;
  BuildLoadBox(box, DosPathOfHost(root) + "\\");
  box.Draw();
  box.Execute();
  EXPECT_FALSE(box.Flags & DfCancelled);
  EXPECT_EQ(SelectorDirectory(), DosPathOfHost(root));
  EXPECT_EQ(SelectorFileName(box.FindItem(SelectorId)), "plan.dxf");
  box.Done();

  // The line's margin: inverted while selected, plain once typed in.
  const int marginX = 100 + 148 + 2, marginY = 136 + 20 + 2;
  const struct {
    const char* Name;
    int X, Y;
    std::uint32_t Colour;
  } looks[] = {
      {"selector-1-open", marginX, marginY, VgaColour(15)},
      {"selector-2-selected", marginX, marginY, VgaColour(0)},
      {"selector-3-typed", marginX, marginY, VgaColour(15)},
      // The cursor block behind "p*" (cell 2) after one blink.
      {"selector-3-typed", 100 + 148 + 2 * 8 + 4, 136 + 20 + 3, VgaColour(0)},
  };
  for (const auto& look : looks) {
    SCOPED_TRACE(look.Name);
    Picture picture;
    ASSERT_TRUE(ReadPng(Shot(look.Name), picture));
    EXPECT_EQ(picture.At(look.X, look.Y), look.Colour);
  }
}

TEST_F(FileSelectorScreenTest, AFloppyWithoutADiskShowsTheRetryBox) {
  SetDriveEquipment({1, false});
  // [A:] is the third directory entry; the box is centred: its client area
  // starts at screen (120, 194), "Wiederholen" at (130, 234), "Abbrechen"
  // at (320, 234), each 140 x 30.
  std::string script;
  const auto add = [&script](const std::string& command) { script += command + "\n"; };
  add("click 258 261");
  add("shot " + Shot("selector-7-not-ready"));
  add("click 200 249");  // Wiederholen: asked again
  add("shot " + Shot("selector-8-asked-again"));
  add("click 390 249");  // Abbrechen
  add("shot " + Shot("selector-9-given-up"));
  add("click 495 201");  // Abbruch
  ASSERT_EQ(Open(script), 0);

  Dialog box;
  BuildLoadBox(box, DosPathOfHost(root));
  box.Draw();
  box.Execute();
  EXPECT_TRUE(box.Flags & DfCancelled);
  EXPECT_EQ(SelectorDirectory(), DosPathOfHost(root)) << "cancelling leaves the directory";
  box.Done();
  SetDriveEquipment({});

  // A point of the file list that the box covers while it is open.
  const struct {
    const char* Name;
    std::uint32_t Colour;
  } looks[] = {{"selector-7-not-ready", VgaColour(RoleColour(RoleDlgBkGnd))},
               {"selector-8-asked-again", VgaColour(RoleColour(RoleDlgBkGnd))},
               {"selector-9-given-up", VgaColour(RoleColour(RoleDlgListBkGnd))}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.Name);
    Picture picture;
    ASSERT_TRUE(ReadPng(Shot(look.Name), picture));
    EXPECT_EQ(picture.At(200, 285), look.Colour);
  }
}

}  // namespace
}  // namespace dialog_test
