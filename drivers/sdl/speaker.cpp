/*
 * Produces square-wave samples in SDL's audio callback, steered by atomics that Sound and NoSound
 * write. Sound opens the device when needed; the callback hands the current values to HeldTone,
 * which plays the live frequency or, once that is 0, what is left of the minimum hold. The wave's
 * phase carries over from buffer to buffer, so a steady tone has no break at their borders.
 */
#include "drivers/sdl/speaker.h"

#include <SDL.h>

#include <algorithm>

namespace vdi {

namespace {

constexpr int WantedRate = 22050;
constexpr Uint16 BufferSamples = 512;  // about 23 ms

}  // namespace

void SquareWave(std::int16_t* samples, int count, int rate, std::uint16_t hertz, WavePhase& phase) {
  if (hertz == 0 || rate <= 0) {
    for (int i = 0; i < count; ++i) samples[i] = 0;
    return;
  }
  // Each sample advances the wave by 2 x Hertz / Rate half periods.
  const std::uint32_t step = 2u * hertz;
  // Counting in units of 1/rate avoids rounding drift: at 22050 samples and 441 Hz the step is
  // 882, so the wave flips every 25 samples.
  const auto halfPeriod = static_cast<std::uint32_t>(rate);
  for (int i = 0; i < count; ++i) {
    phase.Progress += step;
    // A loop, since a step above the rate passes several half periods in one sample.
    while (phase.Progress >= halfPeriod) {
      phase.Progress -= halfPeriod;
      phase.High = !phase.High;
    }
    samples[i] = phase.High ? WaveAmplitude : -WaveAmplitude;
  }
}

void HeldTone::Fill(std::int16_t* samples, int count, int rate, std::uint16_t hertz, std::uint32_t starts,
                    std::uint16_t startHertz) {
  // Several starts between two buffers count as one, with the last frequency. At 22050 the hold is
  // 176 samples.
  if (starts != seen_) {
    seen_ = starts;
    holdLeft_ = rate * ToneHoldMs / 1000;
    holdHertz_ = startHertz;
  }
  if (hertz != 0) {
    SquareWave(samples, count, rate, hertz, phase_);
    holdLeft_ = std::max(0, holdLeft_ - count);
    return;
  }
  const int held = std::min(count, holdLeft_);
  SquareWave(samples, held, rate, holdHertz_, phase_);
  SquareWave(samples + held, count - held, rate, 0, phase_);
  holdLeft_ -= held;
}

void Speaker::Fill(void* speaker, Uint8* stream, int length) {
  auto* self = static_cast<Speaker*>(speaker);
  // The start count is read after the frequency it announces was stored.
  const std::uint32_t starts = self->starts_.load();
  self->tone_.Fill(reinterpret_cast<std::int16_t*>(stream), length / 2, self->rate_, self->hertz_.load(), starts,
                   self->startHertz_.load());
}

bool Speaker::Open() {
  if (device_ != 0) return true;
  // A failed attempt is not repeated until Close clears the flag.
  if (tried_) return false;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = WantedRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BufferSamples;
  want.callback = Fill;
  want.userdata = this;
  // Only the rate may differ from the request, so Fill can rely on 16-bit mono.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  rate_ = have.freq;
  return true;
}

void Speaker::Sound(std::uint16_t hertz) {
  if (hertz == 0) {
    NoSound();
    return;
  }
  startHertz_ = hertz;
  ++starts_;
  hertz_ = hertz;
  if (Open()) SDL_PauseAudioDevice(device_, 0);
}

// The device keeps running: the tone of the last start may still have to
// be played out, and after it the callback gives silence.
void Speaker::NoSound() { hertz_ = 0; }

void Speaker::Close() {
  if (device_ != 0) {
    // Closing ends the callback, so tone_ can be reset below without a race.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  device_ = 0;
  tried_ = false;
  hertz_ = 0;
  startHertz_ = 0;
  starts_ = 0;
  tone_ = {};
}

}  // namespace vdi
