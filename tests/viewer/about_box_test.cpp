// The about box through the real program on the headless driver: it opens
// from the menu, animates, ends on a key or a press, and puts the screen back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/program_shots.h"

namespace {

// The fireworks field's inside and the box, screen pixels.
constexpr int FieldX1 = 30, FieldY1 = 151, FieldX2 = 287, FieldY2 = 317;
constexpr int BoxX1 = 24, BoxY1 = 143, BoxX2 = 616, BoxY2 = 325;
constexpr int DlgBkGnd = 11;

bool InField(int x, int y) { return x >= FieldX1 && x <= FieldX2 && y >= FieldY1 && y <= FieldY2; }

// Pixels that differ, inside the field and elsewhere.
struct Differences {
  int InField = 0, Elsewhere = 0;
};
Differences Compare(const Picture& a, const Picture& b) {
  Differences d;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (a.At(x, y) != b.At(x, y)) ++(InField(x, y) ? d.InField : d.Elsewhere);
  return d;
}

// From the tiled windows with the pointer at (600, 400): the box opened
// from the Info menu and shot at two moments, a mouse move, the pointer
// back, a shot, then End; after it a shot and the quit.
std::string Session(const std::string& end) {
  return "move 600 400\nwait 1\nshot @DIR@/before.png\n"
         "key Alt+I\nkey B\nshot @DIR@/early.png\nwait 8\nshot @DIR@/later.png\n"
         "move 100 100\nmove 600 400\nshot @DIR@/moved.png\n" +
         end + "shot @DIR@/after.png\nkey Alt+D\nkey B\nkey Enter\n";
}

TEST(AboutBox, AnimatesWithSoundAndPutsTheScreenBack) {
  for (const MemoryStore& store : ViewerStores) {
    SCOPED_TRACE(store.Name);
    ProgramDir program(nullptr);
    program.Dir().Write("ORBANEX.INI", HeadlessIniWithMemory(program, store.Memory));
    const ProgramResult run = program.Run(Session("key Esc\n"));
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Output, "Programm beendet.\n");
    const Picture before = Shot(program, "before"), early = Shot(program, "early"), later = Shot(program, "later"),
                  moved = Shot(program, "moved"), after = Shot(program, "after");

    // The box with its texts over the windows; only the field changes.
    EXPECT_EQ(early.At(BoxX2 - 3, BoxY2 - 3), VgaColour(DlgBkGnd));
    EXPECT_EQ(early.At(FieldX1, FieldY1), VgaColour(0));
    const Differences moving = Compare(early, later);
    EXPECT_GT(moving.InField, 50) << "the fireworks move";
    EXPECT_EQ(moving.Elsewhere, 0);
    // A mouse move does not end the box, and the cursor stays hidden.
    const Differences afterMove = Compare(later, moved);
    EXPECT_GT(afterMove.InField, 0);
    EXPECT_EQ(afterMove.Elsewhere, 0);
    // Esc: the screen as it was, pixel for pixel.
    const Differences restored = Compare(before, after);
    EXPECT_EQ(restored.InField + restored.Elsewhere, 0);

    // Each launch sounds and stops again before the next one.
    int sounds = 0;
    bool on = false;
    for (const std::string& line : run.OpLog) {
      if (line.rfind("Sound ", 0) == 0) {
        EXPECT_FALSE(on) << "a sound while one is on";
        const int hertz = std::stoi(line.substr(6));
        EXPECT_TRUE(hertz >= 50 && hertz < 250) << line;
        on = true;
        ++sounds;
      } else if (line == "NoSound") {
        on = false;
      }
    }
    EXPECT_FALSE(on);
    EXPECT_GE(sounds, 6) << "six bursts at the start";
    // The texts at their cells of the box.
    const auto has = [&](const std::string& line) {
      return std::find(run.OpLog.begin(), run.OpLog.end(), line) != run.OpLog.end();
    };
    EXPECT_TRUE(has("OutText 288 16 \"ORBANEX - DXF-Betrachter, Version 1.0\" 0 0"));
    EXPECT_TRUE(has("OutText 304 44 \"Entwickelt vom ORBANEX-Team 1993\" 8 0"));
    EXPECT_TRUE(has("OutText 288 114 \"Bedienoberfl\\x84" "che erstellt mit Fennic\" 0 0"));
  }
}

TEST(AboutBox, EndsOnEnterEscAndEitherPress) {
  const struct {
    const char* Name;
    const char* End;
  } ends[] = {
      {"Esc", "key Esc\n"},
      {"Enter", "key Enter\n"},
      {"right press", "press right\nrelease right\n"},
      {"left press", "press left\nrelease left\n"},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.Name);
    const std::string ini = HeadlessIni();
    ProgramDir program(&ini);
    const ProgramResult run = program.Run(Session(end.End));
    EXPECT_EQ(run.Status, 0) << run.Errors;
    const Picture moved = Shot(program, "moved"), after = Shot(program, "after"), before = Shot(program, "before");
    EXPECT_EQ(moved.At(BoxX1 + 3, BoxY1 + 3), VgaColour(DlgBkGnd)) << "open until the end";
    const Differences restored = Compare(before, after);
    EXPECT_EQ(restored.InField + restored.Elsewhere, 0);
  }
}

}  // namespace
