// The about box's fireworks in this process: the burst arithmetic with a
// seeded generator on a recording driver, the steps of a burst, the input
// test, the slots a frame may launch into, and the animation over the
// save-under store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/events.h"
#include "saveunder/store.h"
#include "tests/support/events.h"
#include "tests/support/recording_driver.h"
#include "tests/support/store_fixture.h"
#include "viewer/about.h"

namespace {

// The about box's field: 258 x 167 pixels.
constexpr std::int16_t FieldW = 257, FieldH = 166;

class AboutAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder.Bind();
    FlushEvents();
  }
  void TearDown() override {
    FlushEvents();
    Recorder.Unbind();
  }
};

Particle At(std::int16_t x, std::int16_t y, std::int16_t vx, std::int16_t vy, std::int16_t life,
            std::uint16_t colour = 5) {
  Particle p{};
  p.X = x, p.Y = y, p.VX = vx, p.VY = vy, p.Life = life, p.Colour = colour;
  return p;
}

TEST_F(AboutAnimationTest, ParticlesAreSharedAmongTheBursts) {
  const struct {
    std::int16_t MaxBursts, Particles;
    int Count;
  } cases[] = {
      {6, 200, 33}, {9, 450, 50}, {1, 200, 200}, {3, 7, 2},
      {12, 500, 50},  // at most 9 bursts and 450 particles
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.MaxBursts) + " bursts, " + std::to_string(c.Particles) + " particles");
    Animation a(c.MaxBursts, c.Particles, FieldW, FieldH, 15, 1);
    BurstSlot slot{};
    LaunchBurst(a, slot);
    EXPECT_EQ(slot.Count, c.Count);
    EXPECT_EQ(slot.Active, 1);
    EXPECT_EQ(slot.Landed, 0);
  }
}

TEST_F(AboutAnimationTest, LaunchesStartAtCentreWithDiscVelocitiesAndAClick) {
  Animation a(6, 200, FieldW, FieldH, 15, 4711);
  // The shared values of the field.
  EXPECT_EQ(a.XMin, -40);
  EXPECT_EQ(a.XMax, 40);
  EXPECT_EQ(a.YMin, 108);
  EXPECT_EQ(a.XSpan, 80);
  EXPECT_EQ(a.YSpan, 58);
  EXPECT_EQ(a.EdgeX, FieldW * 32);
  EXPECT_EQ(a.EdgeY, FieldH * 32);
  int minVX = 1000, maxVX = -1000, minVY = 1000, maxVY = -1000, outside = 0;
  for (int launch = 0; launch < 500; ++launch) {
    Recorder.Clear();
    BurstSlot slot{};
    LaunchBurst(a, slot);
    // The speaker is on only while the particles are set up.
    ASSERT_EQ(Recorder.Calls.size(), 2u);
    int hertz = 0;
    ASSERT_EQ(std::sscanf(Recorder.Calls[0].c_str(), "Sound %d", &hertz), 1);
    EXPECT_TRUE(hertz >= 50 && hertz < 250) << hertz;
    EXPECT_EQ(Recorder.Calls[1], "NoSound");
    // The centre in the upper three quarters, away from the side edges.
    EXPECT_TRUE(slot.CentreX >= 25 && slot.CentreX < 25 + 205) << slot.CentreX;
    EXPECT_TRUE(slot.CentreY > 124 - 94 && slot.CentreY <= 124) << slot.CentreY;
    for (int i = 0; i < slot.Count; ++i) {
      const Particle p = slot.Particles[i];
      ASSERT_EQ(p.X, slot.CentreX * 32);
      ASSERT_EQ(p.Y, slot.CentreY * 32);
      ASSERT_TRUE(p.Life >= 1 && p.Life <= 50) << p.Life;
      minVX = std::min<int>(minVX, p.VX), maxVX = std::max<int>(maxVX, p.VX);
      minVY = std::min<int>(minVY, p.VY), maxVY = std::max<int>(maxVY, p.VY);
      // Back to the disc's coordinates (within the truncation of the
      // divisions): every velocity lies in the disc of the largest radius,
      // sqrt(14999), around the middle.
      // The one exception: both draws 0, whose sum of squares, 32768, is
      // negative in 16 bits.
      if (p.VX == a.XMin && p.VY == -a.YMin) continue;
      const double px = (p.VX - a.XMin) * 256.0 / a.XSpan - 128, py = (p.VY + a.YMin) * 256.0 / a.YSpan - 128;
      const double nearX = std::max(0.0, std::abs(px) - 256.0 / a.XSpan);
      const double nearY = std::max(0.0, std::abs(py) - 256.0 / a.YSpan);
      if (std::hypot(nearX, nearY) >= std::sqrt(14999.0)) ++outside;
    }
  }
  // The spread fills the range of the velocities; upward all of them.
  EXPECT_LE(minVX, -30);
  EXPECT_GE(maxVX, 30);
  EXPECT_GE(minVY, -108);
  EXPECT_LE(minVY, -95);
  EXPECT_LT(maxVY, -50);
  EXPECT_GE(maxVY, -62);
  EXPECT_EQ(outside, 0);
}

TEST_F(AboutAnimationTest, ColoursFollowTheThreeWayChoice) {
  Animation a(6, 200, FieldW, FieldH, 15, 99);
  int launches = 0, secondIsTop = 0, thirdDiffers = 0;
  for (; launches < 3000; ++launches) {
    BurstSlot slot{};
    LaunchBurst(a, slot);
    ASSERT_TRUE(slot.Colour1 >= 1 && slot.Colour1 <= 14) << slot.Colour1;
    ASSERT_TRUE(slot.Colour2 == slot.Colour1 || slot.Colour2 == 15);
    ASSERT_TRUE(slot.Colour3 >= 1 && slot.Colour3 <= 14);
    // A second colour like the first comes with a low choice, which never
    // gives a third colour of its own.
    if (slot.Colour2 == slot.Colour1) ASSERT_EQ(slot.Colour3, slot.Colour1);
    secondIsTop += slot.Colour2 == 15;
    thirdDiffers += slot.Colour3 != slot.Colour1;
    for (int i = 1; i <= slot.Count; ++i) {
      const std::uint16_t want = i % 3 == 0 ? slot.Colour1 : i % 3 == 1 ? slot.Colour2 : slot.Colour3;
      ASSERT_EQ(slot.Particles[i - 1].Colour, want) << "particle " << i;
    }
  }
  // 69 in 100 choices give the highest colour second, 39 in 100 a new
  // third one (which may come out as the first again, 1 in 14).
  EXPECT_NEAR(secondIsTop / double(launches), 0.69, 0.03);
  EXPECT_NEAR(thirdDiffers / double(launches), 0.39 * 13 / 14, 0.03);
}

TEST_F(AboutAnimationTest, BurstStepsMoveFallLandAndFade) {
  const Animation a(6, 200, FieldW, FieldH, 15, 1);
  BurstSlot slot{};
  slot.Active = 1;
  slot.Count = 4;
  slot.Particles[0] = At(320, 640, 32, -64, 50, 3);             // flying
  slot.Particles[1] = At(320, FieldH * 32 - 40, 0, 60, 50, 4);  // lands in this step
  slot.Particles[2] = At(FieldW * 32 - 10, 640, 20, 0, 50, 6);  // leaves at the right edge
  slot.Particles[3] = At(-40, -64, -5, 0, 50, 7);               // above and left of the field
  Recorder.Clear();
  MoveBurst(a, slot);
  EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{
                                "PutPixel 10 20 0", "PutPixel 11 18 3",          // erased, moved, drawn
                                "PutPixel 10 164 0", "PutPixel 0 0 0",           // landed: dead
                                "PutPixel 256 20 0", "PutPixel 0 0 0",           // out at the right edge
                                "PutPixel 2046 2046 0", "PutPixel 2046 2046 7",  // unsigned: off the field
                            }));
  EXPECT_EQ(slot.Landed, 1);
  EXPECT_EQ(slot.Active, 1);
  EXPECT_EQ(slot.Particles[0].VY, -61) << "gravity";
  // The landing came after the first particle had moved; from now on every
  // living particle fades by one a step.
  EXPECT_EQ(slot.Particles[0].Life, 50);
  EXPECT_EQ(slot.Particles[3].Life, 49);
  int steps = 1;
  while (slot.Active && steps < 100) {
    MoveBurst(a, slot);
    ++steps;
  }
  EXPECT_EQ(slot.Active, 0) << "free again once all have faded";
  EXPECT_EQ(steps, 51);
}

TEST_F(AboutAnimationTest, InputEndsOnAnyKeyButTheDigitsAndOnAnyPressAndDigitsLimitTheBursts) {
  Event enter{};
  enter.Kind = EvCtrlKey;
  enter.Code = 'm';
  const struct {
    const char* Name;
    Event E;
    bool Stops;
    int MaxBursts;
  } cases[] = {
      {"Enter", enter, true, 6},
      {"Esc", KeyEvent(27), true, 6},
      {"left press", MouseEvent(5, 5, MbLeftPressed), true, 6},
      {"right press", MouseEvent(5, 5, MbRightPressed), true, 6},
      {"right press while moving", MouseEvent(5, 5, MbMoved | MbRightPressed), true, 6},
      {"mouse move", MouseEvent(5, 5, MbMoved), false, 6},
      {"left release", MouseEvent(5, 5, MbLeftReleased), false, 6},
      {"middle press", MouseEvent(5, 5, MbMiddlePressed), true, 6},
      {"right release", MouseEvent(5, 5, MbRightReleased), false, 6},
      {"space", KeyEvent(' '), true, 6},
      {"a letter", KeyEvent('x'), true, 6},
      {"Tab", CtrlKeyEvent('i'), true, 6},
      {"Alt+letter", AltKeyEvent('D'), true, 6},
      {"an arrow key", ExtKeyEvent(0x48), true, 6},
      {"1", KeyEvent('1'), false, 1},
      {"9", KeyEvent('9'), false, 9},
      {"0", KeyEvent('0'), true, 6},
      {"nothing", Event{}, false, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Animation a(6, 200, FieldW, FieldH, 15, 1);
    Event e = c.E;
    if (std::string(c.Name) == "nothing") e.Kind = EvNothing;
    AnimationInput(a, e);
    EXPECT_EQ(a.Stop, c.Stops);
    EXPECT_EQ(a.MaxBursts, c.MaxBursts);
  }
}

// Which slots hold a burst after each frame of Rounds rounds over the nine.
std::vector<int> SlotsUsed(Animation& a, int rounds) {
  std::vector<std::uint8_t> block(BurstBlockBytes, 0);
  std::vector<int> used(BurstSlots + 1, 0);
  for (int frame = 0; frame < rounds * BurstSlots; ++frame) {
    AnimationFrame(a, block.data());
    for (int s = 1; s <= BurstSlots; ++s) used[s] |= block[(s - 1) * sizeof(BurstSlot)];
  }
  return used;
}

TEST_F(AboutAnimationTest, MaxBurstsLimitsTheSlotsThatLaunch) {
  const struct {
    std::int16_t MaxBursts;
    int Highest;
  } cases[] = {{1, 1}, {6, 6}, {9, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.MaxBursts);
    Animation a(c.MaxBursts, 200, FieldW, FieldH, 15, 7);
    const std::vector<int> used = SlotsUsed(a, 100);
    for (int s = 1; s <= BurstSlots; ++s) EXPECT_EQ(used[s], s <= c.Highest ? 1 : 0) << "slot " << s;
  }
}

TEST_F(AboutAnimationTest, TheCountdownChoosesTheBurstsAnew) {
  Animation a(6, 200, FieldW, FieldH, 15, 3);
  EXPECT_TRUE(a.Countdown >= 2000 && a.Countdown < 6000) << a.Countdown;
  std::vector<std::uint8_t> block(BurstBlockBytes, 0);
  a.Countdown = 2;
  AnimationFrame(a, block.data());
  EXPECT_EQ(a.MaxBursts, 6);
  EXPECT_EQ(a.Countdown, 1);
  AnimationFrame(a, block.data());
  EXPECT_TRUE(a.MaxBursts >= 1 && a.MaxBursts <= 10) << a.MaxBursts;
  EXPECT_TRUE(a.Countdown >= 2000 && a.Countdown < 6000) << a.Countdown;
}

class AboutAnimationStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Open();
    Recorder.Bind();
    FlushEvents();
  }
  void TearDown() override {
    FlushEvents();
    Recorder.Unbind();
    StoreTest::TearDown();
  }
};

TEST_F(AboutAnimationStoreTest, RunsUntilEscAndGivesTheBlockBack) {
  PutEvent(MouseEvent(3, 3, MbMoved));
  PutEvent(KeyEvent('9'));
  PutEvent(KeyEvent(27));
  AboutAnimation(6, 200, FieldW, FieldH, 15);
  // Three rounds, one event read after each: slots 1 to 6 launched in the
  // first, 7 to 9 in the third, after the 9.
  EXPECT_EQ(Recorder.Only("Sound").size(), 9u);
  EXPECT_EQ(Recorder.Only("NoSound").size(), 9u);
  EXPECT_FALSE(Recorder.Only("PutPixel").empty());
  // The block is free again: all 64 handles can be had.
  std::vector<std::int16_t> taken;
  for (std::int16_t h; (h = VmAlloc(16)) != -1;) taken.push_back(h);
  EXPECT_EQ(taken.size(), static_cast<std::size_t>(VmBlocks));
  for (std::int16_t h : taken) VmFree(h);
}

TEST_F(AboutAnimationStoreTest, WithoutABlockItEndsAtOnce) {
  std::vector<std::int16_t> taken;
  for (std::int16_t h; (h = VmAlloc(16)) != -1;) taken.push_back(h);
  ASSERT_EQ(taken.size(), static_cast<std::size_t>(VmBlocks));
  PutEvent(KeyEvent(27));  // a wrong animation ends too instead of hanging
  Recorder.Clear();
  AboutAnimation(6, 200, FieldW, FieldH, 15);
  EXPECT_TRUE(Recorder.Only("PutPixel").empty());
  EXPECT_TRUE(Recorder.Only("Sound").empty());
  Event e{};
  GetEvent(e);
  EXPECT_EQ(e.Kind, EvKey) << "no event was read";
  for (std::int16_t h : taken) VmFree(h);
}

}  // namespace
