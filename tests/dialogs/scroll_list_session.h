// The whole toolkit brought up in this process on the headless driver
// MEMORY.VDI, with an input script and screenshots in a temporary program
// directory. The script must end the session before it runs out: when the
// program polls an empty script, the driver sends Ctrl+Break, which ends the
// process. With KEEP_SHOTS=DIR in the environment the screenshots are
// copied to DIR for a look.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "dialogs/dialog.h"
#include "kernel/application.h"
#include "platform/config.h"
#include "platform/events.h"
#include "platform/font.h"
#include "platform/heap.h"
#include "platform/mouse.h"
#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/toolkit_session.h"

namespace scroll_list_test {

class HeadlessSession : public ::testing::Test {
 protected:
  void SetUp() override {
    UnsetDriverVariables();
    ClearToolkitState();
    ResetPanelStack();
    ASSERT_TRUE(LinkMenuResource(dir.Path()));
    dir.Write("ORBANEX.INI", HeadlessIni());
    ApplicationDir = dir.DosPath();
  }
  void TearDown() override {
    if (open) CloseApplication();
    if (const char* keep = std::getenv("KEEP_SHOTS")) {
      std::error_code ignored;
      for (const auto& file : std::filesystem::directory_iterator(dir.Path(), ignored))
        if (file.path().extension() == ".png")
          std::filesystem::copy_file(file.path(), std::filesystem::path(keep) / file.path().filename(),
                                     std::filesystem::copy_options::overwrite_existing, ignored);
    }
    unsetenv("VDI_SCRIPT");
    ResetApplicationState();
    ResetEventState();
  }
  // Writes the script (@DIR@ stands for the directory) and opens the
  // toolkit with Flags; the driver reads the script when it starts.
  std::int16_t Open(Handler handler, std::uint16_t flags, std::string script) {
    for (std::size_t at; (at = script.find("@DIR@")) != std::string::npos;) script.replace(at, 5, dir.Path());
    dir.Write("input.script", script);
    setenv("VDI_SCRIPT", (dir.Path() + "/input.script").c_str(), 1);
    open = true;
    return OpenApplication(handler, flags, "ORBANEX");
  }
  Picture Shot(const std::string& name) const {
    Picture picture;
    EXPECT_TRUE(ReadPng(dir.Path() + "/" + name, picture)) << name;
    return picture;
  }

  TempDir dir;
  bool open = false;
};

}  // namespace scroll_list_test
