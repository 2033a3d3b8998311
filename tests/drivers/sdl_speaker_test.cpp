// The window driver's speaker: each sound lasts at least ToneHoldMs, also
// when it was switched off before the audio buffer was filled.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drivers/sdl/speaker.h"

namespace {

constexpr int Rate = 22050;
constexpr int Buffer = 512;
constexpr int Held = Rate * vdi::ToneHoldMs / 1000;

// Samples until the last sounding one, counted from the start.
int Sounding(const std::vector<std::int16_t>& samples) {
  int last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0) last = static_cast<int>(i) + 1;
  return last;
}

struct Request {
  std::uint16_t Hertz;  // asked for while the buffer is filled
  std::uint32_t Starts;
  std::uint16_t StartHertz;
};

// Fills one buffer after another, each with its request.
std::vector<std::int16_t> Play(const std::vector<Request>& requests) {
  vdi::HeldTone tone;
  std::vector<std::int16_t> out(requests.size() * Buffer);
  for (std::size_t b = 0; b < requests.size(); ++b)
    tone.Fill(out.data() + b * Buffer, Buffer, Rate, requests[b].Hertz, requests[b].Starts, requests[b].StartHertz);
  return out;
}

TEST(SdlSpeakerTest, EachSoundIsHeldLongEnoughToHear) {
  // A click: on and off again before the buffer was filled.
  EXPECT_EQ(Sounding(Play({{0, 1, 200}, {0, 1, 200}})), Held);
  // A sound that stays on plays on, and stops at the buffer after it ended.
  EXPECT_EQ(Sounding(Play({{300, 1, 300}, {300, 1, 300}, {0, 1, 300}})), 2 * Buffer);
  // Two clicks in one buffer sound as one; a later one sounds again.
  const std::vector<std::int16_t> clicks = Play({{0, 2, 120}, {0, 2, 120}, {0, 3, 90}, {0, 3, 90}});
  EXPECT_EQ(Sounding({clicks.begin(), clicks.begin() + 2 * Buffer}), Held);
  EXPECT_EQ(Sounding(clicks), 2 * Buffer + Held);
  // Nothing started: silence.
  EXPECT_EQ(Sounding(Play({{0, 0, 0}, {0, 0, 0}})), 0);
  // The held tone has its frequency: 200 Hz gives a level change every
  // 55 samples.
  const std::vector<std::int16_t> held = Play({{0, 1, 200}});
  int changes = 0;
  for (int i = 1; i < Held; ++i) changes += held[i] != held[i - 1];
  EXPECT_NEAR(changes, 2 * 200 * Held / Rate, 1);
}

}  // namespace
