#pragma once
// How the service interface and the recording controller drive the manager.
#include <memory>

#include "acquisition/IImageAcquisition.h"
#include "manager/ManagerExport.h"
#include "webcam/Vyr3dErrors.h"

// 0: the source waits until the worker took the previous image (file);
// 1: a newer image replaces a waiting one (camera).
enum ESyncMode : int32_t {
    SYNC_MODE_WAIT_FOR_WORKER = 0,
    SYNC_MODE_REPLACE_WAITING = 1,
};

class VYR3D_MANAGER_API IManagerController {
public:
    IManagerController() = default;
    IManagerController(const IManagerController&) = default;
    IManagerController& operator=(const IManagerController&) = default;
    virtual ~IManagerController() = default;

    virtual VYR3D_ERROR_e Start() = 0;
    virtual VYR3D_ERROR_e Stop() = 0;
    virtual void SetImageAcquisition(std::shared_ptr<IImageAcquisition> imageAcquisition) = 0;
    virtual std::shared_ptr<IImageAcquisition> GetImageAcquisition() = 0;
    virtual void SetSyncCaptureMode(ESyncMode mode) = 0;
    virtual VYR3D_ERROR_e ResetEngine() = 0;
};
