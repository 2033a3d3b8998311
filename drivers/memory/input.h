// The headless driver's keyboard, mouse and clock: the script replayed one
// input command per poll, paced by the program's own polling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers/core/cursor.h"
#include "drivers/core/screen.h"
#include "drivers/memory/script.h"
#include "platform/driver_api.h"

namespace vdi {

// Polls with the script used up and nothing typed ahead before Poll sends
// Ctrl+Break: enough for the program to finish what it draws after the
// last command, few enough that a run that forgets to quit ends at once.
inline constexpr int IdlePollsBeforeBreak = 1000;

// Takes the screenshot of a shot command. Without one, shots are left out.
using ShotWriter = void (*)(const ScriptCommand& shot, const Screen& screen, const Cursor& cursor);
// The headless driver's: the screen with the cursor as a PNG file.
void WritePngShot(const ScriptCommand& shot, const Screen& screen, const Cursor& cursor);

class ScriptInput {
 public:
  // No script, a mouse present, pointer at (0, 0), clock at 0; the shot
  // writer stays.
  void Reset();
  void SetShotWriter(ShotWriter writer) { shotWriter_ = writer; }
  void Load(std::vector<ScriptCommand> commands);

  // Hands over script input only when the type-ahead buffer is empty: shots
  // are taken at once and the next command is read in the same poll; every
  // input command (key, type, move, press, release, each step of click, each
  // tick of wait, break) ends the poll. A text that does not fit the buffer
  // goes on at the next polls with an empty buffer.
  int Poll(const VdiHost& host, const Screen& screen, const Cursor& cursor);

  std::uint32_t TickCount() const { return ticks_; }
  // The shift state of the last key command, until the next input command.
  std::uint8_t ShiftState() const { return shift_; }
  int MouseReset();
  void MouseRead(std::uint16_t* rawX, std::uint16_t* rawY, std::uint16_t* buttons) const;
  // The program placed its cursor: the pointer follows without motion.
  void MouseWarp(std::int16_t x, std::int16_t y);

 private:
  enum class Click : std::uint8_t { None, Press, Release };

  void MoveTo(int x, int y);
  void PutPending(const VdiHost& host);
  // Runs one command; true when it ends the poll.
  bool Run(const ScriptCommand& command, const VdiHost& host, const Screen& screen, const Cursor& cursor,
           int& result);

  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  std::vector<KeyStroke> pending_;  // typed keys not yet in the buffer
  std::size_t pendingAt_ = 0;
  std::uint32_t waitLeft_ = 0;
  Click click_ = Click::None;
  int idlePolls_ = 0;
  bool mousePresent_ = true;
  std::uint32_t ticks_ = 0;
  std::uint8_t shift_ = 0;
  int pointerX_ = 0, pointerY_ = 0;
  std::uint16_t rawX_ = 0, rawY_ = 0;
  std::uint16_t buttons_ = 0;
  ShotWriter shotWriter_ = nullptr;
};

}  // namespace vdi
