/*
 * Replays a parsed script as keyboard, mouse and clock input. Poll is the only driver of progress:
 * it first finishes what an earlier command left over (typed keys, a click, a wait) and only then
 * lets Run start the next command. The mouse and tick queries just report the state those steps
 * have left. Reset has to come before Load, because it drops the loaded commands too.
 */
#include "drivers/memory/input.h"

#include <algorithm>
#include <utility>

namespace vdi {

void ScriptInput::Reset() {
  const ShotWriter writer = shotWriter_;
  *this = ScriptInput{};
  shotWriter_ = writer;
}

void ScriptInput::Load(std::vector<ScriptCommand> commands) {
  commands_ = std::move(commands);
  next_ = 0;
  // Taken here and not in Run, so that a MouseReset before the first poll already reports no
  // mouse.
  if (!commands_.empty() && commands_.front().Op == ScriptOp::NoMouse) {
    mousePresent_ = false;
    next_ = 1;
  }
}

int ScriptInput::MouseReset() {
  rawX_ = rawY_ = 0;
  return mousePresent_ ? 1 : 0;
}

void ScriptInput::MouseRead(std::uint16_t* rawX, std::uint16_t* rawY, std::uint16_t* buttons) const {
  if (rawX) *rawX = rawX_;
  if (rawY) *rawY = rawY_;
  if (buttons) *buttons = buttons_;
}

// The raw counters stay as they are, so the next MoveTo counts its motion from the new place.
void ScriptInput::MouseWarp(std::int16_t x, std::int16_t y) {
  pointerX_ = std::clamp<int>(x, 0, ScreenWidth - 1);
  pointerY_ = std::clamp<int>(y, 0, ScreenHeight - 1);
}

void ScriptInput::MoveTo(int x, int y) {
  x = std::clamp(x, 0, ScreenWidth - 1);
  y = std::clamp(y, 0, ScreenHeight - 1);
  // One mickey per pixel; the counters wrap like the mouse driver's.
  rawX_ = static_cast<std::uint16_t>(rawX_ + (x - pointerX_));
  rawY_ = static_cast<std::uint16_t>(rawY_ + (y - pointerY_));
  pointerX_ = x;
  pointerY_ = y;
}

void ScriptInput::PutPending(const VdiHost& host) {
  while (pendingAt_ < pending_.size()) {
    const KeyStroke& key = pending_[pendingAt_];
    // A refused key keeps its index and is offered again at a later poll.
    if (!host.PutKey || !host.PutKey(key.Character, key.Scan)) return;
    ++pendingAt_;
  }
  pending_.clear();
  pendingAt_ = 0;
}

bool ScriptInput::Run(const ScriptCommand& command, const VdiHost& host, const Screen& screen,
                      const Cursor& cursor, int& result) {
  if (command.Op == ScriptOp::Shot) {
    if (shotWriter_) shotWriter_(command, screen, cursor);
    return false;
  }
  if (command.Op == ScriptOp::NoMouse) return false;
  if (command.Op == ScriptOp::Wait && command.Ticks == 0) return false;

  // Shots and "wait 0" have returned above, so they leave the shift state of the last key
  // readable.
  shift_ = 0;
  switch (command.Op) {
    case ScriptOp::Type:
      pending_ = command.Keys;
      pendingAt_ = 0;
      PutPending(host);
      break;
    case ScriptOp::Key:
      for (const KeyStroke& key : command.Keys) {
        shift_ = key.Shift;
        if (host.PutKey) host.PutKey(key.Character, key.Scan);
      }
      break;
    case ScriptOp::Move:
      MoveTo(command.X, command.Y);
      break;
    case ScriptOp::Click:
      MoveTo(command.X, command.Y);
      // The button goes down at the next poll and up at the one after, so a click takes three
      // polls.
      click_ = Click::Press;
      break;
    case ScriptOp::Press:
      buttons_ |= command.Button;
      break;
    case ScriptOp::Release:
      buttons_ &= static_cast<std::uint16_t>(~command.Button);
      break;
    case ScriptOp::Wait:
      ++ticks_;
      // This poll is the first tick: "wait 3" leaves 2, which the next two polls use up.
      waitLeft_ = command.Ticks - 1;
      break;
    case ScriptOp::Break:
      result = VdiPollBreak;
      break;
    case ScriptOp::Shot:
    case ScriptOp::NoMouse:
      break;
  }
  return true;
}

int ScriptInput::Poll(const VdiHost& host, const Screen& screen, const Cursor& cursor) {
  if (host.KeysWaiting && host.KeysWaiting() > 0) return VdiPollOk;
  // What an earlier command left to do comes first.
  if (pendingAt_ < pending_.size()) {
    PutPending(host);
    return VdiPollOk;
  }
  if (click_ != Click::None) {
    if (click_ == Click::Press) {
      buttons_ |= ButtonLeft;
      click_ = Click::Release;
    } else {
      buttons_ &= static_cast<std::uint16_t>(~ButtonLeft);
      click_ = Click::None;
    }
    return VdiPollOk;
  }
  if (waitLeft_ > 0) {
    --waitLeft_;
    ++ticks_;
    return VdiPollOk;
  }
  while (next_ < commands_.size()) {
    int result = VdiPollOk;
    if (Run(commands_[next_++], host, screen, cursor, result)) return result;
  }
  // The script is used up: a run that forgets to quit gets Ctrl+Break.
  if (idlePolls_ < IdlePollsBeforeBreak) ++idlePolls_;
  // The counter stops at the limit, so the 1000th idle poll and those after it return the break.
  return idlePolls_ >= IdlePollsBeforeBreak ? VdiPollBreak : VdiPollOk;
}

}  // namespace vdi
