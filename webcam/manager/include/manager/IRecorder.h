#pragma once
#include "manager/IManagerController.h"

// The recording controller as the manager sees it.
class VYR3D_MANAGER_API IRecorder {
public:
    IRecorder() = default;
    IRecorder(const IRecorder&) = default;
    IRecorder& operator=(const IRecorder&) = default;
    virtual ~IRecorder() = default;

    virtual VYR3D_ERROR_e Init(IManagerController* controller) = 0;
    virtual VYR3D_ERROR_e Close() = 0;
    // Takes no more commands and lets the one under way finish; Close does it too.
    virtual VYR3D_ERROR_e StopTakingCommands() = 0;
    virtual VYR3D_ERROR_e PlaybackCompleted() = 0;
};
