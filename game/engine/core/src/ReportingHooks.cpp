#include "core/ReportingHooks.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

namespace brisko {

namespace {
MessageBoxFunction g_messageBox = nullptr;
AfterMessageBoxFunction g_afterMessageBox = nullptr;
bool g_gathering = false;
std::vector<std::string> g_gathered;

void Report(const char* caption, const char* text, bool isError) {
    std::fprintf(stderr, "%s: %s\n", caption, text ? text : "");
    std::fflush(stderr);
    if (g_gathering && !isError) {
        g_gathered.emplace_back(text ? text : "");
        return;
    }
    if (!g_messageBox) return;
    g_messageBox(caption, text ? text : "", isError);
    if (g_afterMessageBox) g_afterMessageBox();
}
}  // namespace

void SetMessageBoxFunction(MessageBoxFunction function) { g_messageBox = function; }
void SetAfterMessageBoxFunction(AfterMessageBoxFunction function) { g_afterMessageBox = function; }

void GatherWarnings() {
    g_gathered.clear();
    g_gathering = true;
}

std::vector<std::string> TakeGatheredWarnings() {
    g_gathering = false;
    return std::exchange(g_gathered, {});
}

bool GatheringWarnings() { return g_gathering; }

void WarnDamagedFile(const std::string& file, const std::string& text) {
    static std::mutex mutex;
    static std::set<std::string> told;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!told.insert(file).second) return;
    }
    if (g_gathering) {
        Warn(text.c_str());
        return;
    }
    std::fprintf(stderr, "Warning: %s\n", text.c_str());
    std::fflush(stderr);
}

void ShowGatheredWarnings(const std::vector<std::string>& warnings) {
    // The same text raised by several objects shows once.
    std::set<std::string> shown;
    std::string text;
    for (const std::string& w : warnings)
        if (shown.insert(w).second) text += (text.empty() ? "" : "\n") + w;
    if (text.empty() || !g_messageBox) return;
    g_messageBox("Warning", text.c_str(), false);
    if (g_afterMessageBox) g_afterMessageBox();
}

void ReportWarning(const char* text) { Report("Warning", text, false); }
void ReportError(const char* text) { Report("Error", text, true); }

void ReportDebugOutput(const char* text) {
    std::fputs(text ? text : "", stderr);
    std::fputs("\n", stderr);
}

ReportHook WarningHook = &ReportWarning;
ReportHook ErrorHook = &ReportError;
ReportHook DebugOutputHook = &ReportDebugOutput;

void Warn(const char* text) {
    if (WarningHook) WarningHook(text);
}
void Error(const char* text) {
    if (ErrorHook) ErrorHook(text);
}
void DebugOutput(const char* text) {
    if (DebugOutputHook) DebugOutputHook(text);
}

void FatalErrorExit(const char* text) {
    if (ErrorHook) ErrorHook(text);
    // Other threads may still be drawing, compiling effects, playing sound or tracking: exit
    // handlers and static destructors would tear down what they use under them (and a forked
    // child would join threads it does not have). Output is flushed and the process ends at once.
    std::fflush(nullptr);
    std::_Exit(-1);
}

}  // namespace brisko
