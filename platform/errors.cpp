/*
 * Turns error numbers into German texts and leads fatal ends through one exit path. Fail, RunError
 * and the terminate handler record what happened in exitState and leave through Halt. std::exit
 * then calls the registered RunExitProcedure, which takes no arguments and so reads the status
 * back from exitState and passes it to ExitReport for the closing and the message. InitPlatform
 * has to run first, since it registers that procedure; an ordinary return from main then reaches
 * it too, with status 0.
 */
#include "platform/errors.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/bios.h"
#include "platform/config.h"
#include "platform/cp437.h"
#include "platform/events.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/text.h"

std::int16_t ErrorCode = 0;

namespace {

struct ErrorEntry {
  std::int16_t Code;
  const char* Text;  // UTF-8 source form
};

// Searched by code, so gaps in the numbering do no harm. The numbers overlap with
// RunTimeErrorTable: 2 is a missing hardware block here but a missing file there, so a caller must
// know which kind of error it holds.
constexpr ErrorEntry ErrorTable[] = {
    {0, "ok"},
    {1, "Initialisierungsdatei nicht gefunden."},
    {2, "Hardware-Block nicht gefunden."},
    {3, "Videotreiber nicht spezifiziert."},
    {4, "Zeichensatz nicht spezifiziert."},
    {5, "Schlüsselwort nicht gefunden, oder Parameter leer."},
    {6, "Block nicht gefunden."},
    {10, "Videotreiber nicht gefunden."},
    {11, "Kein gültiger Videotreiber."},
    {12, "Falsche Videotreiberversion."},
    {13, "Zeichensatz nicht gefunden."},
    {14, "Kein gültiger Zeichensatz."},
    {15, "Falsche Zeichensatzversion."},
    {16, "Mysteriöser Fehler Nummer 16."},
    {20, "Menü-Resourcedatei nicht gefunden."},
    {21, "Menü-Resourcedatei ist ungültig."},
    {22, "Fehler beim Laden der Menü-Resourcedatei."},
    {30, "Hauptapplikation ist bereits gestartet."},
    {31, "Keine Applikation gestartet."},
    {32, "Dispatcher versagt: Event kann nicht zugeordnet werden."},
    {33, "Dispatcher versagt: Ungültige Adresse."},
    {34, "Klient kann nicht angemeldet werden: Kein Platz in der Tabelle."},
    {40, "Zu wenig Heap-Speicher."},
    {41, "Zu wenig Speicherplatz zum Auslagern auf Festplatte."},
    {42, "Auslagern auf Festplatte nicht möglich."},
    {43, "Fensterstack ist übergelaufen."},
    {44, "Speicherblock nicht wiedergefunden."},
    {45, "Auslagerungsdatei nicht wiedergefunden."},
    {46, "EMS-Seite nicht wiedergefunden."},
    {47, "PageFrame für EMS zu klein oder nicht vorhanden."},
    {48, "Ungültiges Speicherhandle."},
    {50, "Graphiktreiber nicht geladen."},
    {51, "Zeichensatz nicht geladen."},
    {52, "Kein Speicher mehr zum Laden des Grafiktreibers."},
    {53, "Kein Speicher mehr zum Laden des Fonts."},
    {54, "Nur ein Zeichensatz verfügbar."},
    {55, "Fensterstapelunterlauf"},
    {255, "Benutzer Abbruch des Programms durch CTRL-C."},
};

// Run-time error codes for a C++ exception that nobody caught.
constexpr std::uint8_t HeapOverflow = 203;
constexpr std::uint8_t UnhandledException = 217;
constexpr int BreakStatus = 255;

// What the run time's own errors mean; their numbers are not the toolkit's.
constexpr ErrorEntry RunTimeErrorTable[] = {
    {2, "Datei nicht gefunden."},
    {3, "Pfad nicht gefunden."},
    {5, "Zugriff verweigert."},
    {100, "Fehler beim Lesen einer Datei."},
    {101, "Fehler beim Schreiben einer Datei."},
    {203, "Kein Speicher mehr frei."},
    {217, "Unbehandelte Ausnahme."},
};

// Carries the facts of the end from the place that stops the program to the exit procedure.
struct ExitState {
  // Set once the handlers are in place, so a repeated InitPlatform does not register them again.
  bool Installed = false;
  bool ReportSuppressed = false;
  int Status = 0;
  bool HasErrorAddress = false;  // a run-time error, not a Fail
  std::uint16_t Segment = 0;
  std::uint16_t Offset = 0;
  bool Ran = false;
  std::array<void (*)(), 8> Closes{};  // registered by the modules, in order
  std::size_t CloseCount = 0;
} exitState;

[[noreturn]] void Halt(int status) {
  // Stored before std::exit, because the exit procedure runs inside that call and reads it.
  exitState.Status = status;
  std::fflush(stdout);
  std::exit(status);
}

// Runs once, from whichever registration comes first at the end.
void RunExitProcedure() {
  // The procedure may be registered more than once, and std::atexit calls it once for each
  // registration. The flag keeps the closes and the message from being repeated.
  if (exitState.Ran) return;
  exitState.Ran = true;
  ExitReport(exitState.Status);
}

void WriteLine(const std::string& cp437) { std::printf("%s\n", ToUtf8(cp437).c_str()); }

std::string RunTimeErrorText(int code) {
  for (const auto& entry : RunTimeErrorTable)
    if (entry.Code == code) return Cp437Text(entry.Text);
  return Cp437Text("Laufzeitfehler.");
}

// Takes the digits from the highest weight down, with leading zeros. For 3200 the weights 4096,
// 256, 16 and 1 give 0, C, 8 and 0, so the result is "0C80".
std::string Hex4(std::uint16_t value) {
  const char* digits = "0123456789ABCDEF";
  std::string out;
  for (int i = 3; i >= 0; --i) {
    const int weight = 1 << (4 * i);
    out += digits[value / weight];
    value %= weight;
  }
  return out;
}

[[noreturn]] void OnTerminate() {
  std::uint8_t code = UnhandledException;
  // The pointer is null when terminate was called with no exception in flight; the code then stays
  // 217. Otherwise rethrowing is the way to learn the type: bad_alloc becomes 203 and anything
  // else keeps 217.
  if (auto pending = std::current_exception()) {
    try {
      std::rethrow_exception(pending);
    } catch (const std::bad_alloc&) {
      code = HeapOverflow;
    } catch (...) {
    }
  }
  RunError(code, 0, 0);
}

}  // namespace

std::string ErrorText(std::int16_t code) {
  for (const auto& entry : ErrorTable)
    if (entry.Code == code) return Cp437Text(entry.Text);
  return Cp437Text("Unbekannter Fehler.");
}

std::int16_t GraphResult() {
  const std::int16_t code = ErrorCode;
  ErrorCode = 0;
  return code;
}

// Leaves HasErrorAddress false, so the report takes its text from ErrorTable.
void Fail(std::int16_t code) { Halt(code); }

void RunError(std::uint8_t code, std::uint16_t segment, std::uint16_t offset) {
  exitState.HasErrorAddress = true;
  exitState.Segment = segment;
  exitState.Offset = offset;
  Halt(code);
}

void SuppressErrorReport() { exitState.ReportSuppressed = true; }

void ExitProcedureBeforeModule() {
  // Handlers run in reverse order of registration, so this later one comes ahead of the module's
  // own clean-up. Before InitPlatform has installed the procedure, the call does nothing.
  if (exitState.Installed) std::atexit(RunExitProcedure);
}

// Can be called again: the state is reset each time, while the process-wide handlers are set only
// on the first call.
void InitPlatform() {
  ResetMouseState();
  UnloadDriverTable();
  ResetFont();
  if (!exitState.Installed) {
    std::atexit(RunExitProcedure);
    std::set_terminate(OnTerminate);
    InstallBreakHandlers();
    exitState.Installed = true;
  }
  exitState.ReportSuppressed = false;
  ResetEventState();
  InitApplicationDir();
}

void RegisterExitClose(void (*close)()) {
  // End of the used part of the array; the search must not look at the empty entries behind it.
  const auto registered = exitState.Closes.begin() + static_cast<std::ptrdiff_t>(exitState.CloseCount);
  if (std::find(exitState.Closes.begin(), registered, close) != registered) return;
  // Keeps the write inside the eight entries; with all of them taken, a further close is not
  // registered.
  if (exitState.CloseCount == exitState.Closes.size()) return;
  exitState.Closes[exitState.CloseCount++] = close;
}

void ReportToStandardError(int code, const std::string& cp437) {
  // Flushed first so that earlier normal output comes before the error line.
  std::fflush(stdout);
  std::fprintf(stderr, "orbanex: Fehler %d: %s\n", code, ToUtf8(cp437).c_str());
}

void ExitReport(int status) {
  CloseGraphics();
  // Counts down with an unsigned index: the test sees the old value and the body the decremented
  // one. Three closes run as 2, 1, 0, and with none the body is skipped.
  for (std::size_t i = exitState.CloseCount; i-- > 0;) exitState.Closes[i]();
  // Tested after the closes, since a successful end has to undo the modules too.
  if (status == 0) return;
  if (exitState.ReportSuppressed) {
    // The end is not silent: one line on standard error, as the run time
    // writes its own. The user's own break needs no word.
    if (exitState.HasErrorAddress)
      ReportToStandardError(status, RunTimeErrorText(status));
    else if (status != BreakStatus)
      ReportToStandardError(status, ErrorText(static_cast<std::int16_t>(status)));
    exitState.HasErrorAddress = false;
    return;
  }
  if (!exitState.HasErrorAddress) {
    WriteLine("Interner Fehler Nummer " + std::to_string(status));
    WriteLine(ErrorText(static_cast<std::int16_t>(status)));
  } else {
    // An uncaught bad_alloc, for example, prints "Laufzeitfehler Nummer 203 bei 0000:0000".
    WriteLine("Laufzeitfehler Nummer " + std::to_string(status) + " bei " + Hex4(exitState.Segment) + ":" +
              Hex4(exitState.Offset));
    exitState.HasErrorAddress = false;
  }
  std::fflush(stdout);
}
