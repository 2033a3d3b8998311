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

// Fills Count samples at Rate samples a second with a square wave of Hertz
// (0: silence), going on from Phase.
void SquareWave(std::int16_t* samples, int count, int rate, std::uint16_t hertz, WavePhase& phase);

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
  WavePhase phase_;  // only the audio callback touches it once the device runs
};

}  // namespace vdi
