// The start-up notice and the about box with its fireworks.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "platform/events.h"

// A modal notice at start: the logo, the title and the authors; closed by a
// click on the logo, Enter or Esc.
void ShowStartupNotice();
// The about box (command 399): the texts beside a black field with
// fireworks, until a key or a mouse button ends them. The screen comes back.
void ShowAboutBox();
// Fireworks in the current viewport until Enter, Esc or a left or right
// press. MaxBursts: bursts at once (at most 9); Particles: shared among
// them (at most 450); AreaW, AreaH: the field's largest x and y; Colours:
// the highest colour used.
void AboutAnimation(std::int16_t maxBursts, std::int16_t particles, std::int16_t areaW, std::int16_t areaH,
                    std::int16_t colours);

// The texts, code page 437.
std::string StartupTitle();
std::string AboutTitle();
std::string AuthorsLine();  // 32 characters
std::string CreditLine();   // 36 characters

// The logo: LogoSize x LogoSize pixels, LogoRowBytes bytes a row, most
// significant bit leftmost, a set bit drawn in ink.
inline constexpr int LogoSize = 39;
inline constexpr int LogoRowBytes = (LogoSize + 7) / 8;
const std::uint8_t* Logo();

// The parts of the animation, driven by the tests with a seeded generator.

inline constexpr int BurstSlots = 9;
inline constexpr int MaxParticles = 450;

#pragma pack(push, 1)
// Positions in 1/32 pixel, velocities in 1/32 pixel a frame.
struct Particle {
  std::int16_t X, Y, VX, VY;
  std::uint16_t Colour;
  std::int16_t Life;  // alive while above 0
};
// One burst slot as the save-under block holds it.
struct BurstSlot {
  std::uint8_t Active;  // 0 = free
  std::uint8_t Landed;  // a particle reached the ground
  std::int16_t CentreX, CentreY;  // launch point, pixels
  std::uint16_t Colour1, Colour2, Colour3;
  std::uint16_t Count;
  Particle Particles[MaxParticles];
};
#pragma pack(pop)
static_assert(sizeof(Particle) == 12 && sizeof(BurstSlot) == 5414);
inline constexpr std::uint16_t BurstBlockBytes = BurstSlots * sizeof(BurstSlot);

// Random(n): 0 <= r < n; 0 for n <= 0.
class BurstRandom {
 public:
  explicit BurstRandom(std::uint32_t seed) : engine_(seed) {}
  std::int16_t operator()(std::int32_t n);

 private:
  std::minstd_rand engine_;
};

struct Animation {
  Animation(std::int16_t maxBursts, std::int16_t particles, std::int16_t areaW, std::int16_t areaH,
            std::int16_t colours, std::uint32_t seed);
  std::int16_t MaxBursts;
  std::int16_t Particles;
  std::int16_t Colours;
  std::int16_t AreaW, AreaH;
  std::int16_t EdgeX = 0, EdgeY = 0;  // right edge and ground, 1/32 pixel
  std::int16_t Countdown = 0;         // frames until MaxBursts is chosen anew
  std::int16_t Slot = 0;              // the slot of this frame, 1..9
  bool Stop = false;
  // The velocity range, 1/32 pixel a frame: x from XMin, y from -YMin.
  std::int16_t XMin, XMax, YMin, YMax;
  std::int32_t XSpan, YSpan;
  BurstRandom Random;
};

// A burst into Slot: centre, colours, particles; the speaker sounds while
// the particles are set up.
void LaunchBurst(Animation& a, BurstSlot& slot);
// One step of an active burst: each particle erased, moved, pulled down and
// drawn; the slot is free again when none is alive.
void MoveBurst(const Animation& a, BurstSlot& slot);
// Steps 1 to 4 of a frame on Block (BurstSlots slots, byte copies): the next
// slot, the countdown, a launch into a free slot, the step of an active one.
void AnimationFrame(Animation& a, std::uint8_t* block);
// The input test: sets Stop or MaxBursts from the event.
void AnimationInput(Animation& a, const Event& e);
