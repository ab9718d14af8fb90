#pragma once
// The camera-only operations of the webcam source.
#include <cstdint>

#include "acquisition/AcquisitionExport.h"
#include "webcam/Vyr3dErrors.h"

class VYR3D_ACQUISITION_API IImageAcquisitionCamera {
public:
    // 0 off, 1 50 Hz, 2 60 Hz. Negative on failure (the video layer's result codes).
    virtual int32_t CalibratePowerLineFrequency(long frequency) = 0;
    virtual VYR3D_ERROR_e SetCameraSymbolicLink(const wchar_t* link) = 0;

protected:
    IImageAcquisitionCamera() = default;
    IImageAcquisitionCamera(const IImageAcquisitionCamera&) = default;
    IImageAcquisitionCamera& operator=(const IImageAcquisitionCamera&) = default;
    ~IImageAcquisitionCamera() = default;
};
