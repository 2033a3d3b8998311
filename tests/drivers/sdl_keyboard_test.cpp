// The window driver's input without a window: key presses to PC key codes,
// text input paired with its key, pointer positions to motion counters, and
// the speaker's square wave.
#include "drivers/sdl/keyboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "drivers/sdl/pointer.h"
#include "drivers/sdl/speaker.h"
#include "platform/driver_api.h"

namespace {

using vdi::KeyPress;
using vdi::KeyStroke;
using Kind = KeyPress::Kind;

// Formats a character and a scan code as two hex bytes, so 13 and 1Ch give "0D 1C" and a failed
// comparison prints the codes themselves. The masks keep a negative value from printing as eight
// digits: a character held as -32 still gives "E0". The result is five characters and the
// terminator, which fits the buffer of 8 only because of them.
std::string Codes(int character, int scan) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X %02X", character & 0xFF, scan & 0xFF);
  return text;
}

// Checks the translation of single key presses, with no text input involved. Sequences in which
// text follows a key are left to Delivered and its table.
TEST(SdlKeyboardTest, KeyPressesGiveThePcKeyCodes) {
  struct KeyCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode keycode;  // the letter in the host's layout, where it matters
    std::uint16_t mod;
    Kind kind;
    int character, scan;  // Text: only the scan code counts
  };
  constexpr std::uint16_t NumLock = KMOD_NUM;
  // The rows are grouped so that neighbours differ in one thing. F1 gives 3Bh, 54h, 5Eh or 68h
  // depending on the modifier. For Ctrl+letter the character follows the layout and the scan code
  // the position: keycode z at the US Y position gives 26 with 15h. On the number pad Shift
  // reverses NumLock, so pad 8 is text with exactly one of the two and a cursor key with both or
  // neither. The pad's cursor keys carry character 0, the separate ones E0h.
  const KeyCase cases[] = {
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, Kind::Key, 13, 0x1C},
      {"Enter of the pad", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, Kind::Key, 13, 0x1C},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, Kind::Key, 10, 0x1C},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, Kind::Key, 27, 0x01},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, Kind::Key, 9, 0x0F},
      {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, Kind::Key, 0, 0x0F},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, Kind::Key, 8, 0x0E},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, Kind::Key, 0, 0x3B},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, Kind::Key, 0, 0x44},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, 0, Kind::Key, 0, 0x85},
      {"F12", SDL_SCANCODE_F12, SDLK_F12, 0, Kind::Key, 0, 0x86},
      {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT, Kind::Key, 0, 0x54},
      {"Ctrl+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_RCTRL, Kind::Key, 0, 0x5E},
      {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, Kind::Key, 0, 0x68},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, 0, Kind::Key, 0xE0, 0x48},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, Kind::Key, 0xE0, 0x50},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, Kind::Key, 0xE0, 0x4B},
      {"Shift+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LSHIFT, Kind::Key, 0xE0, 0x4D},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, Kind::Key, 0xE0, 0x47},
      {"End", SDL_SCANCODE_END, SDLK_END, 0, Kind::Key, 0xE0, 0x4F},
      {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, Kind::Key, 0xE0, 0x49},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, Kind::Key, 0xE0, 0x51},
      {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LCTRL, Kind::Key, 0xE0, 0x84},
      {"Ctrl+PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_RCTRL, Kind::Key, 0xE0, 0x76},
      {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 0, Kind::Key, 0xE0, 0x52},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, Kind::Key, 0xE0, 0x53},
      {"pad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, Kind::Key, 0, 0x48},
      {"pad 8, NumLock on", SDL_SCANCODE_KP_8, SDLK_KP_8, NumLock, Kind::Text, 0, 0x48},
      {"Shift+pad 8, NumLock on", SDL_SCANCODE_KP_8, SDLK_KP_8, NumLock | KMOD_LSHIFT, Kind::Key, 0, 0x48},
      {"Shift+pad 8, NumLock off", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT, Kind::Text, 0, 0x48},
      {"Ctrl+pad 9 (PgUp)", SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_LCTRL, Kind::Key, 0, 0x84},
      {"Ctrl+pad 3 (PgDn)", SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_LCTRL | NumLock, Kind::Key, 0, 0x76},
      {"pad Del", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, Kind::Key, 0, 0x53},
      {"a", SDL_SCANCODE_A, SDLK_a, 0, Kind::Text, 0, 0x1E},
      {"Shift+a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, Kind::Text, 0, 0x1E},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, Kind::Text, 0, 0x39},
      {"the German < key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0, Kind::Text, 0, 0x56},
      {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, Kind::Key, 1, 0x1E},
      {"Ctrl+C is a control key", SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, Kind::Key, 3, 0x2E},
      {"Ctrl+Z, German layout", SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL, Kind::Key, 26, 0x15},
      {"Ctrl+Y, US layout", SDL_SCANCODE_Y, SDLK_y, KMOD_LCTRL, Kind::Key, 25, 0x15},
      {"Ctrl+1", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, Kind::Nothing, 0, 0},
      // Alt+letter is the physical key: the German Z key (US Y position)
      // gives 15h, the German Y key (US Z position) 2Ch, whatever the layout.
      {"Alt+A", SDL_SCANCODE_A, SDLK_a, KMOD_LALT, Kind::Key, 0, 0x1E},
      {"Alt+Z, German layout", SDL_SCANCODE_Y, SDLK_z, KMOD_LALT, Kind::Key, 0, 0x15},
      {"Alt+Y, German layout", SDL_SCANCODE_Z, SDLK_y, KMOD_LALT, Kind::Key, 0, 0x2C},
      {"Alt+key at Y, US layout", SDL_SCANCODE_Y, SDLK_y, KMOD_LALT, Kind::Key, 0, 0x15},
      {"Alt+Q", SDL_SCANCODE_Q, SDLK_q, KMOD_LALT, Kind::Key, 0, 0x10},
      {"Alt+M", SDL_SCANCODE_M, SDLK_m, KMOD_LALT, Kind::Key, 0, 0x32},
      {"Alt+1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, Kind::Key, 0, 0x78},
      {"Alt+0", SDL_SCANCODE_0, SDLK_0, KMOD_LALT, Kind::Key, 0, 0x81},
      {"Alt+comma", SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_LALT, Kind::Nothing, 0, 0},
      {"AltGr+Q types", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, Kind::Text, 0, 0x10},
      {"Ctrl+Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, Kind::Break, 0, 0},
      {"Ctrl+ScrollLock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL, Kind::Break, 0, 0},
      {"Pause alone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, Kind::Nothing, 0, 0},
      {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, Kind::Nothing, 0, 0},
      {"CapsLock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, Kind::Nothing, 0, 0},
      {"a key the PC has not", SDL_SCANCODE_F13, SDLK_F13, 0, Kind::Nothing, 0, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    const KeyPress press = vdi::TranslateKey(c.scancode, c.keycode, c.mod);
    // The kind is checked for each row, and a mismatch does not stop the loop, so one run reports
    // all the wrong rows.
    EXPECT_EQ(press.What, c.kind);
    // Both codes count only for a key that is delivered at once. For Nothing and Break the zeros
    // in the table are fillers and are not compared.
    if (c.kind == Kind::Key) {
      EXPECT_EQ(Codes(press.Key.Character, press.Key.Scan), Codes(c.character, c.scan));
    }
    // At this point the character is not known yet; it comes with the text event that follows. The
    // scan code must already be right, since the text is paired with it later.
    if (c.kind == Kind::Text) {
      EXPECT_EQ(press.Key.Scan, c.scan);
    }
  }
}

TEST(SdlKeyboardTest, ShiftStateHasTheBiosBits) {
  struct ShiftCase {
    std::uint16_t mod;
    int bits;
  };
  // Left and right Shift have a bit each, while both Ctrl keys share one bit and both Alt keys
  // another. Held keys combine by OR, and the NumLock and CapsLock states must not leak into the
  // result.
  const ShiftCase cases[] = {
      {0, 0},
      {KMOD_RSHIFT, VdiShiftRight},
      {KMOD_LSHIFT, VdiShiftLeft},
      {KMOD_LCTRL, VdiCtrl},
      {KMOD_RCTRL, VdiCtrl},
      {KMOD_LALT, VdiAlt},
      {KMOD_RALT, VdiAlt},
      {KMOD_LSHIFT | KMOD_RSHIFT | KMOD_LCTRL | KMOD_LALT, VdiShiftRight | VdiShiftLeft | VdiCtrl | VdiAlt},
      {KMOD_NUM | KMOD_CAPS, 0},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.mod);
    EXPECT_EQ(vdi::ShiftBits(c.mod), c.bits);
  }
}

// One event of the host's keyboard.
struct HostEvent {
  // Selects which fields count: Down and Up use the scancode, keycode and modifiers, Text only the
  // string. That is why the Text rows below fill the three fields in between with {} and zeros.
  enum Type : std::uint8_t { Down, Up, Text } type;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = 0;
  std::uint16_t mod = 0;
  const char* text = "";
};

// What a sequence of events delivers, one "CC SS" per key.
std::vector<std::string> Delivered(const std::vector<HostEvent>& events) {
  // A new input object for each sequence, because it remembers the last key between events; a
  // shared one would let a key of one case claim the text of the next.
  vdi::KeyboardInput input;
  std::vector<std::string> keys;
  for (const HostEvent& event : events) {
    // SDL's own key record: scancode, keycode, modifiers and an unused last field.
    SDL_Keysym keysym{event.scancode, event.keycode, event.mod, 0};
    switch (event.type) {
      case HostEvent::Down: {
        const KeyPress press = input.KeyDown(keysym);
        // Only a complete key is recorded here. A press of kind Text adds nothing yet, as its
        // stroke comes out of the Text event; recording it here too would count the key twice.
        if (press.What == Kind::Key) keys.push_back(Codes(press.Key.Character, press.Key.Scan));
        break;
      }
      case HostEvent::Up:
        // A release delivers no key but changes what happens to later text. In the Alt+A case the
        // "a" before the release is swallowed; in the Ctrl+A case the "x" after the release is
        // delivered as "78 2D".
        input.KeyUp(keysym);
        break;
      case HostEvent::Text:
        // One text event can give several strokes or none: "Z", sharp s and e acute in one string
        // give three, the euro sign gives an empty list.
        for (const KeyStroke& key : input.Text(event.text)) keys.push_back(Codes(key.Character, key.Scan));
        break;
    }
  }
  return keys;
}

TEST(SdlKeyboardTest, EachKeyIsDeliveredOnceWithTheScanCodeOfItsKey) {
  using E = HostEvent;
  struct SequenceCase {
    const char* what;
    std::vector<HostEvent> events;
    std::vector<std::string> keys;
  };
  // The text is UTF-8 and the expected characters are code page 437: the bytes C3 A4 become 84h,
  // with scan code 28h taken from the key pressed before. Without such a key the scan code is
  // looked up from the character, and e acute gets 00. A held key is a second Down with no Up
  // between, and each Down is paired with its own text.
  const SequenceCase cases[] = {
      {"a typed",
       {{E::Down, SDL_SCANCODE_A, SDLK_a}, {E::Text, {}, 0, 0, "a"}, {E::Up, SDL_SCANCODE_A, SDLK_a}},
       {"61 1E"}},
      {"Alt+A: the key, not its text",
       {{E::Down, SDL_SCANCODE_A, SDLK_a, KMOD_LALT}, {E::Text, {}, 0, 0, "a"}, {E::Up, SDL_SCANCODE_A, SDLK_a}},
       {"00 1E"}},
      {"Alt+comma: neither key nor text",
       {{E::Down, SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_LALT}, {E::Text, {}, 0, 0, ","}},
       {}},
      {"text after Ctrl+A's release is not Ctrl+A's",
       {{E::Down, SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL}, {E::Up, SDL_SCANCODE_A, SDLK_a}, {E::Text, {}, 0, 0, "x"}},
       {"01 1E", "78 2D"}},
      {"German layout: z from the key at the US Y position",
       {{E::Down, SDL_SCANCODE_Y, SDLK_z}, {E::Text, {}, 0, 0, "z"}},
       {"7A 15"}},
      {"German layout: umlaut from its key",
       {{E::Down, SDL_SCANCODE_APOSTROPHE, 0xE4}, {E::Text, {}, 0, 0, "\xC3\xA4"}},
       {"84 28"}},
      {"AltGr+Q types @ with the key's scan code",
       {{E::Down, SDL_SCANCODE_Q, SDLK_q, KMOD_RALT}, {E::Text, {}, 0, 0, "@"}},
       {"40 10"}},
      {"a character without a code page 437 form is dropped",
       {{E::Down, SDL_SCANCODE_E, SDLK_e, KMOD_RALT}, {E::Text, {}, 0, 0, "\xE2\x82\xAC"}},
       {}},
      {"text without a key press: the German keys' scan codes",
       {{E::Text, {}, 0, 0, "Z\xC3\x9F\xC3\xA9"}},
       {"5A 15", "E1 0C", "82 00"}},
      {"a digit of the pad with NumLock on",
       {{E::Down, SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM}, {E::Text, {}, 0, 0, "7"}},
       {"37 47"}},
      {"a held key repeats",
       {{E::Down, SDL_SCANCODE_B, SDLK_b},
        {E::Text, {}, 0, 0, "b"},
        {E::Down, SDL_SCANCODE_B, SDLK_b},
        {E::Text, {}, 0, 0, "b"}},
       {"62 30", "62 30"}},
      {"Shift pressed between keys",
       {{E::Down, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT},
        {E::Down, SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT},
        {E::Text, {}, 0, 0, "!"}},
       {"21 02"}},
      {"Enter, Esc and Tab give no text of their own",
       {{E::Down, SDL_SCANCODE_RETURN, SDLK_RETURN}, {E::Down, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}},
       {"0D 1C", "1B 01"}},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares the whole list, so an extra key, a lost one or a wrong order fails, and an empty
    // list demands that nothing came through.
    EXPECT_EQ(Delivered(c.events), c.keys);
  }
}

TEST(SdlPointerTest, WindowPixelsMapToScreenPixelsAtTheScale) {
  struct PixelCase {
    int window, scale, size, screen;
  };
  // The result is the window position divided by the scale, rounded down and kept within 0 to size
  // - 1. At scale 3, 1436 gives 478 and 1437 gives 479; at scale 2, 1280 would give 640 and is
  // held at 639, and -7 is held at 0.
  const PixelCase cases[] = {
      {0, 2, 640, 0},     {1, 2, 640, 0},   {2, 2, 640, 1},     {1279, 2, 640, 639}, {1280, 2, 640, 639},
      {-7, 2, 640, 0},    {5, 1, 640, 5},   {1439, 3, 480, 479}, {1437, 3, 480, 479}, {1436, 3, 480, 478},
      {2559, 4, 640, 639},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window << " at scale " << c.scale);
    EXPECT_EQ(vdi::ScreenPixel(c.window, c.scale, c.size), c.screen);
  }
}

TEST(SdlPointerTest, CountersFollowThePointerButNotTheProgramsWarps) {
  struct Step {
    bool warp;
    int x, y;
    std::uint16_t rawX, rawY;  // after the step
  };
  // Each move adds its distance from the last position, modulo 65536. From 321,238 to 0,0 is -310
  // and -235, so 11 becomes -299 + ...
  const Step steps[] = {
      {false, 10, 5, 10, 5},
      {true, 320, 240, 10, 5},       // the program placed the cursor
      {false, 321, 238, 11, 3},      // one right, two up from there
      {false, 0, 0, 65226, 65301},   // the counters wrap below 0
      {true, 639, 479, 65226, 65301},
      {false, 639, 479, 65226, 65301},
  };
  // One object runs through all the steps, so each expected value builds on the rows before it and
  // their order matters.
  vdi::PointerCounters counters;
  int number = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << ++number);
    // A warp changes the position that the next move is measured from but leaves the counters
    // alone. After the warp to 320,240 the move to 321,238 therefore adds 1 and -2, not the way
    // from 10,5.
    if (step.warp)
      counters.WarpTo(step.x, step.y);
    else
      counters.MoveTo(step.x, step.y);
    EXPECT_EQ(counters.RawX(), step.rawX);
    EXPECT_EQ(counters.RawY(), step.rawY);
  }
  // The reset clears the counters but keeps the position. The pointer is still at 639,479, so a
  // move to that same point gives 0; had the position been cleared too, the counters would read
  // 639 and 479.
  counters.ResetCounters();
  counters.MoveTo(640 - 1, 479);
  EXPECT_EQ(counters.RawX(), 0);
  EXPECT_EQ(counters.RawY(), 0);
}

// Counts the places where a sample differs from the one before it. The loop starts at the second
// sample, so an empty or one-sample buffer gives 0.
int Changes(const std::vector<std::int16_t>& samples) {
  int changes = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) changes += samples[i] != samples[i - 1];
  return changes;
}

TEST(SdlSpeakerTest, SquareWaveHasTheFrequencyAcrossBuffers) {
  struct WaveCase {
    int rate;
    std::uint16_t hertz;
  };
  // The periods are mostly not whole numbers of samples: 5000 Hz at 22050 has 4.41 samples a
  // period. A wave with its period rounded to 4 would be far off after a second.
  const WaveCase cases[] = {{22050, 440}, {44100, 440}, {22050, 37}, {48000, 1000}, {22050, 5000}};
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hertz << " Hz at " << c.rate);
    // One second in buffers of 512 samples: two changes of level a period.
    std::vector<std::int16_t> second(c.rate);
    // Lives outside the buffer loop so that each buffer goes on where the last one stopped. A new
    // phase for each buffer would restart the wave at every boundary and spoil the count of
    // changes.
    vdi::WavePhase phase;
    for (int at = 0; at < c.rate; at += 512)
      vdi::SquareWave(second.data() + at, std::min(512, c.rate - at), c.rate, c.hertz, phase);
    // The tolerance of 1 allows for a change that falls on the start or end of the second, where
    // it has no neighbour to be compared with.
    EXPECT_NEAR(Changes(second), 2 * c.hertz, 1);
    // The vector starts as zeros, so a stretch left unfilled is caught here. ASSERT stops at the
    // first bad sample instead of reporting thousands.
    for (const std::int16_t sample : second) ASSERT_EQ(std::abs(sample), vdi::WaveAmplitude);
  }
  // Filled with 1 beforehand, so the zeros expected below can only come from SquareWave: at 0 Hz
  // it must write silence, not leave the buffer as it was.
  std::vector<std::int16_t> silence(100, 1);
  vdi::WavePhase phase;
  vdi::SquareWave(silence.data(), 100, 22050, 0, phase);
  EXPECT_EQ(silence, std::vector<std::int16_t>(100, 0));
}

}  // namespace
