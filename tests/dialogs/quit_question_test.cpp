/*
 * Plays scripts of waits, pointer moves, clicks and keys against the whole program and judges the
 * quit question from screen shots, exit status and printed output. Run plays a script in the
 * fixture's program directory, Shot reads back a picture the script saved there, and the small
 * helpers sample single pixels of it. Status 0 with the closing line means that the program quit;
 * 255 with no output means that it was still running when the script reached its break.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/png_read.h"
#include "tests/support/program_run.h"
#include "tests/support/program_shots.h"

// The quit question through the real program on the headless driver.
namespace {

// The question lies at (60, 60) of the desktop: its client area starts at
// screen (61, 84); "Ja" spans (71, 124)-(151, 154), "Nein" (161, 124)-(241, 154).
constexpr int JaX = 111, NeinX = 201, ButtonY = 139;
constexpr int DlgBkGnd = 11, Ink = 0, Light = 15, Shadow = 8;

// Opens "Datei" and chooses "Beenden", with the pointer out of the way.
const std::string Quit = "wait 2\nmove 600 400\nkey Alt+D\nkey B\n";
const std::string Closed = "Programm beendet.\n";

bool BoxShown(const Picture& shot) { return shot.At(65, 100) == VgaColour(DlgBkGnd); }

// Which button has the focus ring: 1 "Ja", 2 "Nein", 0 none.
int FocusRing(const Picture& shot) {
  // Each sample lies one pixel left of a button, x = 70 for "Ja" at 71 and x = 160 for "Nein" at
  // 161, so it meets the ring and not the button's face. Ink at both points gives 0, just as ink
  // at neither does.
  const bool ja = shot.At(70, ButtonY) == VgaColour(Ink);
  const bool nein = shot.At(160, ButtonY) == VgaColour(Ink);
  return ja && !nein ? 1 : nein && !ja ? 2 : 0;
}

// Whether "Ja" shows its pressed look: shadow inside its top-left corner.
bool JaPressed(const Picture& shot) { return shot.At(72, 125) == VgaColour(Shadow); }

class QuitQuestion : public ::testing::Test {
 protected:
  ProgramResult Run(const std::string& script) { return program.Run(script); }
  // Must stay declared before program: members are initialised in order of declaration, and
  // program is given this string's address.
  const std::string ini = HeadlessIni();
  ProgramDir program{&ini};
};

TEST_F(QuitQuestion, QuittingFromTheMenuAsksAndYesEndsTheProgram) {
  const struct {
    const char* Name;
    std::string Answer;
  } cases[] = {
      {"Enter", "key Enter\n"},
      {"a click on Ja", "click 111 139\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The shot has to come before the answer, because either answer ends the program.
    const ProgramResult run = Run(Quit + "shot @DIR@/question.png\n" + c.Answer);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Output, Closed);
    const Picture question = Shot(program, "question");
    EXPECT_TRUE(BoxShown(question));
    EXPECT_EQ(FocusRing(question), 0) << "the text holds the focus at first";
  }
}

TEST_F(QuitQuestion, NoReturnsToTheProgramWithTheScreenAsBefore) {
  const struct {
    const char* Name;
    std::string Answer;
  } cases[] = {
      {"Esc", "key Esc\n"},
      {"a click on Nein", "click 201 139\nmove 600 400\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // After the click on "Nein" the pointer goes back to (600, 400), where it stood for
    // before.png, so both pictures are taken with it in the same place.
    const ProgramResult run =
        Run("wait 2\nmove 600 400\nshot @DIR@/before.png\nkey Alt+D\nkey B\nshot @DIR@/question.png\n" + c.Answer +
            "wait 1\nshot @DIR@/after.png\nbreak\n");
    EXPECT_EQ(run.Status, 255) << "still running until the break";
    EXPECT_EQ(run.Output, "");
    EXPECT_TRUE(BoxShown(Shot(program, "question")));
    const Picture before = Shot(program, "before"), after = Shot(program, "after");
    EXPECT_TRUE(before.Rgb == after.Rgb) << "the screen is as it was, pixel for pixel";
  }
}

TEST_F(QuitQuestion, TabSpaceAndEnter) {
  // The focus starts on the text; Tab takes it to "Ja", then "Nein", then straight back to "Ja".
  const struct {
    const char* Name;
    std::string Keys;
    int Ring;  // after the keys
    bool Ends;
  } cases[] = {
      {"Tab to Ja, Space", "key Tab\n", 1, true},
      {"Tab twice to Nein, Space", "key Tab\nkey Tab\n", 2, false},
      {"Tab three times wraps past the text to Ja", "key Tab\nkey Tab\nkey Tab\n", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ProgramResult space = Run(Quit + c.Keys + "shot @DIR@/ring.png\nkey Space\nwait 1\nbreak\n");
    EXPECT_EQ(FocusRing(Shot(program, "ring")), c.Ring);
    EXPECT_EQ(space.Status, c.Ends ? 0 : 255);
    EXPECT_EQ(space.Output, c.Ends ? Closed : "");
    // Enter needs a run of its own, since Space has already answered the question in the first
    // one.
    const ProgramResult enter = Run(Quit + c.Keys + "key Enter\nwait 1\nbreak\n");
    EXPECT_EQ(enter.Status, c.Ends ? 0 : 255) << "Enter presses the button with the focus ring";
    EXPECT_EQ(enter.Output, c.Ends ? Closed : "");
  }
}

TEST_F(QuitQuestion, AHeldButtonFollowsThePointerAndAReleaseOutsideDoesNothing) {
  // The pointer goes in, out, in and out again with the button held, and is released at (300,
  // 300). released.png is taken before Esc, which closes the question and would hide whether the
  // release had done so.
  const ProgramResult run = Run(Quit +
                                "move 111 139\npress left\nshot @DIR@/held.png\n"
                                "move 300 300\nshot @DIR@/out.png\n"
                                "move 115 140\nshot @DIR@/in.png\n"
                                "move 300 300\nrelease left\nwait 1\nshot @DIR@/released.png\n"
                                "key Esc\nwait 1\nbreak\n");
  EXPECT_EQ(run.Status, 255) << "neither the release outside nor Esc ended the program";
  EXPECT_EQ(run.Output, "");
  EXPECT_TRUE(JaPressed(Shot(program, "held")));
  EXPECT_FALSE(JaPressed(Shot(program, "out")));
  EXPECT_EQ(Shot(program, "out").At(72, 125), VgaColour(Light));
  EXPECT_TRUE(JaPressed(Shot(program, "in")));
  const Picture released = Shot(program, "released");
  EXPECT_TRUE(BoxShown(released)) << "the question is still open";
  EXPECT_FALSE(JaPressed(released));
  EXPECT_EQ(FocusRing(released), 1) << "the press gave Ja the focus";
}

}  // namespace
