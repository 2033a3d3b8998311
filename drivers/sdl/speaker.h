// The PC speaker as a square wave through the host's audio. Without an audio
// device there is simply no sound.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>

namespace vdi {

// The running state of a square wave: where it is in its half period, and
// whether it is in its high half.
struct WavePhase {
  std::uint32_t Progress = 0;  // through the half period, in 1/Rate of it
  bool High = false;
};

inline constexpr std::int16_t WaveAmplitude = 4096;
// How long each sound lasts at least: a sound switched off again within
// microseconds (the about box's launch clicks) would never reach the audio
// buffer otherwise.
inline constexpr int ToneHoldMs = 8;

// Fills Count samples at Rate samples a second with a square wave of Hertz
// (0: silence), going on from Phase.
void SquareWave(std::int16_t* samples, int count, int rate, std::uint16_t hertz, WavePhase& phase);

// The audio side of the speaker: plays the frequency asked for, and after
// each start of a sound (Starts counts them, StartHertz is the last one's
// frequency) at least ToneHoldMs of its tone, also when it was switched off
// before this buffer was filled.
class HeldTone {
 public:
  void Fill(std::int16_t* samples, int count, int rate, std::uint16_t hertz, std::uint32_t starts,
            std::uint16_t startHertz);

 private:
  WavePhase phase_;
  std::uint32_t seen_ = 0;
  int holdLeft_ = 0;  // samples
  std::uint16_t holdHertz_ = 0;
};

class Speaker {
 public:
  // The first sound opens the audio device.
  void Sound(std::uint16_t hertz);
  void NoSound();
  void Close();

 private:
  static void Fill(void* speaker, Uint8* stream, int length);
  bool Open();

  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false;
  int rate_ = 0;
  std::atomic<std::uint16_t> hertz_ = 0;
  std::atomic<std::uint16_t> startHertz_ = 0;
  std::atomic<std::uint32_t> starts_ = 0;
  HeldTone tone_;  // only the audio callback touches it once the device runs
};

}  // namespace vdi
