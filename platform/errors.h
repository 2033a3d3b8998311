// Error codes with their German texts, the platform's last error, fatal ends
// and the exit procedure that closes the graphics on every way out.
#pragma once

#include <cstdint>
#include <string>

// The last error of the platform layer; 0 = none.
extern std::int16_t ErrorCode;

// The text of Code in code page 437; "Unbekannter Fehler." for codes it does not know.
std::string ErrorText(std::int16_t code);

// Returns ErrorCode and resets it to 0.
std::int16_t GraphResult();

// Ends the program at once with Code as exit status; the exit procedure runs.
[[noreturn]] void Fail(std::int16_t code);

// A run-time error with an address: ends the program with Code as exit status
// and, when the report is on, the one-line form with segment and offset.
[[noreturn]] void RunError(std::uint8_t code, std::uint16_t segment, std::uint16_t offset);

// One line on standard error: "orbanex: Fehler CODE: TEXT" (Text in code
// page 437). The exit procedure writes it for a fatal end while the report
// is off.
void ReportToStandardError(int code, const std::string& cp437);

// Switches the exit report off.
void SuppressErrorReport();

// The platform layer's start-up, run once before the program proper.
void InitPlatform();

// The exit procedure; runs once at every end of the program. Status is the
// exit status.
void ExitReport(int status);

// A module that must be undone on every way out registers its close once;
// the exit procedure runs the closes after closing the graphics, the last
// registered first. A close registered before is not registered again.
void RegisterExitClose(void (*close)());

// A loaded module's own objects are destroyed at the end before anything
// registered earlier runs: the exit procedure registers again after the
// module is bound, so it closes the driver while the driver still exists.
void ExitProcedureBeforeModule();
