/*
 * Lets tests drive CD3DAppFramework without graphics hardware or real time, and then inspect what
 * it did. A FrameworkStateGuard comes first and holds the process-wide clock, framework state and
 * warning hook for the length of a test. Attach then gives a framework its adapters and device
 * factory and enumerates them, after which settings can be chosen and a device made. Hook calls
 * collect in LoggingFramework::calls and warnings in the shared Warnings list.
 */
#pragma once
// A framework whose hooks log their calls, over injected adapters and recording devices, and a
// capture of the warning hook.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CD3DAppFramework.h"
#include "app/EngineClock.h"
#include "core/ReportingHooks.h"
#include "platform/gfx/RecordingDevice.h"

namespace brisko::test {

// One list for the whole program, because the hook is a plain function and has no object to write
// to. The guard clears it when a test starts.
inline std::vector<std::string>& Warnings() {
    static std::vector<std::string> warnings;
    return warnings;
}
inline void CaptureWarning(const char* text) { Warnings().push_back(text); }

// Counter that only moves when told to.
class ScriptedClock final : public win::Clock {
public:
    int64_t Counter() override { return now; }
    // At 1000 counts a second one count is a millisecond, so adding 500 to now passes half a
    // second.
    int64_t Frequency() const override { return 1000; }
    // Advances the time instead of blocking.
    void Sleep(uint32_t ms) override { now += ms; }
    int64_t now = 0;
};

class LoggingFramework : public CD3DAppFramework {
public:
    gfx::HRESULT InitDeviceObjects() override { return Log("InitDeviceObjects", initResult); }
    gfx::HRESULT RestoreDeviceObjects(bool reset) override {
        // Fails only while the chosen settings use the HAL device, so a test can let the same
        // restore succeed on the reference device.
        const bool fail = failRestoreOnHal && DeviceSettings.DevType() == gfx::D3DDEVTYPE_HAL;
        return Log(reset ? "RestoreDeviceObjects(reset)" : "RestoreDeviceObjects", fail ? gfx::E_FAIL : restoreResult);
    }
    gfx::HRESULT InvalidateDeviceObjects(bool reset) override {
        return Log(reset ? "InvalidateDeviceObjects(reset)" : "InvalidateDeviceObjects", 0);
    }
    gfx::HRESULT DeleteDeviceObjects() override { return Log("DeleteDeviceObjects", 0); }
    void OnClientSizeChanged() override { Log("OnClientSizeChanged", 0); }
    gfx::HRESULT Render() override { return Log("Render", 0); }
    gfx::HRESULT ConfirmDevice(const gfx::D3DCAPS9& caps, uint32_t flags, gfx::D3DFORMAT format) override {
        // With no callback set, the device is accepted. This hook is not logged.
        return confirm ? confirm(caps, flags, format) : 0;
    }

    // The cast is unchecked: it holds only for devices that are RecordingDevice objects, such as
    // those from the default factory in Attach.
    gfx::RecordingDevice* Recording() const { return static_cast<gfx::RecordingDevice*>(Device.get()); }

    std::vector<std::string> calls;
    gfx::HRESULT initResult = 0;
    gfx::HRESULT restoreResult = 0;
    bool failRestoreOnHal = false;
    std::function<gfx::HRESULT(const gfx::D3DCAPS9&, uint32_t, gfx::D3DFORMAT)> confirm;

private:
    gfx::HRESULT Log(const char* name, gfx::HRESULT result) {
        // Logged whatever the result, so failing hooks appear in calls too.
        calls.emplace_back(name);
        return result;
    }
};

inline gfx::AdapterInfo MakeAdapter(const char* description, std::vector<gfx::D3DDISPLAYMODE> modes,
                                    gfx::D3DDISPLAYMODE desktop = {1920, 1080, 60, gfx::D3DFMT_X8R8G8B8},
                                    bool withReference = true) {
    gfx::AdapterInfo a;
    gfx::SetAdapterDescription(&a.identifier, description);
    a.desktop = desktop;
    a.modes = std::move(modes);
    a.devices = {{gfx::D3DDEVTYPE_HAL, gfx::StandardCaps(gfx::D3DDEVTYPE_HAL, 0)}};
    if (withReference) a.devices.push_back({gfx::D3DDEVTYPE_REF, gfx::StandardCaps(gfx::D3DDEVTYPE_REF, 0)});
    a.depthFormats = {gfx::D3DFMT_D16, gfx::D3DFMT_D24S8};
    return a;
}

// Fresh process-wide state, a scripted clock, captured warnings.
class FrameworkStateGuard {
public:
    FrameworkStateGuard() {
        SetClockSource(&clock);
        CD3DAppFramework::ResetProcessState();
        Warnings().clear();
        // The earlier hook is saved before it is replaced, so that the destructor can put it back.
        m_previous = WarningHook;
        WarningHook = &CaptureWarning;
    }
    ~FrameworkStateGuard() {
        WarningHook = m_previous;
        // The clock is a member of this guard, so the global pointer to it must go before the
        // guard does.
        SetClockSource(nullptr);
        CD3DAppFramework::ResetProcessState();
    }
    ScriptedClock clock;

private:
    ReportHook m_previous;
};

// Gives the framework a Direct3D object over the adapters whose devices are recording devices
// (or whatever `factory` makes), and enumerates.
inline void Attach(CD3DAppFramework& fw, std::vector<gfx::AdapterInfo> adapters,
                   gfx::Direct3D::DeviceFactory factory = {}) {
    auto* d3d = new gfx::Direct3D(std::move(adapters));
    if (!factory) {
        factory = [](uint32_t, gfx::D3DDEVTYPE, uint32_t, gfx::D3DPRESENT_PARAMETERS* pp,
                     std::unique_ptr<gfx::Device>* out) {
            *out = std::make_unique<gfx::RecordingDevice>(*pp);
            return gfx::D3D_OK;
        };
    }
    d3d->SetDeviceFactory(std::move(factory));
    fw.Direct3D = d3d;
    fw.Enumeration.Direct3D = d3d;
    fw.Enumeration.ConfirmDevice = &CD3DAppFramework::ConfirmDeviceCallback;
    // Copied at this moment: AllowPerfHUD must be set on the framework before Attach is called.
    fw.Enumeration.AllowPerfHUD = fw.AllowPerfHUD;
    fw.Enumeration.Enumerate();
}

}  // namespace brisko::test
