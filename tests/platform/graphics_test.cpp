/*
 * Feeds OpenGraphics broken configurations and hand-built driver files and checks the error number
 * each one leaves, then checks the colour table and CloseGraphics. The number tells how far
 * opening got: 1 to 3 for the configuration, 10 for a missing file, 11 for a file that is no
 * usable driver, 12 for its version. ErrorCode, the heap and Recorder outlive a single test, so
 * the tests set or restore them around their work.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "platform/config.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "tests/support/child.h"
#include "tests/support/recording_driver.h"
#include "tests/support/temp_dir.h"

namespace {

// A driver file: the 256-byte header record, then Image.
std::string DriverFile(std::uint16_t a, std::uint16_t b, std::uint16_t version, const std::string& image) {
  // Replacing exactly as many bytes as the description has keeps the header at 256, so the offsets
  // below hold. Words are stored low byte first: 6502 is 1966h and becomes 66h at E0h and 19h at
  // E1h.
  std::string header(256, '\0');
  const std::string description = "Test driver\x1A";
  header.replace(0, description.size(), description);
  const auto put = [&header](int offset, std::uint16_t value) {
    header[offset] = static_cast<char>(value & 0xFF);
    header[offset + 1] = static_cast<char>(value >> 8);
  };
  put(0xE0, a);
  put(0xE2, b);
  put(0xE4, version);
  return header + image;
}

// The argument may itself be several lines already joined by DosLines, such as a block heading and
// its key.
std::string Config(const std::string& hardware) {
  return DosLines({"[paths]", "VDIDir=%DIR%", hardware});
}

// Each opening here is meant to fail: Open checks that no driver is left loaded before it hands
// back the error.
class OpenGraphicsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseGraphics();
    HeapReset();
  }
  // Writes the configuration (with %DIR% standing for the directory) and
  // returns what OpenGraphics left in ErrorCode.
  std::int16_t Open(std::string ini) {
    // Only the first %DIR% is replaced; a text without it is used as it stands, which lets a row
    // leave out VDIDir.
    const auto at = ini.find("%DIR%");
    if (at != std::string::npos) ini.replace(at, 5, dir.DosPath());
    UseConfiguration(dir, ini);
    ErrorCode = 0;
    EXPECT_FALSE(OpenGraphics());
    EXPECT_FALSE(DriverLoaded());
    return GraphResult();
  }
  TempDir dir;
};

TEST_F(OpenGraphicsTest, RefusesWhatCannotBeADriver) {
  const std::string garbage(3000, '\x90');
  // Rows run in the order of the checks. Versions 12h and 1Fh pass the version check and fail
  // later with 11, while 11h, 20h and 02h stop at 12. The truncated header ends after E2h, in the
  // middle of the second signature word. With the header, 255 * 256 zero bytes make 256 records,
  // one too many.
  const struct {
    const char* Name;
    std::string Ini;
    std::string File;  // contents of X.VDI; empty = no file
    std::int16_t Error;
  } cases[] = {
      {"no hardware block", DosLines({"[paths]"}), "", 2},
      {"no video key", Config("[hardware]"), "", 3},
      {"empty video key", DosLines({"[hardware]", "video="}), "", 3},
      {"no such file", Config(DosLines({"[hardware]", "video=NOWHERE"})), "", 10},
      {"wrong first signature word", Config(DosLines({"[hardware]", "video=X"})),
       DriverFile(6501, 260, 0x12, garbage), 11},
      {"wrong second signature word", Config(DosLines({"[hardware]", "video=X"})),
       DriverFile(6502, 261, 0x12, garbage), 11},
      {"truncated header", Config(DosLines({"[hardware]", "video=X"})), DriverFile(6502, 260, 0x12, "").substr(0, 0xE3),
       11},
      {"empty file", Config(DosLines({"[hardware]", "video=X"})), std::string(), 11},
      {"version 11h", Config(DosLines({"[hardware]", "video=X"})), DriverFile(6502, 260, 0x11, garbage), 12},
      {"version 20h", Config(DosLines({"[hardware]", "video=X"})), DriverFile(6502, 260, 0x20, garbage), 12},
      {"version 02h", Config(DosLines({"[hardware]", "video=X"})), DriverFile(6502, 260, 0x02, garbage), 12},
      {"version 1Fh, image that cannot be bound", Config(DosLines({"[hardware]", "video=X"})),
       DriverFile(6502, 260, 0x1F, garbage), 11},
      {"header only", Config(DosLines({"[hardware]", "video=X"})), DriverFile(6502, 260, 0x12, ""), 11},
      {"more than 255 records", Config(DosLines({"[hardware]", "video=X"})),
       DriverFile(6502, 260, 0x12, std::string(255 * 256, '\0')), 11},
      {"file name in another case", Config(DosLines({"[hardware]", "video=x"})),
       DriverFile(6502, 260, 0x20, garbage), 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(dir.Path() + "/X.VDI");
    // The row's name decides whether X.VDI is written, so the row "empty file" gets a file of no
    // bytes and expects 11, not 10.
    if (c.Name != std::string("no such file")) dir.Write("X.VDI", c.File);
    EXPECT_EQ(Open(c.Ini), c.Error);
    // The heap is not reset between rows, so a block left behind by one row would show up in the
    // following ones too.
    EXPECT_EQ(MemAvail(), HeapArenaSize) << "nothing stays reserved";
  }
}

TEST_F(OpenGraphicsTest, MissingConfigurationIsErrorOne) {
  ApplicationDir = dir.DosPath();
  ApplicationName = "ORBANEX";
  ErrorCode = 0;
  EXPECT_FALSE(OpenGraphics());
  EXPECT_EQ(GraphResult(), 1);
}

TEST_F(OpenGraphicsTest, DirectoryComesFromTheCurrentDirectoryWithoutVdiDir) {
  dir.Write("X.VDI", DriverFile(6502, 260, 0x20, "x"));
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  // Error 12 proves that the file was found and its signature accepted, since a missing file gives
  // 10. The current directory belongs to the whole process and is put back straight afterwards.
  EXPECT_EQ(Open(DosLines({"[hardware]", "video=X"})), 12);
  std::filesystem::current_path(previous);
  // A directory without the trailing "\" is completed.
  std::string withoutSlash = dir.DosPath();
  withoutSlash.pop_back();
  EXPECT_EQ(Open(DosLines({"[paths]", "VDIDir=" + withoutSlash, "[hardware]", "video=X"})), 12);
}

TEST(OpenGraphicsMemory, DriverLargerThanTheFreeHeapEndsWithFiftyTwo) {
  TempDir dir;
  // Running out of memory here ends the process with status 52, so the opening runs in a child.
  const ChildResult run = RunInChild([&dir] {
    InitPlatform();
    dir.Write("X.VDI", DriverFile(6502, 260, 0x12, std::string(4096, 'x')));
    UseConfiguration(dir, DosLines({"[paths]", "VDIDir=" + dir.DosPath(), "[hardware]", "video=X"}));
    // The heap is cut to 4096 bytes, while the driver file has 256 + 4096 = 4352.
    HeapReset(4096);
    OpenGraphics();
  });
  EXPECT_EQ(run.Status, 52);
  EXPECT_EQ(run.Output, "Interner Fehler Nummer 52\nKein Speicher mehr zum Laden des Grafiktreibers.\n");
}

TEST(ColourTable, DefaultsAndOverrides) {
  TempDir dir;
  Recorder.Bind();
  // Two values are valid, 14 and 3, and $0C is read as hexadecimal 12. The values 300, -1 and abc
  // leave the defaults 1, 15 and 8.
  UseConfiguration(dir, DosLines({"[colors]", "DlgFrame=14", "ScrnBkGnd=3", "MenueText=300", "HighText=-1",
                                  "Elevator=$0C", "DlgMsg=abc"}));
  LoadColourTable();
  EXPECT_EQ(ColourTable[RoleDlgFrame], 14);
  EXPECT_EQ(ColourTable[RoleDlgFrame2], 14);  // one key sets both roles
  EXPECT_EQ(ColourTable[RoleScrnBkGnd], 3);
  EXPECT_EQ(ColourTable[RoleMenueText], 1);   // out of range: default kept
  EXPECT_EQ(ColourTable[RoleHighText], 15);
  EXPECT_EQ(ColourTable[RoleElevator], 12);
  EXPECT_EQ(ColourTable[RoleDlgMsg], 8);
  EXPECT_EQ(ColourTable[RoleDisableText], 7);
  Recorder.MaxColour = 3;
  // An empty block removes the overrides, so what is read next are the defaults for a driver whose
  // highest colour is 3.
  UseConfiguration(dir, DosLines({"[colors]"}));
  LoadColourTable();
  EXPECT_EQ(ColourTable[RoleDisableText], 2);  // monochrome defaults
  EXPECT_EQ(ColourTable[RoleDlgBkGnd], 1);
  // Recorder is shared with other tests, so the colour limit goes back to 15.
  Recorder.MaxColour = 15;
  Recorder.Unbind();
}

TEST(CloseGraphics, IsSafeBeforeOpeningAndTwice) {
  // TearDown above calls CloseGraphics after failed openings, so it must cope with no driver being
  // loaded.
  CloseGraphics();
  CloseGraphics();
  EXPECT_FALSE(DriverLoaded());
}

}  // namespace
