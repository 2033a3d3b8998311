#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/await_file.h"
#include "tests/support/program_run.h"
#include "tests/support/program_shots.h"

// Signals that come faster than the program polls: two different ones sent
// while it is stopped reach it one after the other as soon as it goes on,
// the second before it has polled again. It still removes its swap files
// and ends with 255.
namespace {

int Leftovers(const std::string& dir) {
  int files = SwapFileCount(dir);
  for (const char* probe : {"test.swp", "kestrune.swp"}) files += std::filesystem::exists(dir + "/" + probe);
  return files;
}

TEST(Signals, TwoSignalsBeforeThePollLeaveNoSwapFile) {
  const struct {
    const char* Name;
    int First, Second;
  } cases[] = {
      {"TERM, INT", SIGTERM, SIGINT},
      {"INT, TERM", SIGINT, SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ProgramDir program;
    const std::string dir = program.Dir().Path();
    program.Dir().Write("ORBANEX.INI", HeadlessIniWithMemory(program, "HeapMin=2000000\r\nEMSPagesMin=30000\r\n"));
    // The load dialog over the screen, its saved area in swap files; then
    // the program polls on and on until the signals come.
    std::string script = std::string(CloseNotice) + "key Alt+D\nkey L\nshot " + dir + "/open.png\n";
    for (int i = 0; i < 10; ++i) script += "wait 10000000\n";
    program.Dir().Write("test.script", script);
    const pid_t pid = StartProgram(program.Path("orbanex"), dir, {"VDI_SCRIPT=" + program.Path("test.script")}, {},
                                   program.Path("stdout.txt"), program.Path("stderr.txt"));
    ASSERT_TRUE(AwaitFile(dir, "open.png", pid)) << program.Dir().Read("stderr.txt");
    EXPECT_GT(SwapFileCount(dir), 0) << "the dialog's screen lies in swap files";
    kill(pid, SIGSTOP);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    kill(pid, c.First);
    kill(pid, c.Second);
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(Leftovers(dir), 0);
    EXPECT_EQ(program.Dir().Read("stdout.txt"), "");
  }
}

}  // namespace
