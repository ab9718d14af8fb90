#pragma once
#include "acquisition/AcquisitionExport.h"
#include "webcam/Vyr3dErrors.h"

// The file source's own operations; reached when the source's type is the file type.
class VYR3D_ACQUISITION_API IImageAcquisitionFileReader {
public:
    virtual ~IImageAcquisitionFileReader() = default;
    virtual VYR3D_ERROR_e SetSourceFileName(const char* fileName) = 0;
    virtual VYR3D_ERROR_e SetSourceFileName(const wchar_t* fileName) = 0;
    virtual VYR3D_ERROR_e SetPlaybackFrameRate(int framesPerSecond) = 0;
    virtual VYR3D_ERROR_e SetPlaybackFrameSkip(int skipFactor) = 0;
};
