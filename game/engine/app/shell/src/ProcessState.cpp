/*
 * Holds the process-wide pointers and the timer request count that the start-up and teardown code
 * share. The setters only store the pointer: they neither delete the previous object nor take a
 * lock.
 */
#include "shell/ProcessState.h"

namespace brisko {

namespace {
CApplication* g_application = nullptr;
CApplicationWindow* g_window = nullptr;
CPackageDecoder* g_decoder = nullptr;
gfx::Device* g_device = nullptr;
int32_t g_timerRequests = 0;
}  // namespace

CApplication* GetProcessApplication() { return g_application; }
void SetProcessApplication(CApplication* application) { g_application = application; }
CApplicationWindow* GetProcessWindow() { return g_window; }
void SetProcessWindow(CApplicationWindow* window) { g_window = window; }
CPackageDecoder* GetProcessPackageDecoder() { return g_decoder; }
void SetProcessPackageDecoder(CPackageDecoder* decoder) { g_decoder = decoder; }
gfx::Device* GetProcessDevice() { return g_device; }
void SetProcessDevice(gfx::Device* device) { g_device = device; }

void TimeBeginPeriod(uint32_t) { ++g_timerRequests; }
void TimeEndPeriod(uint32_t) {
    // The count stops at zero, so an unmatched end cannot cancel a later begin.
    if (g_timerRequests > 0) --g_timerRequests;
}
int32_t TimerPeriodRequests() { return g_timerRequests; }

}  // namespace brisko
