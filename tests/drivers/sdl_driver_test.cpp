// SDL.VDI loaded the way the program loads it, in a process of its own on a
// virtual X display: what xdotool does with the pointer and the buttons
// reaches the motion counters and the button state the program reads, and
// the program's own placing of the pointer is not counted as motion.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/driver_api.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_display.h"

namespace {

constexpr int Scale = 2;
constexpr int HeaderBytes = 256;
constexpr int PollLimit = 3000;  // each idle poll waits at most 10 ms

std::vector<std::uint8_t> KeysPut;

int PutKey(std::uint8_t character, std::uint8_t) {
  KeysPut.push_back(character);
  return 1;
}
int NoKeysWaiting() { return 0; }
void Nothing() {}

const VdiHost Host = {Nothing, Nothing, PutKey, NoKeysWaiting};

// Binds the module of a driver file as the program does: the image after
// the header record, opened from an anonymous memory file.
const VdiOps* BindDriverFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (file.size() <= HeaderBytes) return nullptr;
  const int fd = memfd_create("SDL.VDI", 0);
  if (fd < 0 || write(fd, file.data() + HeaderBytes, file.size() - HeaderBytes) < 0) return nullptr;
  void* module = dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  const auto bind = reinterpret_cast<VdiBindFunction>(dlsym(module, VDI_BIND_SYMBOL));
  return bind ? bind(&Host) : nullptr;
}

// The session with the driver, run in the child: one line per observation.
std::vector<std::string> Session(const VirtualDisplay& display) {
  std::vector<std::string> seen;
  const VdiOps* ops = BindDriverFile(PROGRAM_DIR "/SDL.VDI");
  if (!ops) return {"cannot bind SDL.VDI"};
  if (ops->DrvInit() != 0) return {"DrvInit failed"};
  const std::string window =
      display.Run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^ORBANEX$"}).Output;
  if (window.empty()) return {"no window"};
  display.Run({"xdotool", "windowfocus", "--sync", std::to_string(std::stoul(window))});
  const std::string id = std::to_string(std::stoul(window));

  std::uint16_t rawX = 0, rawY = 0, buttons = 0;
  const auto pollUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < PollLimit; ++i) {
      ops->Poll();
      ops->MouseRead(&rawX, &rawY, &buttons);
      if (done()) return true;
    }
    return false;
  };
  const auto note = [&](const std::string& what, bool reached) {
    seen.push_back(what + (reached ? "" : " (never)") + ": " + std::to_string(rawX) + " " + std::to_string(rawY) +
                   " " + std::to_string(buttons));
  };

  ops->MouseReset();
  // The program places the cursor; a key typed afterwards arrives after the
  // pointer motion the warp caused.
  ops->MouseWarp(100, 50);
  display.Run({"xdotool", "key", "Insert"});
  note("placed at 100,50", pollUntil([&] { return !KeysPut.empty(); }));
  const std::map<std::string, int> pointer = ShellValues(display.Run({"xdotool", "getmouselocation", "--shell"}).Output);
  seen.push_back("pointer at " + std::to_string(pointer.at("X") / Scale) + "," + std::to_string(pointer.at("Y") / Scale));

  display.Run({"xdotool", "mousemove", "--window", id, std::to_string(110 * Scale), std::to_string(60 * Scale)});
  note("moved to 110,60", pollUntil([&] { return rawX == 10 && rawY == 10; }));
  display.Run({"xdotool", "mousemove", "--window", id, std::to_string(95 * Scale + 1), std::to_string(40 * Scale)});
  note("moved to 95,40", pollUntil([&] { return rawX == 65531 && rawY == 65526; }));

  struct ButtonStep {
    const char* command;
    const char* button;  // xdotool's: 1 left, 2 middle, 3 right
    std::uint16_t state;
  };
  const ButtonStep steps[] = {
      {"mousedown", "1", 1}, {"mousedown", "3", 3}, {"mouseup", "1", 2}, {"mouseup", "3", 0},
      {"mousedown", "2", 4}, {"mouseup", "2", 0},
  };
  for (const ButtonStep& step : steps) {
    display.Run({"xdotool", step.command, step.button});
    note(std::string(step.command) + " " + step.button, pollUntil([&] { return buttons == step.state; }));
  }
  // A quick click still comes as a press and then a release.
  display.Run({"xdotool", "click", "3"});
  note("click 3: pressed", pollUntil([&] { return buttons == 2; }));
  note("click 3: released", pollUntil([&] { return buttons == 0; }));

  display.Run({"xdotool", "keydown", "shift"});
  seen.push_back("shift down: " + std::to_string(pollUntil([&] { return ops->ShiftState() == VdiShiftLeft; })));
  display.Run({"xdotool", "keyup", "shift"});
  seen.push_back("shift up: " + std::to_string(pollUntil([&] { return ops->ShiftState() == 0; })));

  const std::uint32_t before = ops->TickCount();
  ops->Poll();
  seen.push_back(std::string("clock runs forward: ") + (ops->TickCount() >= before ? "yes" : "no"));
  ops->Sound(440);  // with or without an audio device
  ops->NoSound();
  ops->DrvClose();
  return seen;
}

TEST(SdlDriverTest, PointerAndButtonsInTheWindowReachTheProgram) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
  if (access(PROGRAM_DIR "/SDL.VDI", R_OK) != 0) GTEST_SKIP() << "SDL.VDI was not built";
  const VirtualDisplay display(640 * Scale, 480 * Scale);
  ASSERT_TRUE(display.Ok());

  // The session runs in a child that ends without exit handlers: the window
  // system's libraries are loaded into it and keep what they keep. The sound
  // library's runtime files go to a folder of the test's own.
  const TempDir runtime;
  int results[2];
  ASSERT_EQ(pipe(results), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(results[0]);
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    for (const char* name : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "VDI_SCALE", "VDI_KEYLOG"}) unsetenv(name);
    std::string text;
    for (const std::string& line : Session(display)) text += line + "\n";
    if (write(results[1], text.data(), text.size()) < 0) _exit(2);
    _exit(0);
  }
  close(results[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(results[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(results[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string expected =
      "placed at 100,50: 0 0 0\n"
      "pointer at 100,50\n"
      "moved to 110,60: 10 10 0\n"
      "moved to 95,40: 65531 65526 0\n"
      "mousedown 1: 65531 65526 1\n"
      "mousedown 3: 65531 65526 3\n"
      "mouseup 1: 65531 65526 2\n"
      "mouseup 3: 65531 65526 0\n"
      "mousedown 2: 65531 65526 4\n"
      "mouseup 2: 65531 65526 0\n"
      "click 3: pressed: 65531 65526 2\n"
      "click 3: released: 65531 65526 0\n"
      "shift down: 1\n"
      "shift up: 1\n"
      "clock runs forward: yes\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
