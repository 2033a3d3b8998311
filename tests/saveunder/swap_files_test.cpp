/*
 * Checks where the store puts its swap files, what probing a directory does to files already
 * there, what happens when names run out, and what is left on disk when a program ends. The
 * StoreTest cases run in this process; those with several cases or rounds change the surroundings
 * between VmDone and Open, so that the directory is chosen anew. The SwapExitTest cases run in a
 * forked child, since the ends they provoke would take the test runner along, and the parent then
 * inspects the shared temporary directory. The last test starts the built executable.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/bios.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/heap.h"
#include "saveunder/store.h"
#include "saveunder/store_seams.h"
#include "tests/support/child.h"
#include "tests/support/program_run.h"
#include "tests/support/store_fixture.h"

namespace {

// A file that cannot be opened reads as empty text, so a match with non-empty text also shows that
// the file exists.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Upper(std::string text) {
  UpCaseString(text);
  return text;
}

// The directory whose swap files a disk block lands in.
std::string DirOfNewSwapFile(const std::vector<std::string>& dirs) {
  // The block is allocated only to make a swap file appear. The search goes by directory contents,
  // so Dirs must hold no swap files from before. "nowhere" means that a block was had but its file
  // lies in none of Dirs.
  const std::int16_t handle = VmAlloc(1000);
  std::string found = handle == -1 ? "no block" : "nowhere";
  for (const auto& dir : dirs)
    if (!SwapFilesIn(dir).empty()) found = dir;
  VmFree(handle);
  return found;
}

TEST_F(StoreTest, SwapDirectoryFromTempTmpdirTmpTheSwapDirKeyOrTheCurrentDirectory) {
  // A regular file, for the case in which TEMP names something that exists but is no directory.
  temp.Write("plain.txt", "");
  const std::string tempDir = temp.Path(), keyDir = key.Path(), current = work.Path();
  const std::string tmpdirDir = tempDir + "/tmpdir";
  std::filesystem::create_directory(tmpdirDir);
  const struct {
    const char* Name;
    std::optional<std::string> Temp;  // none: unset
    std::optional<std::string> Tmpdir;
    std::string SwapDirKey;
    std::string Expected;  // "/tmp" is read from the store, where other programs' files may lie
  } cases[] = {
      {"TEMP and TMPDIR unset", std::nullopt, std::nullopt, "", "/tmp"},
      {"TEMP empty", "", std::nullopt, "", "/tmp"},
      {"TEMP names no directory", tempDir + "/missing", std::nullopt, "", "/tmp"},
      {"TEMP names a file", tempDir + "/plain.txt", std::nullopt, "", "/tmp"},
      {"TEMP where no file can be made", "/proc", std::nullopt, "", "/tmp"},
      {"TEMP as a host path", tempDir, std::nullopt, "", tempDir},
      {"TEMP as a host path with a slash at the end", tempDir + "/", std::nullopt, "", tempDir},
      {"TEMP in the system's form, upper case", Upper(DosPathOfHost(tempDir)), std::nullopt, "", tempDir},
      {"TEMP before TMPDIR", tempDir, tmpdirDir, "", tempDir},
      {"TMPDIR without TEMP", std::nullopt, tmpdirDir, "", tmpdirDir},
      {"TMPDIR when TEMP is unusable", "/proc", tmpdirDir, "", tmpdirDir},
      {"TMPDIR unusable too", "/proc", "/proc", "", "/tmp"},
      {"SwapDir key over TEMP", tempDir, std::nullopt, key.DosPath(), keyDir},
      {"SwapDir key without TEMP", std::nullopt, std::nullopt, DosPathOfHost(keyDir), keyDir},
      {"SwapDir key where no file can be made", tempDir, std::nullopt, "C:\\proc", current},
  };
  // The text is copied because later setenv and unsetenv calls may invalidate getenv's pointer.
  // The optional keeps unset apart from empty, so the restore at the end cannot turn one into the
  // other.
  const char* savedTmpdir = std::getenv("TMPDIR");
  const std::optional<std::string> tmpdirBefore = savedTmpdir ? std::optional<std::string>(savedTmpdir) : std::nullopt;
  // An empty value is set as such and not unset, since the table has a case for each.
  const auto setOrUnset = [](const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The store is closed before the environment changes, so that Open makes its choice from this
    // case's values.
    VmDone();
    setOrUnset("TEMP", c.Temp);
    setOrUnset("TMPDIR", c.Tmpdir);
    Open(DiskOnly, c.SwapDirKey);
    // Elsewhere a real block is allocated, which shows that the directory is used and not just
    // reported. All four candidates are searched, so a wrong choice appears in the failure message
    // as the directory taken instead.
    if (c.Expected == "/tmp")
      EXPECT_EQ(SwapHostDir(), "/tmp");
    else
      EXPECT_EQ(DirOfNewSwapFile({tempDir, tmpdirDir, keyDir, current}), c.Expected);
    // Open must have removed its own probe files again, whichever directory it settled on.
    EXPECT_EQ(std::filesystem::exists(tempDir + "/kestrune.swp"), false);
    EXPECT_EQ(std::filesystem::exists(tmpdirDir + "/kestrune.swp"), false);
    EXPECT_EQ(std::filesystem::exists(keyDir + "/test.swp"), false);
  }
  // Reached even after a failed case, because EXPECT does not leave the test.
  setOrUnset("TMPDIR", tmpdirBefore);
}

// Copies of the program started together probe the same directory with the
// same file name; none of them may give the directory up for it.
TEST_F(StoreTest, AnotherCopyProbingTheSameDirectoryDoesNotPushTempAside) {
  const std::string probe = temp.Path() + "/kestrune.swp";
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // The child makes and removes the probe file without pause, so the store meets the name both
    // present and absent. O_EXCL lets it remove only a file it has just made itself. The loop has
    // no exit; the SIGKILL below ends it.
    for (;;) {
      const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      if (fd >= 0) {
        close(fd);
        unlink(probe.c_str());
      }
    }
  }
  // Failures are counted and not asserted inside the loop: leaving the test early would leave the
  // child spinning. Many rounds are needed because a collision depends on timing.
  int pushedAside = 0;
  for (int round = 0; round < 1000; ++round) {
    VmDone();
    Open(DiskOnly);
    if (SwapHostDir() != temp.Path()) ++pushedAside;
  }
  kill(other, SIGKILL);
  // Reaps the killed child, so that no zombie stays behind in the test process.
  waitpid(other, nullptr, 0);
  EXPECT_EQ(pushedAside, 0);
}

TEST_F(StoreTest, AnExistingProbeFileIsNeverTouched) {
  temp.Write("target.txt", "not yours");
  // A regular file under a probe name does not cost TEMP its place, but a symlink does.
  const struct {
    const char* Name;
    const char* Probe;  // the probe file planted in TEMP
    bool Symlink;
    bool TempUsed;
  } cases[] = {
      {"kestrune.swp, a file", "kestrune.swp", false, true},
      {"KESTRUNE.SWP, the same name in other case", "KESTRUNE.SWP", false, true},
      {"test.swp, a file", "test.swp", false, true},
      {"kestrune.swp, a symlink to a file", "kestrune.swp", true, false},
      {"test.swp, a symlink to a file", "test.swp", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    VmDone();
    const std::string probe = temp.Path() + "/" + c.Probe;
    // The link leads to target.txt, so a probe that followed it and wrote or truncated would show
    // up in that file's text.
    if (c.Symlink)
      std::filesystem::create_symlink(temp.Path() + "/target.txt", probe);
    else
      temp.Write(c.Probe, "mine");
    Open(DiskOnly);
    // Passed over, TEMP gives way to TMPDIR or /tmp, neither of them here.
    EXPECT_EQ(DirOfNewSwapFile({temp.Path()}), c.TempUsed ? temp.Path() : "nowhere");
    // Reading goes through a symlink, hence the target's text in those cases.
    EXPECT_EQ(Contents(probe), c.Symlink ? "not yours" : "mine");
    EXPECT_EQ(Contents(temp.Path() + "/target.txt"), "not yours");
    // Removes the link itself and not its target, so the next case starts with target.txt alone.
    std::filesystem::remove(probe);
  }
}

TEST_F(StoreTest, TenTakenNamesLeadToVmpError) {
  // Plants 9999 files, VMP0.SWP to VMP9998.SWP, so that any name the store picks from this range
  // is taken.
  for (int n = 0; n <= 9998; ++n) temp.Write("VMP" + std::to_string(n) + ".SWP", "taken");
  Open(DiskOnly);
  const std::int16_t handle = VmAlloc(100);
  ASSERT_NE(handle, -1);
  EXPECT_EQ(Contents(temp.Path() + "/VMPerror.swp"), "");
  // With VMPerror.swp taken as well (by the store itself or by someone
  // else), there is no block, and nothing is overwritten.
  EXPECT_EQ(VmAlloc(100), -1);
  // Once the store's own block is given back, the same refusal is tested with a VMPerror.swp the
  // store did not make.
  VmFree(handle);
  temp.Write("VMPerror.swp", "taken");
  EXPECT_EQ(VmAlloc(100), -1);
  EXPECT_EQ(Contents(temp.Path() + "/VMPerror.swp"), "taken");
  // One of the planted files, as a sample that the search for a name overwrote none.
  EXPECT_EQ(Contents(temp.Path() + "/VMP417.SWP"), "taken");
}

// A child with the store open for swap files and one disk block, written
// and unlocked; the child prints its swap file's name, then runs Then with
// the block's handle and its file's host path.
class SwapExitTest : public StoreTest {
 protected:
  ChildResult WithSwapBlock(bool report, const std::function<void(std::int16_t, const std::string&)>& then) {
    return RunInChild([&] {
      InitPlatform();
      if (!report) SuppressErrorReport();
      Open(DiskOnly);
      const std::int16_t handle = VmAlloc(5000);
      void* block = VmLock(handle);
      // An early return ends the child with status 0 and no file name printed. The callers notice
      // this by the missing "VMP" at the start of the output.
      if (!block) return;
      std::memset(block, 'z', 5000);
      VmLock(-1);
      const std::vector<std::string> files = SwapFilesIn(temp.Path());
      if (files.size() != 1) return;
      std::printf("%s\n", files[0].c_str());
      // Flushed now, because Then may end the process in a way that skips the flushing of standard
      // output, and the name would be lost.
      std::fflush(stdout);
      then(handle, temp.Path() + "/" + files[0]);
    });
  }
};

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
// Text without a line end has to be caught here: npos + 1 wraps to 0, and substr would return the
// whole text.
std::string AfterFirstLine(const std::string& text) {
  const auto end = text.find('\n');
  return end == std::string::npos ? "" : text.substr(end + 1);
}

TEST_F(SwapExitTest, NoSwapFileOutlivesTheProgram) {
  // Status 255 in the signal cases means that the child exited by itself after CheckBreak. Death
  // by the signal would leave ChildResult's Status at -1.
  const struct {
    const char* Name;
    std::function<void(std::int16_t, const std::string&)> End;
    int Status;
  } cases[] = {
      {"normal end without VmDone", [](std::int16_t, const std::string&) {}, 0},
      {"Fail", [](std::int16_t, const std::string&) { Fail(40); }, 40},
      {"SIGTERM", [](std::int16_t, const std::string&) { std::raise(SIGTERM); CheckBreak(); }, 255},
      {"SIGINT", [](std::int16_t, const std::string&) { std::raise(SIGINT); CheckBreak(); }, 255},
      {"uncaught exception", [](std::int16_t, const std::string&) { throw std::runtime_error("lost"); }, 217},
      {"locked when the end comes",
       [](std::int16_t handle, const std::string&) {
         // The block is still locked when Fail ends the program, so the clean-up has to cope with
         // a block in use.
         VmLock(handle);
         Fail(40);
       },
       40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ChildResult run = WithSwapBlock(false, c.End);
    EXPECT_EQ(run.Status, c.Status);
    // rfind with position 0 tests the prefix only. Without this check, a child that never made a
    // swap file would pass the next one.
    EXPECT_EQ(FirstLine(run.Output).rfind("VMP", 0), 0u) << "the child had a swap file: " << run.Output;
    EXPECT_EQ(SwapFilesIn(temp.Path()), std::vector<std::string>{});
  }
}

TEST_F(SwapExitTest, ABrokenSwapFileEndsTheProgramWithItsCode) {
  // Each case damages the file or the buffer first and then makes the call that has to notice it.
  // The exit status is the same number as in the report, such as 42 in both.
  const struct {
    const char* Name;
    std::function<void(std::int16_t, const std::string&)> Break;
    int Status;
    const char* Report;
  } cases[] = {
      {"write-back impossible: the file became a directory",
       [](std::int16_t handle, const std::string& file) {
         // The block is locked before its file is replaced, so that the unlocking below has
         // something to write back to a path that no longer takes it.
         VmLock(handle);
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
         VmLock(-1);
       },
       42, "Interner Fehler Nummer 42\nAuslagern auf Festplatte nicht möglich.\n"},
      {"write-back impossible: the file became a symlink",
       [this](std::int16_t handle, const std::string& file) {
         // The file behind the link is made by the child, but in the directory both processes
         // share, so the parent can read it afterwards.
         VmLock(handle);
         std::filesystem::remove(file);
         temp.Write("elsewhere", "not yours");
         std::filesystem::create_symlink(temp.Path() + "/elsewhere", file);
         VmLock(-1);
       },
       42, "Interner Fehler Nummer 42\nAuslagern auf Festplatte nicht möglich.\n"},
      {"the locked block's buffer lost",
       [](std::int16_t handle, const std::string&) {
         VmLock(handle);
         // The buffer goes while the block is locked, and VmFree is the call that misses it.
         LoseDiskBuffer();
         VmFree(handle);
       },
       44, "Interner Fehler Nummer 44\nSpeicherblock nicht wiedergefunden.\n"},
      {"the swap file deleted behind the store's back",
       [](std::int16_t handle, const std::string& file) {
         std::filesystem::remove(file);
         VmFree(handle);
       },
       2, "Laufzeitfehler Nummer 2 bei 0000:0000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ChildResult run = WithSwapBlock(true, c.Break);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(FirstLine(run.Output).rfind("VMP", 0), 0u) << run.Output;
    // The first line is the file name printed by WithSwapBlock; what follows must be the report
    // and nothing else.
    EXPECT_EQ(AfterFirstLine(run.Output), c.Report);
    EXPECT_EQ(SwapFilesIn(temp.Path()), std::vector<std::string>{});
    if (std::filesystem::exists(temp.Path() + "/elsewhere")) {
      EXPECT_EQ(Contents(temp.Path() + "/elsewhere"), "not yours") << "the symlink was not followed";
    }
    // Clears whatever the case planted. The next child needs exactly one swap file in the
    // directory, or WithSwapBlock returns before running the case.
    std::filesystem::remove_all(temp.Path());
    std::filesystem::create_directory(temp.Path());
  }
}

// The real program: probe files that are there already in TEMP and in the
// SwapDir directory stay as they were, and the program leaves nothing behind.
TEST(StoreProgram, LeavesTheSwapDirectoriesAsItFoundThem) {
  TempDir temp, swap;
  temp.Write("kestrune.swp", "mine");
  swap.Write("test.swp", "mine too");
  const std::string ini = WithLine(HeadlessIni(), "SwapDir", "SwapDir=" + DosPathOfHost(swap.Path()));
  ProgramDir program(&ini);
  // The pointer later serves only to tell set from unset; the value is restored from the copy, as
  // setenv may invalidate the text.
  const char* saved = std::getenv("TEMP");
  const std::string savedTemp = saved ? saved : "";
  setenv("TEMP", temp.Path().c_str(), 1);
  const ProgramResult run = program.Run("wait 2\n");
  if (saved)
    setenv("TEMP", savedTemp.c_str(), 1);
  else
    unsetenv("TEMP");
  EXPECT_EQ(run.Status, 255) << "the used-up script ends the program";
  // Lists every entry and not just swap files, so any leftover fails the comparison. With one name
  // expected, the unspecified order of the listing does not matter.
  const auto names = [](const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) found.push_back(entry.path().filename());
    return found;
  };
  EXPECT_EQ(names(temp.Path()), std::vector<std::string>{"kestrune.swp"});
  EXPECT_EQ(names(swap.Path()), std::vector<std::string>{"test.swp"});
  EXPECT_EQ(Contents(temp.Path() + "/kestrune.swp"), "mine");
  EXPECT_EQ(Contents(swap.Path() + "/test.swp"), "mine too");
}

}  // namespace
