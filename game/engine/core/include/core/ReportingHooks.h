#pragma once
// Process-wide hooks through which the engine reports warnings, errors and debug text.
// A null hook drops the report; callers format the text themselves.

#include <string>
#include <vector>

namespace brisko {

using ReportHook = void (*)(const char* text);

extern ReportHook WarningHook;
extern ReportHook ErrorHook;
extern ReportHook DebugOutputHook;

// The initial hooks: warnings and errors go to stderr and, when a display is reachable,
// to a modal message box ("Warning" / "Error"); debug text goes to stderr followed by a
// line end.
void ReportWarning(const char* text);
void ReportError(const char* text);
void ReportDebugOutput(const char* text);

// Calls the hook when it is set.
void Warn(const char* text);
void Error(const char* text);
void DebugOutput(const char* text);

// Between the two calls the initial warning hook writes each warning to stderr and keeps it
// instead of showing a box; the caller shows them together.
void GatherWarnings();
std::vector<std::string> TakeGatheredWarnings();
// Whether warnings are being gathered now (between the two calls above).
bool GatheringWarnings();
// A damaged file the program goes on without: a warning while start-up gathers them (the
// start-up box names it), after that a line on stderr rather than a box in the middle of a game.
// Each file (by `file`) is told once per process.
void WarnDamagedFile(const std::string& file, const std::string& text);
// One "Warning" box with each distinct text once (they are on stderr already).
void ShowGatheredWarnings(const std::vector<std::string>& warnings);

// Shows a modal message box when a display is reachable; false when none could be shown.
using MessageBoxFunction = bool (*)(const char* caption, const char* text, bool isError);
void SetMessageBoxFunction(MessageBoxFunction function);
// Runs after every box has closed (the program's window shows its frame again where the box was).
using AfterMessageBoxFunction = void (*)();
void SetAfterMessageBoxFunction(AfterMessageBoxFunction function);

// Error hook, then the process ends with -1 at once: output streams are flushed, but no exit
// handler or static destructor runs while other threads may still use what they destroy.
[[noreturn]] void FatalErrorExit(const char* text);

}  // namespace brisko
