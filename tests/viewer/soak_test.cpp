#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/dos.h"
#include "tests/support/await_file.h"
#include "tests/support/program_run.h"
#include "tests/support/program_shots.h"

// The whole program under random input: short sessions of keys, clicks,
// drags and typed names from a seeded generator, through the real program
// on the headless driver, with the screen under the boxes in the heap, in
// EMS and in swap files; in one session of ten the program is stopped at a
// point of its script and gets SIGTERM and SIGINT at once. Every session
// must end with a known status (0 by "Beenden", 255 by Ctrl+Break, the
// used-up script or the signals), without a sanitizer's report, without a
// file left behind and without a change in the drawings folder.
//
// ORBANEX_SOAK_SESSIONS (default 200 per store) and ORBANEX_SOAK_SEED
// (default 1) choose a longer or another run; ORBANEX_SOAK_JOBS the sessions
// run at once (default 3); ORBANEX_SOAK_SCRIPTS names a folder that gets
// every session's script. A failing session is printed with its seed and its
// whole script, which replays it (a signalled one up to the moment of the
// signals, which depends on the machine's timing).
namespace {

namespace fs = std::filesystem;

long Setting(const char* name, long fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  char* end = nullptr;
  const long number = std::strtol(value, &end, 10);
  return *end == '\0' && number > 0 ? number : fallback;
}

// The generator of one session's script.
class SessionScript {
 public:
  explicit SessionScript(std::uint32_t seed) : random_(seed) {}

  // Script lines; in some sessions a line "shot @SIGNAL@" marks the moment
  // the test sends two signals (SignalMarker).
  std::string Make() {
    std::string script;
    if (Chance(10)) script += "nomouse\n";
    script += "key Enter\n";  // the start-up notice
    const int commands = Between(8, 60);
    const int signalAt = Chance(10) ? Between(0, commands - 1) : -1;
    for (int i = 0; i < commands; ++i) {
      if (i == signalAt) script += std::string("shot ") + SignalMarker + "\n";
      script += Command();
    }
    return script;
  }

  static constexpr const char* SignalMarker = "@SIGNAL@";

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<std::size_t>(Between(0, static_cast<int>(N) - 1))];
  }

  // A point: anywhere, or where the menus, the load dialog and its lists,
  // the message boxes and the scroll bars are.
  std::string Point() {
    struct Zone {
      int X1, Y1, X2, Y2;
    };
    static constexpr Zone Zones[] = {
        {0, 0, 639, 479},     {0, 0, 639, 21},      {0, 20, 260, 140},   {100, 120, 540, 360},
        {118, 196, 236, 313}, {246, 224, 420, 313}, {216, 196, 236, 313}, {400, 224, 420, 313},
        {460, 145, 530, 215}, {100, 180, 540, 300}, {0, 22, 639, 479},
    };
    const Zone& zone = Pick(Zones);
    return std::to_string(Between(zone.X1, zone.X2)) + " " + std::to_string(Between(zone.Y1, zone.Y2));
  }

  std::string Name() {
    static const char* const Names[] = {
        "FLANGE.DXF", "FLOORPLN.DXF", "KAPUTT.DXF", "TEXTE.DXF", "*.DXF", "*.*", "TEILE", "..", "T*", "?",
        "FEHLT.DXF", "C:\\", "\\", "TEILE\\ALLKINDS.DXF", "C:\\dev\\zero", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F",
    };
    if (Chance(70)) return Names[Between(0, static_cast<int>(std::size(Names)) - 1)];
    std::string text;
    const int length = Chance(10) ? Between(100, 300) : Between(1, 24);
    for (int i = 0; i < length; ++i) text += static_cast<char>(Between(33, 126));
    return text;
  }

  std::string Command() {
    static const char* const Keys[] = {
        "Enter", "Enter", "Esc", "Esc", "Tab", "Tab", "Backspace", "Space", "Up", "Down", "Left", "Right",
        "Home", "End", "PgUp", "PgDn", "Ins", "Del", "F1", "F2", "F10", "F12", "Alt+D", "Alt+D", "Alt+F",
        "Alt+F", "Alt+I", "Alt+X", "Ctrl+PgDn", "Ctrl+PgUp", "Shift+Left", "Shift+Up", "Shift+Right",
        "Shift+Down", "Shift+Tab", "L", "B", "E", "Z", "A", "1", "2", "3", "4", "5", "9", "j", "n", "Ctrl+C",
    };
    const int kind = Between(1, 100);
    if (kind <= 38) return std::string("key ") + Pick(Keys) + "\n";
    if (kind <= 60) return "click " + Point() + "\n";
    if (kind <= 68) {
      static const char* const Buttons[] = {"left", "left", "left", "right", "middle"};
      const std::string button = Pick(Buttons);
      std::string drag = "move " + Point() + "\npress " + button + "\n";
      for (int moves = Between(1, 5); moves > 0; --moves) drag += "move " + Point() + "\n";
      return drag + "release " + button + "\n";
    }
    if (kind <= 78) return "type " + Name() + "\n";
    if (kind <= 84) return "move " + Point() + "\n";
    if (kind <= 92) return "wait " + std::to_string(Between(1, 30)) + "\n";
    if (kind <= 96) return "key Alt+D\nkey L\n";  // the load dialog, often
    if (kind <= 98) return "key Alt+D\nkey B\n" + std::string(Chance(50) ? "key Enter\n" : "");
    return Chance(50) ? "break\n" : "key Alt+I\nkey Enter\nwait 5\nkey Esc\n";
  }

  std::mt19937 random_;
};

// What a folder holds: every path under it with its size and bytes.
std::map<std::string, std::string> Contents(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string relative = fs::relative(entry.path(), dir).string();
    if (entry.is_directory()) {
      files[relative + "/"] = "";
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[relative] = bytes.str();
  }
  return files;
}

// Files a session may have left: swap files and the probe files.
std::vector<std::string> Leftovers(const std::string& dir) {
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("VMP", 0) == 0 || name == "test.swp" || name == "kestrune.swp") left.push_back(name);
  }
  return left;
}

// Stops the program, sends SIGTERM and SIGINT and lets it go on: both reach
// it before it can poll again, wherever it is.
void SendTwoSignals(pid_t pid) {
  kill(pid, SIGSTOP);
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WEXITED | WNOWAIT);
  if (info.si_code != CLD_STOPPED) return;  // it ended meanwhile
  waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED);  // the stop is taken
  kill(pid, SIGTERM);
  kill(pid, SIGINT);
  kill(pid, SIGCONT);
}

// Waits for the child at most Seconds; its exit status, -1 when a signal
// ended it, -2 when it hung and was killed.
int WaitAtMost(pid_t pid, int seconds) {
  const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool hung = false;
  if (pidFd >= 0) {
    pollfd ready{pidFd, POLLIN, 0};
    hung = poll(&ready, 1, seconds * 1000) <= 0;
    close(pidFd);
    if (hung) kill(pid, SIGKILL);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (hung) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct SessionEnd {
  int Status = -1;
  bool Signalled = false;
  std::string Fault;  // empty when the session ended well
};

// One session in a program directory of its own.
SessionEnd RunSession(std::uint32_t seed, const MemoryStore& store) {
  ProgramDir program;
  const std::string dir = program.Dir().Path();
  fs::create_directories(dir + "/DXF/TEILE");
  for (const char* name : {"FLANGE.DXF", "FLOORPLN.DXF", "TEXTE.DXF"})
    fs::copy_file(std::string(SOURCE_DIR "/resources/drawings/") + name, dir + "/DXF/" + name);
  fs::copy_file(SOURCE_DIR "/resources/drawings/ALLKINDS.DXF", dir + "/DXF/TEILE/ALLKINDS.DXF");
  program.Dir().Write("DXF/KAPUTT.DXF", "Dies ist keine Zeichnung.\r\n");
  const std::string dxfDir = "DXFDir=" + DosPathOfHost(dir + "/DXF");
  program.Dir().Write("ORBANEX.INI", WithLine(HeadlessIniWithMemory(program, store.Memory), "DXFDir", dxfDir));
  const auto drawings = Contents(dir + "/DXF");
  std::string script = SessionScript(seed).Make();
  const auto marker = script.find(SessionScript::SignalMarker);
  const bool signalled = marker != std::string::npos;
  if (signalled) script.replace(marker, std::string(SessionScript::SignalMarker).size(), dir + "/signal.png");
  program.Dir().Write("session.script", script);
  if (const char* keep = std::getenv("ORBANEX_SOAK_SCRIPTS"))
    std::ofstream(std::string(keep) + "/" + std::to_string(seed) + ".script") << script;
  const pid_t pid =
      StartProgram(program.Path("orbanex"), dir, {"VDI_SCRIPT=" + program.Path("session.script"), "TEMP=" + dir},
                   {"VDI_SHOT", "VDI_OPLOG"}, program.Path("stdout.txt"), program.Path("stderr.txt"));
  if (signalled && AwaitFile(dir, "signal.png", pid)) SendTwoSignals(pid);
  const int status = WaitAtMost(pid, 120);
  const std::string errors = program.Dir().Read("stderr.txt");
  std::string fault;
  if (status != 0 && status != 255)
    fault += "status " + std::to_string(status) + (status == -2 ? " (hung)" : "") + "; ";
  for (const char* report : {"Sanitizer", "runtime error", "MEMORY.VDI"})
    if (errors.find(report) != std::string::npos) fault += std::string("standard error has \"") + report + "\"; ";
  if (const auto left = Leftovers(dir); !left.empty()) fault += "left " + left.front() + "; ";
  if (Contents(dir + "/DXF") != drawings) fault += "the drawings folder changed; ";
  if (fault.empty()) return {status, signalled, ""};
  return {status, signalled, "session " + std::to_string(seed) + " (" + store.Name + (signalled ? ", signalled" : "") +
                      "): " + fault + "\nstandard error:\n" + errors + "script:\n" + script};
}

class SoakTest : public testing::TestWithParam<int> {};

TEST_P(SoakTest, RandomSessionsEndCleanly) {
  const MemoryStore& store = ViewerStores[GetParam()];
  const long sessions = Setting("ORBANEX_SOAK_SESSIONS", 200);
  const long seed = Setting("ORBANEX_SOAK_SEED", 1);
  const long jobs = Setting("ORBANEX_SOAK_JOBS", 3);
  std::vector<SessionEnd> ends(static_cast<std::size_t>(sessions));
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  std::atomic<long> next{0};
  for (long j = 0; j < jobs; ++j)
    workers.emplace_back([&] {
      for (long i; (i = next++) < sessions;)
        ends[static_cast<std::size_t>(i)] =
            RunSession(static_cast<std::uint32_t>(seed * 1000003 + i * 3 + GetParam()), store);
    });
  for (std::thread& worker : workers) worker.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int failed = 0, quit = 0, signalled = 0;
  for (const SessionEnd& end : ends) {
    quit += end.Status == 0;
    signalled += end.Signalled;
    if (!end.Fault.empty() && ++failed <= 3) ADD_FAILURE() << end.Fault;
  }
  std::printf("%ld sessions (%s) in %.1f s, %ld at once: %d ended by \"Beenden\", %ld with 255; %d signalled\n",
              sessions, store.Name, seconds, jobs, quit, sessions - quit - failed, signalled);
  EXPECT_EQ(failed, 0);
}

std::string StoreName(const testing::TestParamInfo<int>& info) {
  return info.param == 0 ? "Heap" : info.param == 1 ? "Ems" : "SwapFiles";
}

INSTANTIATE_TEST_SUITE_P(Stores, SoakTest, testing::Values(0, 1, 2), StoreName);

}  // namespace
