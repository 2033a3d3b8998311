#include "viewer/about.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "dialogs/dialog.h"
#include "dialogs/item.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/text.h"
#include "saveunder/store.h"

namespace {

// A sheet with "DXF" in its title field and a flange drawn with its centre
// lines, under a magnifying glass.
constexpr const char* LogoRows[LogoSize] = {
    ".......................................",
    ".########################..............",
    ".#......................##.............",
    ".#......................#.#............",
    ".#..###...#...#.#####...#..#...........",
    ".#..#..#..#...#.#.......#...#..........",
    ".#..#...#..#.#..#.......#....#.........",
    ".#..#...#...#...####....#######........",
    ".#..#...#..#.#..#.............#........",
    ".#..#..#..#...#.#.............#........",
    ".#..###...#...#.#.............#........",
    ".#............................#........",
    ".#............................#........",
    ".#######################......#........",
    ".#............................#........",
    ".#..........#.................#........",
    ".#..........#.................#........",
    ".#............................#........",
    ".#........#####...............#........",
    ".#......###.#.###.............#........",
    ".#.....##...#...##.....................",
    ".#.....#....#....#........#####........",
    ".#....##....#....##......#######.......",
    ".#....#...........#.....##.....##......",
    ".#.##.#####.#.#####.##.##.......##.....",
    ".#....#...........#...##.........##....",
    ".#....##....#....##...##.........##....",
    ".#.....#....#....#....##.........##....",
    ".#.....##...#...##....##.........##....",
    ".#......###.#.###.....##.........##....",
    ".#........#####........##.......##.....",
    ".#......................##.....###.....",
    ".#..........#............##########....",
    ".#..........#.............#####..###...",
    ".#................................###..",
    ".#............................#....###.",
    ".#............................#.....###",
    ".##############################......##",
    "......................................#",
};

constexpr std::array<std::uint8_t, LogoSize * LogoRowBytes> PackLogo() {
  std::array<std::uint8_t, LogoSize * LogoRowBytes> bits{};
  for (int y = 0; y < LogoSize; ++y)
    for (int x = 0; x < LogoSize; ++x)
      if (LogoRows[y][x] == '#') bits[y * LogoRowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  return bits;
}

constexpr std::array<std::uint8_t, LogoSize * LogoRowBytes> LogoBits = PackLogo();

std::int16_t I16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// A particle's pixel: the 16-bit value taken unsigned, so that one above
// or left of the field lands far outside it and is clipped.
std::int16_t PixelOf(std::int16_t v) { return I16(static_cast<std::uint16_t>(v) / 32); }

// The launch leaves the speaker on only while the particles are set up;
// the window driver holds each tone long enough to be heard.
void SetUpParticles(Animation& a, BurstSlot& slot) {
  const std::int16_t r = a.Random(12000);
  std::int16_t prev = 0;
  for (int i = 1; i <= slot.Count; ++i) {
    Particle p{};
    p.X = I16(slot.CentreX * 32);
    p.Y = I16(slot.CentreY * 32);
    p.Colour = i % 3 == 0 ? slot.Colour1 : i % 3 == 1 ? slot.Colour2 : slot.Colour3;
    p.Life = I16(a.Random(50) + 1);
    // A point of the disc in (Prev, U): the sum of squares in 16 bits.
    std::int16_t u = a.Random(256);
    while (I16((u - 128) * (u - 128) + (prev - 128) * (prev - 128)) >= r + 3000) {
      prev = u;
      u = a.Random(256);
    }
    p.VX = I16(a.XSpan * prev / 256 + a.XMin);
    p.VY = I16(a.YSpan * u / 256 - a.YMin);
    prev = u;
    slot.Particles[i - 1] = p;
  }
}

}  // namespace

std::string StartupTitle() { return Cp437Text("ORBANEX - Betrachter für DXF-Dateien"); }
std::string AboutTitle() { return Cp437Text("ORBANEX - DXF-Betrachter, Version 1.0"); }
std::string AuthorsLine() { return Cp437Text("Entwickelt vom ORBANEX-Team 1993"); }
std::string CreditLine() { return Cp437Text("Bedienoberfläche erstellt mit Fennic"); }

const std::uint8_t* Logo() { return LogoBits.data(); }

std::int16_t BurstRandom::operator()(std::int32_t n) {
  if (n <= 0) return 0;
  const std::uint64_t span = engine_.max() - engine_.min() + 1ull;
  return I16(static_cast<std::int64_t>((engine_() - engine_.min()) * static_cast<std::uint64_t>(n) / span));
}

Animation::Animation(std::int16_t maxBursts, std::int16_t particles, std::int16_t areaW, std::int16_t areaH,
                     std::int16_t colours, std::uint32_t seed)
    : MaxBursts(std::clamp<std::int16_t>(maxBursts, 0, BurstSlots)),
      Particles(std::clamp<std::int16_t>(particles, 0, MaxParticles)),
      Colours(colours),
      AreaW(areaW),
      AreaH(areaH),
      XMin(I16(-areaW * 10 / 64)),
      XMax(I16(areaW * 10 / 64)),
      YMin(I16(areaH * 42 / 64)),
      YMax(areaH),
      XSpan(XMax - XMin),
      YSpan(YMax - YMin),
      Random(seed) {
  EdgeX = I16(AreaW * 32);
  EdgeY = I16(AreaH * 32);
  Countdown = I16(Random(Particles * 20) + Particles * 10);
}

void LaunchBurst(Animation& a, BurstSlot& slot) {
  slot.Active = 1;
  slot.Landed = 0;
  slot.CentreX = I16(a.AreaW / 10 + a.Random(a.AreaW * 8 / 10));
  slot.CentreY = I16(a.AreaH * 3 / 4 - a.Random(a.AreaH * 4 / 7));
  Sound(static_cast<std::uint16_t>(a.Random(200) + 50));
  const std::int16_t g = a.Random(100);
  slot.Colour1 = static_cast<std::uint16_t>(a.Random(a.Colours - 1) + 1);
  slot.Colour2 = g <= 30 ? slot.Colour1 : static_cast<std::uint16_t>(a.Colours);
  slot.Colour3 = g > 60 ? static_cast<std::uint16_t>(a.Random(a.Colours - 1) + 1) : slot.Colour1;
  slot.Count = static_cast<std::uint16_t>(a.MaxBursts > 0 ? a.Particles / a.MaxBursts : 0);
  SetUpParticles(a, slot);
  NoSound();
}

void MoveBurst(const Animation& a, BurstSlot& slot) {
  slot.Active = 0;
  for (int i = 0; i < slot.Count && i < MaxParticles; ++i) {
    Particle p = slot.Particles[i];
    // A dead particle draws nothing: the pixel at the field's corner.
    if (p.Life > 0)
      PutPixel(PixelOf(p.X), PixelOf(p.Y), 0);
    else
      PutPixel(0, 0, 0);
    p.X = I16(p.X + p.VX);
    p.Y = I16(p.Y + p.VY);
    p.VY = I16(p.VY + 3);
    if (slot.Landed) p.Life = I16(p.Life - 1);
    if (p.X >= a.EdgeX) p.Life = 0;
    if (p.Y >= a.EdgeY) {
      p.Life = 0;
      slot.Landed = 1;
    }
    if (p.Life > 0) {
      PutPixel(PixelOf(p.X), PixelOf(p.Y), static_cast<std::uint8_t>(p.Colour));
      slot.Active = 1;
    } else {
      PutPixel(0, 0, 0);
    }
    slot.Particles[i] = p;
  }
}

void AnimationFrame(Animation& a, std::uint8_t* block) {
  a.Slot = I16(a.Slot % BurstSlots + 1);
  if (a.Countdown-- == 1) {
    a.MaxBursts = I16(a.Random(10) + 1);
    a.Countdown = I16(a.Random(a.Particles * 20) + a.Particles * 10);
  }
  // The slot is worked on in a copy: the block is plain bytes.
  std::uint8_t* at = block + (a.Slot - 1) * sizeof(BurstSlot);
  BurstSlot slot;
  std::memcpy(&slot, at, sizeof(BurstSlot));
  if (!slot.Active && a.MaxBursts >= a.Slot) LaunchBurst(a, slot);
  if (slot.Active) MoveBurst(a, slot);
  std::memcpy(at, &slot, sizeof(BurstSlot));
}

// The digits 1 to 9 set how many bursts may fly; every other key and a press
// of any mouse button ends the animation. Releases do not: the release of
// the press that chose the about box from its menu comes after it opened.
void AnimationInput(Animation& a, const Event& e) {
  constexpr std::uint8_t AnyPress = MbLeftPressed | MbRightPressed | MbMiddlePressed;
  const bool key = e.Kind == EvKey || e.Kind == EvCtrlKey || e.Kind == EvAltKey || e.Kind == EvExtKey;
  if (e.Kind == EvKey && e.Code >= '1' && e.Code <= '9')
    a.MaxBursts = I16(e.Code - '0');
  else if (key)
    a.Stop = true;
  if (e.Kind == EvMouse && (e.Buttons & AnyPress) != 0) a.Stop = true;
}

void AboutAnimation(std::int16_t maxBursts, std::int16_t particles, std::int16_t areaW, std::int16_t areaH,
                    std::int16_t colours) {
  Animation a(maxBursts, particles, areaW, areaH, colours, TickCount());
  const std::int16_t handle = VmAlloc(BurstBlockBytes);
  if (handle == -1) return;
  auto* block = static_cast<std::uint8_t*>(VmLock(handle));
  if (!block) {
    VmFree(handle);
    return;
  }
  for (int s = 0; s < BurstSlots; ++s) block[s * sizeof(BurstSlot)] = 0;  // Active
  Event e{};
  while (!a.Stop) {
    AnimationFrame(a, block);
    // The input is tested once a round of the nine slots, so each burst
    // moves once for every poll of the host: a poll waits for input for up
    // to 10 ms, which paces the rounds at the speed the bursts had on the
    // machines of their time.
    if (a.Slot != BurstSlots) continue;
    GetEvent(e);
    AnimationInput(a, e);
  }
  VmFree(handle);
}

void ShowStartupNotice() {
  const std::int16_t w = CharWidth, h = CharHeight;
  Dialog notice;
  notice.Init(I16(60 * w), I16(6 * h), 0, StdDialogProc);
  notice.Add(std::make_unique<IconButton>(20, 10, 85, 70, LogoSize, LogoSize, 98, 'T', Logo()))->SetEndsOk();
  notice.Add(std::make_unique<StaticText>(I16(19 * w), h, 10, StartupTitle()));
  notice.Add(std::make_unique<StaticText>(I16(21 * w), I16(3 * h), 11, AuthorsLine()));
  notice.Draw();
  notice.Execute();
  notice.Done();
}

void ShowAboutBox() {
  const std::int16_t w = CharWidth, h = CharHeight;
  HideMouse();
  const std::int16_t mx = I16((GetMaxX() + 1) / 2);
  const std::int16_t t = I16((GetMaxY() + 1) / 4);
  const std::int16_t l = I16(mx - 37 * w);
  OpenPanel(l, t, I16(mx + 37 * w), I16(t + 13 * h));
  TextAtCell(AboutTitle(), 35, 1, RoleColour(RoleDlgText));
  TextAtCell(AuthorsLine(), 37, 3, RoleColour(RoleDlgMsg));
  TextAtCell(CreditLine(), 35, 8, RoleColour(RoleDlgText));
  OpenPanel(I16(l + 5), I16(t + h / 2), I16(l + 33 * w), I16(t + 12 * h + h / 2));
  FillBar(0, 0, GetViewMaxX(), GetViewMaxY(), 0);
  AboutAnimation(6, 200, GetViewMaxX(), GetViewMaxY(), 15);
  ClosePanel();
  ClosePanel();
  ShowMouse();
}
