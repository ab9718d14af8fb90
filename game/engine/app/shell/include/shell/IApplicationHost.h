#pragma once
// What the Direct3D application window calls in the application, in slot order.
#include "core/ResultCodes.h"

namespace brisko {

class CApplicationSettings;
class CBaseClass;

class IApplicationHost {
public:
    virtual Result FrameMove(float elapsed) = 0;
    virtual Result Render() = 0;
    virtual Result EndFrame() = 0;
    virtual Result OneTimeSceneInit() = 0;
    virtual Result FinalCleanup() = 0;
    virtual Result InitDeviceObjects() = 0;
    virtual Result InvalidateDeviceObjects(bool reset) = 0;
    virtual Result RestoreDeviceObjects(bool reset) = 0;
    virtual Result DeleteDeviceObjects() = 0;
    // The editor interface singleton (null while it does not exist).
    virtual CBaseClass* GetEditionInterface() = 0;
    virtual CApplicationSettings* GetSettings() = 0;

protected:
    ~IApplicationHost() = default;
};

}  // namespace brisko
