#pragma once
// Process-wide state of the game program: the application and window objects, the archive
// decoder, the Direct3D device the window created and the timer-resolution requests.
#include <cstdint>

namespace gfx {
class Device;
}

namespace brisko {

class CApplication;
class CApplicationWindow;
class CPackageDecoder;

CApplication* GetProcessApplication();
void SetProcessApplication(CApplication* application);
CApplicationWindow* GetProcessWindow();
void SetProcessWindow(CApplicationWindow* window);
// Owned by the process entry.
CPackageDecoder* GetProcessPackageDecoder();
void SetProcessPackageDecoder(CPackageDecoder* decoder);
// Set each time the window creates its device objects.
gfx::Device* GetProcessDevice();
void SetProcessDevice(gfx::Device* device);

// Timer resolution requests in milliseconds, as the multimedia timer takes them. The monotonic
// clock here needs no raising; the requests are counted so that every raise is matched.
void TimeBeginPeriod(uint32_t milliseconds);
void TimeEndPeriod(uint32_t milliseconds);
int32_t TimerPeriodRequests();

}  // namespace brisko
