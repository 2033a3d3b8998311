/*
 * Checks the error texts and the ways a program can end: its exit status, its report and the
 * closing of the graphics. An ending terminates the process, so each one runs in a child through
 * RunInChild, which hands back the exit status and the captured output. The children call
 * InitPlatform before they do anything else, and the tables run one ending per row.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <unistd.h>

#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "tests/support/child.h"
#include "tests/support/recording_driver.h"

namespace {

// The last four rows probe numbers without an entry: two gaps, one just past 55 and a negative
// one. They share the general text, whereas 16 has a text of its own that names its number.
TEST(ErrorText, KnowsEveryCodeAndNothingElse) {
  const struct {
    std::int16_t Code;
    const char* Text;
  } cases[] = {
      {0, "ok"},
      {1, "Initialisierungsdatei nicht gefunden."},
      {5, "Schlüsselwort nicht gefunden, oder Parameter leer."},
      {11, "Kein gültiger Videotreiber."},
      {16, "Mysteriöser Fehler Nummer 16."},
      {20, "Menü-Resourcedatei nicht gefunden."},
      {34, "Klient kann nicht angemeldet werden: Kein Platz in der Tabelle."},
      {42, "Auslagern auf Festplatte nicht möglich."},
      {47, "PageFrame für EMS zu klein oder nicht vorhanden."},
      {52, "Kein Speicher mehr zum Laden des Grafiktreibers."},
      {54, "Nur ein Zeichensatz verfügbar."},
      {55, "Fensterstapelunterlauf"},
      {255, "Benutzer Abbruch des Programms durch CTRL-C."},
      {7, "Unbekannter Fehler."},
      {17, "Unbekannter Fehler."},
      {56, "Unbekannter Fehler."},
      {-1, "Unbekannter Fehler."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    // The table is written in the encoding of the source, so the expected text is converted before
    // it is compared.
    EXPECT_EQ(ErrorText(c.Code), Cp437Text(c.Text));
  }
  // Stored in code page 437: ü is one byte 81h.
  EXPECT_EQ(ErrorText(11), "Kein g\x81ltiger Videotreiber.");
}

TEST(GraphResult, ReturnsTheCodeOnceThenZero) {
  // Set directly, as a failed operation would leave it. Reading the code clears it, so a caller
  // that needs it twice has to keep the first result.
  ErrorCode = 12;
  EXPECT_EQ(GraphResult(), 12);
  EXPECT_EQ(GraphResult(), 0);
}

TEST(ExitProcedure, ReportsAFailWhenEnabled) {
  // The code given to Fail becomes the exit status, and the report has two lines: the number and
  // then its text.
  const ChildResult run = RunInChild([] {
    InitPlatform();
    Fail(52);
  });
  EXPECT_EQ(run.Status, 52);
  EXPECT_EQ(run.Output, "Interner Fehler Nummer 52\nKein Speicher mehr zum Laden des Grafiktreibers.\n");
}

TEST(ExitProcedure, ReportsARunTimeErrorWithItsAddress) {
  const ChildResult run = RunInChild([] {
    InitPlatform();
    // Segment and offset are printed as four hexadecimal digits each, so 12h and ABh appear as
    // 0012:00AB.
    RunError(201, 0x12, 0xAB);
  });
  EXPECT_EQ(run.Status, 201);
  EXPECT_EQ(run.Output, "Laufzeitfehler Nummer 201 bei 0012:00AB\n");
}

TEST(ExitProcedure, WritesNothingOnStandardOutputWhenSuppressedOrAtANormalEnd) {
  const ChildResult failed = RunInChild([] {
    InitPlatform();
    SuppressErrorReport();
    Fail(52);
  });
  EXPECT_EQ(failed.Status, 52);
  // Output holds standard output alone here. The line that this ending puts on standard error does
  // not show, because this child does not join the two streams as the next test does.
  EXPECT_EQ(failed.Output, "");
  const ChildResult normal = RunInChild([] { InitPlatform(); });
  EXPECT_EQ(normal.Status, 0);
  EXPECT_EQ(normal.Output, "");
}

// With the report off, a fatal end still leaves one line on standard error
// (caught here together with standard output, which stays empty).
TEST(ExitProcedure, WithTheReportOffAFatalEndWritesOneLineToStandardError) {
  // The expected lines are compared as written, without Cp437Text, so the umlauts on standard
  // error are not in code page 437 as they are in ErrorText. Rows ending through Fail take the
  // toolkit's texts, and rows ending through RunError take the run time's own, with a general text
  // for a number such as 150. A user break and a normal end leave no line.
  const struct {
    const char* Name;
    std::function<void()> End;
    int Status;
    const char* Lines;
  } cases[] = {
      {"Fail 40", [] { Fail(40); }, 40, "orbanex: Fehler 40: Zu wenig Heap-Speicher.\n"},
      {"Fail 41", [] { Fail(41); }, 41, "orbanex: Fehler 41: Zu wenig Speicherplatz zum Auslagern auf Festplatte.\n"},
      {"Fail 42", [] { Fail(42); }, 42, "orbanex: Fehler 42: Auslagern auf Festplatte nicht möglich.\n"},
      {"Fail 43", [] { Fail(43); }, 43, "orbanex: Fehler 43: Fensterstack ist übergelaufen.\n"},
      {"Fail 44", [] { Fail(44); }, 44, "orbanex: Fehler 44: Speicherblock nicht wiedergefunden.\n"},
      {"Fail 52", [] { Fail(52); }, 52, "orbanex: Fehler 52: Kein Speicher mehr zum Laden des Grafiktreibers.\n"},
      {"a read error", [] { RunError(100, 0, 0); }, 100, "orbanex: Fehler 100: Fehler beim Lesen einer Datei.\n"},
      {"a file not found: the run time's meaning, not the toolkit's code 2", [] { RunError(2, 0, 0); }, 2,
       "orbanex: Fehler 2: Datei nicht gefunden.\n"},
      {"an uncaught exception", [] { throw std::runtime_error("lost"); }, 217,
       "orbanex: Fehler 217: Unbehandelte Ausnahme.\n"},
      {"a run-time error without a text of its own", [] { RunError(150, 0, 0); }, 150,
       "orbanex: Fehler 150: Laufzeitfehler.\n"},
      {"Ctrl+Break: the user's own end", [] { Fail(255); }, 255, ""},
      {"the normal end", [] {}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ChildResult run = RunInChild([&c] {
      // Sends standard error into the stream that RunInChild captures. It is done inside the
      // child, which leaves the test program's own streams alone, and before the ending, so that
      // the line is caught.
      dup2(STDOUT_FILENO, STDERR_FILENO);
      InitPlatform();
      SuppressErrorReport();
      c.End();
    });
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Output, c.Lines);
  }
}

TEST(ExitProcedure, ClosesTheGraphicsOnEveryWayOut) {
  // The child's driver says so on standard output when it is closed.
  const auto closesGraphics = [](const std::function<void()>& end) {
    return RunInChild([&end] {
      InitPlatform();
      SuppressErrorReport();
      Recorder.Bind();
      // The calls recorded in the child stay in the child's memory, so the closing has to be
      // printed to reach the parent.
      Recorder.EchoClose = true;
      end();
    });
  };
  // Both signal rows call CheckBreak after raising the signal and expect 255, the same status as a
  // break by the user, not a death by signal. The driver row gets there through PollHost, with the
  // break coming from the recorder's poll result.
  const struct {
    const char* Name;
    std::function<void()> End;
    int Status;
  } cases[] = {
      {"normal end", [] {}, 0},
      {"Fail", [] { Fail(44); }, 44},
      {"SIGTERM", [] { std::raise(SIGTERM); CheckBreak(); }, 255},
      {"SIGINT", [] { std::raise(SIGINT); CheckBreak(); }, 255},
      {"Ctrl+Break from the driver", [] { Recorder.PollResult = VdiPollBreak; PollHost(); }, 255},
      {"uncaught exception", [] { throw std::runtime_error("lost"); }, 217},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const ChildResult run = closesGraphics(c.End);
    EXPECT_EQ(run.Status, c.Status);
    // The whole output is compared, so the driver must be closed exactly once and nothing else may
    // reach standard output.
    EXPECT_EQ(run.Output, "DrvClose\n");
  }
}

TEST(ExitProcedure, UncaughtExceptionIsARunTimeError) {
  const ChildResult run = RunInChild([] {
    InitPlatform();
    throw std::logic_error("nobody catches this");
  });
  EXPECT_EQ(run.Status, 217);
  // An exception brings no program address with it, so the report shows zeros for segment and
  // offset, and the exception's own message does not appear.
  EXPECT_EQ(run.Output, "Laufzeitfehler Nummer 217 bei 0000:0000\n");
}

TEST(DriverStub, EveryOperationBeforeLoadingEndsWithFifty) {
  // No driver is bound in these children. The first call already ends the process, so every
  // operation needs a child of its own, whether it draws, asks for a size or makes a sound.
  const std::function<void()> operations[] = {
      [] { Line(0, 0, 1, 1, 15); },       [] { GetMaxX(); },
      [] { FillBar(0, 0, 1, 1, 1); },     [] { OutText(0, 0, "x", 1, 0); },
      [] { DrvSetViewport(0, 0, 9, 9); }, [] { Sound(440); },
  };
  for (const auto& operation : operations) {
    const ChildResult run = RunInChild([&operation] {
      InitPlatform();
      operation();
    });
    EXPECT_EQ(run.Status, 50);
    EXPECT_EQ(run.Output, "Interner Fehler Nummer 50\nGraphiktreiber nicht geladen.\n");
  }
}

}  // namespace
