// The headless driver through its operation table, as the program binds it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/driver_api.h"

// With C linkage the linker does not compare parameter types, so this declaration must be kept in
// step with the driver's definition by hand.
extern "C" const VdiOps* VdiBind(const VdiHost* host);

namespace {

// Keys handed over by the driver and not yet taken. Nothing here takes them, so a test sets this
// back to 0 to let the script go on.
int waiting = 0;

// Accepts whatever key it is given and only counts it; which character arrived is not recorded.
const VdiHost Host = {
    .HideMouse = [] {},
    .ShowMouse = [] {},
    .PutKey = [](std::uint8_t, std::uint8_t) -> int { return ++waiting, 1; },
    .KeysWaiting = [] { return waiting; },
};

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Binds the operation table afresh for each test. The environment variables are read in DrvInit,
// so a test sets them between SetUp and that call. They are cleared on both sides of a test, to
// keep out values from the caller's shell and to leave none for the next test.
class MemoryDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    waiting = 0;
    for (const char* name : {"VDI_OPLOG", "VDI_SHOT", "VDI_SCRIPT"}) unsetenv(name);
    ops = VdiBind(&Host);
    ASSERT_NE(ops, nullptr);
  }
  void TearDown() override {
    for (const char* name : {"VDI_OPLOG", "VDI_SHOT", "VDI_SCRIPT"}) unsetenv(name);
    for (const std::string& path : files) std::remove(path.c_str());
  }
  // Notes the path for removal in TearDown and returns a copy, which stays valid when a later call
  // makes the vector grow.
  std::string File(const char* name) {
    files.push_back(testing::TempDir() + name);
    return files.back();
  }

  const VdiOps* ops = nullptr;
  std::vector<std::string> files;
};

TEST_F(MemoryDriverTest, ReportsTheScreenItDraws) {
  ASSERT_EQ(ops->DrvInit(), 0);
  EXPECT_EQ(ops->GetMaxX(), 639);
  EXPECT_EQ(ops->GetMaxY(), 479);
  EXPECT_EQ(ops->GetMaxColour(), 15);
  EXPECT_EQ(ops->GetCharWidth(), 8);
  EXPECT_EQ(ops->GetCharHeight(), 14);
  EXPECT_EQ(ops->GetDriverFlags() & 1, 1);
  // Corners are inclusive and the maxima count from the viewport's own origin: 316 - 1 = 315 and
  // 248 - 26 = 222.
  ops->SetViewport(1, 26, 316, 248);
  EXPECT_EQ(ops->GetViewMaxX(), 315);
  EXPECT_EQ(ops->GetViewMaxY(), 222);
  ops->DrvClose();
}

// Makes one pass over the table and compares the whole log, so an extra line, a missing one or a
// changed order fails. Size and state queries, polling, the clock, the shift state and the mouse
// calls leave no line, while sound does. Pointer arguments such as bitmap bits and image buffers
// are left out of the lines; only texts are written out.
TEST_F(MemoryDriverTest, LogsEveryOperationButTheQueriesAndTheHostCalls) {
  const std::string log = File("memory_driver_test.log");
  setenv("VDI_OPLOG", log.c_str(), 1);
  ASSERT_EQ(ops->DrvInit(), 0);
  std::int16_t corners[4];
  // Texts carry their length in the first byte and have no terminator.
  const std::uint8_t text[] = {5, 'D', 'a', 't', 'e', 'i'};
  const std::uint8_t quoted[] = {3, '"', 0x99, '\\'};
  const std::uint8_t bits[] = {0xFF};
  // The driver itself says how many bytes the 10 x 10 area needs, so GetImage below has enough
  // room.
  std::vector<std::uint8_t> image(ops->ImageSize(0, 0, 9, 9));
  ops->SetScreenBackground(0);
  ops->CursorStart(320, 240);
  ops->SetViewport(1, 26, 316, 248);
  ops->GetViewport(corners);
  ops->GetViewMaxX();
  ops->GetLinePattern();
  ops->GetWriteMode();
  ops->GetDriverFlags();
  // Arguments are logged in decimal, so 0xCC appears as 204.
  ops->SetLinePattern(0xCC);
  ops->SetWriteMode(0);
  ops->Line(0, 0, 315, 222, 15);
  ops->PutPixel(5, 7, 1);
  ops->OutText(8, 4, text, 1, 0);
  ops->OutText(-3, 0, quoted, 15, 8);
  ops->FillBar(1, 2, 3, 4, 5);
  ops->InvertBar(1, 2, 3, 4);
  ops->DrawBitmap(0, 0, 8, 1, 0, 4, bits);
  ops->CopyArea(0, 0, 1, 1, 10, 10);
  ops->GetImage(0, 0, 9, 9, image.data());
  ops->PutImage(0, 0, image.data(), 0);
  ops->SetCursorShape(nullptr);
  ops->EraseCursor(320, 240);
  ops->DrawCursor(321, 241);
  ops->Poll();
  ops->TickCount();
  ops->ShiftState();
  ops->MouseReset();
  std::uint16_t x, y, buttons;
  ops->MouseRead(&x, &y, &buttons);
  ops->MouseWarp(3, 3);
  ops->Sound(220);
  ops->NoSound();
  ops->CursorStop(321, 241);
  ops->DrvClose();
  // Read only after DrvClose, when the log is complete.
  EXPECT_EQ(ReadText(log),
            "DrvInit\n"
            "SetScreenBackground 0\n"
            "CursorStart 320 240\n"
            "SetViewport 1 26 316 248\n"
            "SetLinePattern 204\n"
            "SetWriteMode 0\n"
            "Line 0 0 315 222 15\n"
            "PutPixel 5 7 1\n"
            "OutText 8 4 \"Datei\" 1 0\n"
            "OutText -3 0 \"\\x22\\x99\\x5C\" 15 8\n"
            "FillBar 1 2 3 4 5\n"
            "InvertBar 1 2 3 4\n"
            "DrawBitmap 0 0 8 1 0 4\n"
            "CopyArea 0 0 1 1 10 10\n"
            "GetImage 0 0 9 9\n"
            "PutImage 0 0 0\n"
            "SetCursorShape\n"
            "EraseCursor 320 240\n"
            "DrawCursor 321 241\n"
            "Sound 220\n"
            "NoSound\n"
            "CursorStop 321 241\n"
            "DrvClose\n");
}

TEST_F(MemoryDriverTest, ClosingWritesTheScreenshot) {
  const std::string shot = File("memory_driver_test_close.png");
  // Ensures that the picture read below was written by this run.
  std::remove(shot.c_str());
  setenv("VDI_SHOT", shot.c_str(), 1);
  ASSERT_EQ(ops->DrvInit(), 0);
  ops->FillBar(0, 0, 639, 479, 1);
  ops->PutPixel(10, 20, 14);
  ops->DrvClose();
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  // Byte offsets into the RGB data: pixel 10, 20 is number 20 * 640 + 10 = 12810 and starts at
  // byte 38430. The blue sample is the first pixel of the screen.
  const std::size_t yellow = 3 * (20 * 640 + 10), blue = 0;
  EXPECT_EQ(rgb[yellow], 0xFF);
  EXPECT_EQ(rgb[yellow + 2], 0x55);
  EXPECT_EQ(rgb[blue + 2], 0xAA);
  EXPECT_EQ(rgb[blue], 0x00);
}

TEST_F(MemoryDriverTest, ScriptFromTheEnvironmentDrivesTheInput) {
  const std::string script = File("memory_driver_test_script.txt");
  // The temporary stream is closed at the end of this statement, so the whole script is on disk
  // before DrvInit reads it.
  std::ofstream(script) << "nomouse\nkey Alt+D\nbogus line\nwait 2\nbreak\n";
  setenv("VDI_SCRIPT", script.c_str(), 1);
  // Has to start before DrvInit, which reports script errors while it loads the file.
  testing::internal::CaptureStderr();
  ASSERT_EQ(ops->DrvInit(), 0);
  const std::string messages = testing::internal::GetCapturedStderr();
  // The bad line is reported with its number and text and then skipped: the commands around it
  // take effect in the calls below.
  EXPECT_NE(messages.find(":3: "), std::string::npos) << messages;
  EXPECT_NE(messages.find("bogus line"), std::string::npos) << messages;
  EXPECT_EQ(ops->MouseReset(), 0);
  // nomouse takes no poll, so the first one already delivers Alt+D.
  EXPECT_EQ(ops->Poll(), VdiPollOk);
  EXPECT_EQ(waiting, 1);
  EXPECT_EQ(ops->ShiftState(), VdiAlt);
  // Plays the program taking the key; with one still waiting the two polls below would not advance
  // the clock.
  waiting = 0;
  ops->Poll();
  ops->Poll();
  EXPECT_EQ(ops->TickCount(), 2u);
  EXPECT_EQ(ops->Poll(), VdiPollBreak);
  ops->DrvClose();
}

TEST_F(MemoryDriverTest, MissingScriptIsReportedAndTheRunStillStarts) {
  setenv("VDI_SCRIPT", "/nonexistent-directory/script.txt", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ops->DrvInit(), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent-directory/script.txt"), std::string::npos);
  // Without a script there is no nomouse command, and the mouse is reported as present.
  EXPECT_EQ(ops->MouseReset(), 1);
  ops->DrvClose();
}

}  // namespace
