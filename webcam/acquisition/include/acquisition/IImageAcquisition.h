#pragma once
// The contract of an image source: the client lends one buffer per ReadASample and the
// source fills it and calls the image callback once with it.
#include <cstdint>

#include "acquisition/AcquisitionExport.h"
#include "webcam/ImageRecords.h"
#include "webcam/Vyr3dErrors.h"

enum EImageAcquisitionType : int32_t {
    IMAGE_ACQUISITION_TYPE_CAMERA = 0,
    IMAGE_ACQUISITION_TYPE_FILE = 1,
};

enum EImageAcquisitionState : int32_t {
    IMAGE_ACQUISITION_STATE_NOT_INITIALIZED = 0,
    IMAGE_ACQUISITION_STATE_INITIALIZED = 1,
    IMAGE_ACQUISITION_STATE_STARTED = 2,
    IMAGE_ACQUISITION_STATE_PAUSED = 3,   // file source only
};

// What ended a playback.
struct SPlaybackCompletionParams {
    const wchar_t* m_filename;   // into the source's own name buffer
    uint32_t m_frameId;          // the number the next image would have had
    int32_t m_status;            // 0 end of file, 1 error
};

// The client's status for the image; a file source ends playback on a negative one.
using ImageAcquisitionCallback = int32_t (*)(SImageHeader* imageHeader, void* userData);
using PlaybackCompletionCallback = VYR3D_ERROR_e (*)(SPlaybackCompletionParams* params);

class VYR3D_ACQUISITION_API IImageAcquisition {
public:
    virtual ~IImageAcquisition() = default;
    virtual VYR3D_ERROR_e Init() = 0;
    virtual VYR3D_ERROR_e Close() = 0;
    virtual VYR3D_ERROR_e Start() = 0;
    virtual VYR3D_ERROR_e Stop() = 0;
    virtual VYR3D_ERROR_e ReadASample(SImageHeader* imageHeader) = 0;
    virtual VYR3D_ERROR_e SetImageAcquisitionCallback(ImageAcquisitionCallback callback, void* userData) = 0;
    virtual void GetImageAcquisitionCallback(ImageAcquisitionCallback* callback, void** userData) = 0;
    virtual VYR3D_ERROR_e SetCompletionCallback(PlaybackCompletionCallback callback) = 0;
    virtual EImageAcquisitionState GetImageAcquisitionState() = 0;
    virtual EImageAcquisitionType GetImageAcquisitionType() = 0;
    virtual VYR3D_ERROR_e SetImageParameters(SImageInfo* info) = 0;
    virtual int GetHeight() = 0;
    virtual int GetWidth() = 0;
    virtual int GetBitsPerPixel() = 0;
    virtual int GetImageSize() = 0;
    virtual uint32_t GetFourCC() = 0;

protected:
    virtual void SetImageAcquisitionState(EImageAcquisitionState state) = 0;
};
