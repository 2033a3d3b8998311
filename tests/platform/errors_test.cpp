#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

#include "platform/bios.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "tests/support/child.h"
#include "tests/support/recording_driver.h"

namespace {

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
    EXPECT_EQ(ErrorText(c.Code), Cp437Text(c.Text));
  }
  // Stored in code page 437: ü is one byte 81h.
  EXPECT_EQ(ErrorText(11), "Kein g\x81ltiger Videotreiber.");
}

TEST(GraphResult, ReturnsTheCodeOnceThenZero) {
  ErrorCode = 12;
  EXPECT_EQ(GraphResult(), 12);
  EXPECT_EQ(GraphResult(), 0);
}

TEST(ExitProcedure, ReportsAFailWhenEnabled) {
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
    RunError(201, 0x12, 0xAB);
  });
  EXPECT_EQ(run.Status, 201);
  EXPECT_EQ(run.Output, "Laufzeitfehler Nummer 201 bei 0012:00AB\n");
}

TEST(ExitProcedure, IsSilentWhenSuppressedOrAtANormalEnd) {
  const ChildResult failed = RunInChild([] {
    InitPlatform();
    SuppressErrorReport();
    Fail(52);
  });
  EXPECT_EQ(failed.Status, 52);
  EXPECT_EQ(failed.Output, "");
  const ChildResult normal = RunInChild([] { InitPlatform(); });
  EXPECT_EQ(normal.Status, 0);
  EXPECT_EQ(normal.Output, "");
}

TEST(ExitProcedure, ClosesTheGraphicsOnEveryWayOut) {
  // The child's driver says so on standard output when it is closed.
  const auto closesGraphics = [](const std::function<void()>& end) {
    return RunInChild([&end] {
      InitPlatform();
      SuppressErrorReport();
      Recorder.Bind();
      Recorder.EchoClose = true;
      end();
    });
  };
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
    EXPECT_EQ(run.Output, "DrvClose\n");
  }
}

TEST(ExitProcedure, UncaughtExceptionIsARunTimeError) {
  const ChildResult run = RunInChild([] {
    InitPlatform();
    throw std::logic_error("nobody catches this");
  });
  EXPECT_EQ(run.Status, 217);
  EXPECT_EQ(run.Output, "Laufzeitfehler Nummer 217 bei 0000:0000\n");
}

TEST(DriverStub, EveryOperationBeforeLoadingEndsWithFifty) {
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
